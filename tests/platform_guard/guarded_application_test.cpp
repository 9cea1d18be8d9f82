// The programs' application object: an error that no handler caught reaches the event
// loop, is shown in the standard error box naming the window, and the program goes on.
// This binary runs under that application object, as both programs do.

#include "platform/application_qt.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/prompt_double.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

TEST(GuardedApplication, AnErrorFromAHandlerIsShownAndTheProgramGoesOn) {
    const struct {
        const char* what;
        std::function<void()> fail;
        QString text;
    } cases[] = {
        {"program error", [] { throw vb::Error(0x80040E14, QStringLiteral("no such table: VOR_Parametri")); },
         QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Parametri\r\nOperazione: frmVORRiepilogo\r\n")},
        {"library error", [] { throw std::runtime_error("vector::at"); },
         QStringLiteral("Errore: 33\r\nvector::at\r\nOperazione: frmVORRiepilogo\r\n")},
        {"anything else", [] { throw 42; }, QStringLiteral("Errore: 33\r\nErrore interno\r\nOperazione: frmVORRiepilogo\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt::ScriptedPrompt p;
        prompt::ScriptedPrompt::Installer use(p);
        QWidget window;
        window.setObjectName(QStringLiteral("frmVORRiepilogo"));
        auto* button = new QPushButton(QStringLiteral("&Stampa"), &window);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] {
            if (++clicks == 1) c.fail();
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Clicked from the event loop, twice; the loop then ends as the program would.
        bool ended = false;
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        QTimer::singleShot(10, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        QTimer::singleShot(20, &window, [&ended] {
            ended = true;
            QCoreApplication::exit(0);
        });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(ended);
        EXPECT_EQ(clicks, 2);  // the window still answers after the error
        ASSERT_EQ(p.calls().size(), 1u);
        EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(p.calls()[0].buttons, prompt::Buttons::OK);
        EXPECT_EQ(p.calls()[0].title, "VOR");
        EXPECT_EQ(p.calls()[0].text, c.text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    prompt::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
