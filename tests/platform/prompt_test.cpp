#include "platform/prompt.h"
#include "platform/prompt_double.h"

#include "common/modal.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using prompt::ScriptedPrompt;

TEST(StandardError, TextAndBox) {
    EXPECT_EQ(prompt::standardErrorText(0x80004005L, QStringLiteral("File mancante"), QStringLiteral("Apertura")),
              QStringLiteral("Errore: 80004005\r\nFile mancante\r\nOperazione: Apertura\r\n"));
    EXPECT_EQ(prompt::standardErrorText(-1, QString(), QString()),
              QStringLiteral("Errore: FFFFFFFF\r\n\r\nOperazione: \r\n"));

    ScriptedPrompt p;
    ScriptedPrompt::Installer use(p);
    prompt::showError(vb::Error(13, QStringLiteral("Tipo non corrispondente")), QStringLiteral("Salva"),
                      QStringLiteral("ZEL"));
    ASSERT_EQ(p.calls().size(), 1u);
    const auto& c = p.calls()[0];
    EXPECT_EQ(c.icon, prompt::Icon::Critical);
    EXPECT_EQ(c.buttons, prompt::Buttons::OK);
    EXPECT_EQ(c.title, QStringLiteral("ZEL"));
    EXPECT_EQ(c.text, QStringLiteral("Errore: D\r\nTipo non corrispondente\r\nOperazione: Salva\r\n"));
}

TEST(ScriptedPromptDouble, QueuedAnswersFirstThenTheFirstButton) {
    ScriptedPrompt p;
    ScriptedPrompt::Installer use(p);
    p.queueAnswer(prompt::No);
    EXPECT_EQ(prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, "T", "a"), prompt::No);
    const std::pair<prompt::Buttons, prompt::Answer> defaults[] = {
        {prompt::Buttons::OK, prompt::OK},          {prompt::Buttons::OKCancel, prompt::OK},
        {prompt::Buttons::YesNo, prompt::Yes},      {prompt::Buttons::YesNoCancel, prompt::Yes},
        {prompt::Buttons::RetryCancel, prompt::Retry}, {prompt::Buttons::AbortRetryIgnore, prompt::Abort},
    };
    for (const auto& [buttons, answer] : defaults)
        EXPECT_EQ(prompt::message(prompt::Icon::None, buttons, "T", "b"), answer);
    ASSERT_EQ(p.messages().size(), 7u);
    EXPECT_EQ(p.messages()[0].answer, prompt::No);
    EXPECT_EQ(p.messages()[1].answer, prompt::OK);

    p.queueInput(std::nullopt);
    EXPECT_FALSE(prompt::current().input("T", "L", "x").has_value());
    EXPECT_EQ(prompt::current().input("T", "L", "predefinito"), QStringLiteral("predefinito"));
    p.queueFile(QStringLiteral("/tmp/a.MDB"));
    EXPECT_EQ(prompt::current().openFile("T", "/tmp", "*.MDB"), QStringLiteral("/tmp/a.MDB"));
    EXPECT_TRUE(prompt::current().saveFile("T", "/tmp", "*.PDF").isEmpty());
    EXPECT_TRUE(p.calls().back().cancelled);
}

TEST(ScriptedPromptDouble, InstallersNestAndRestore) {
    prompt::Prompt* original = &prompt::current();
    ScriptedPrompt outer, inner;
    {
        ScriptedPrompt::Installer a(outer);
        {
            ScriptedPrompt::Installer b(inner);
            prompt::message(prompt::Icon::None, prompt::Buttons::OK, "T", "inner");
        }
        prompt::message(prompt::Icon::None, prompt::Buttons::OK, "T", "outer");
    }
    EXPECT_EQ(&prompt::current(), original);
    ASSERT_EQ(inner.calls().size(), 1u);
    ASSERT_EQ(outer.calls().size(), 1u);
    EXPECT_EQ(outer.calls()[0].text, QStringLiteral("outer"));
}

// A program without windows and without an installed prompt: nobody can answer, so
// every box takes its cancelling answer and every dialog gives nothing.
TEST(HeadlessPrompt, TakesTheCancellingAnswer) {
    prompt::Prompt* qtDialogs = &prompt::current();
    prompt::setCurrent(nullptr);
    prompt::setDefault(nullptr);
    const std::pair<prompt::Buttons, prompt::Answer> answers[] = {
        {prompt::Buttons::OK, prompt::OK},          {prompt::Buttons::OKCancel, prompt::Cancel},
        {prompt::Buttons::YesNo, prompt::No},       {prompt::Buttons::YesNoCancel, prompt::Cancel},
        {prompt::Buttons::RetryCancel, prompt::Cancel}, {prompt::Buttons::AbortRetryIgnore, prompt::Ignore},
    };
    for (const auto& [buttons, answer] : answers)
        EXPECT_EQ(prompt::message(prompt::Icon::Question, buttons, "T", "domanda"), answer);
    EXPECT_FALSE(prompt::current().input("T", "L", "x").has_value());
    EXPECT_TRUE(prompt::current().openFile("T", "/tmp", "*.MDB").isEmpty());
    EXPECT_TRUE(prompt::current().chooseFolder("T", "/tmp").isEmpty());
    prompt::setDefault(qtDialogs);
    EXPECT_EQ(&prompt::current(), qtDialogs);
}

// The Qt box lays each line of its text out whole, however long, while it fits the
// screen; a line wider than the screen still wraps rather than run off it. The text
// itself is left as given.
TEST(QtPromptBox, EachLineReadsWholeWithinTheScreen) {
    const QString sentence = QStringLiteral("La finestra \"ZEL - Modifica Manuale Piano di Ammortamento per Ricalcolo\" è già aperta");
    const QString text = QStringLiteral("Attenzione !!\r\n") + sentence + QStringLiteral("\r\nChiuderla prima di aprirla in un'altra modalità");
    const QString tooLong = QStringLiteral("parola ").repeated(60);
    // A line that starts with a space shows it: its width counts it.
    const QString spaced = QStringLiteral(" Prima di Salvare eseguire Elaborazione ");
    const struct {
        QString text;
        bool fits;
        QString widest;
    } cases[] = {{text, true, sentence},
                 {QStringLiteral("Attenzione \r\n") + spaced + QStringLiteral("\r\nOperazione: Salvataggio Movimenti"), true,
                  spaced.trimmed().prepend(u' ')},
                 {tooLong, false, {}}};
    for (const auto& c : cases) {
        bool seen = false;
        fixture::onShown<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.text(), c.text);  // the program's own words, as given
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_TRUE(label);
            const QFontMetrics fm = label->fontMetrics();
            const int lines = int(c.text.count(u'\n')) + 1;
            if (c.fits) {
                EXPECT_EQ(label->height() / fm.lineSpacing(), lines) << label->width() << " wide";
                EXPECT_GE(label->width(), fm.horizontalAdvance(c.widest));
            } else {
                EXPECT_GT(label->height() / fm.lineSpacing(), lines);
            }
            EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
            box.button(QMessageBox::Ok)->click();
        });
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("ZEL"), c.text);
        EXPECT_TRUE(seen);
    }
}
