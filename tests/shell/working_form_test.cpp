#include "common/doomed_widget.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/focus_watch.h"
#include "platform/grid.h"
#include "shell/working_form.h"
#include "support/ambiente.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using modVORMain::shared;

namespace {

// A window on the kit with one grid; its first read and its save succeed or fail on request.
class KitForm : public shell::WorkingForm {
public:
    struct Script {
        bool readFails = false;
        bool saveFails = false;
        bool saveOn = true;  // the save button its first read turns on
        int created = 0, reads = 0, saves = 0, activations = 0;
    };

    KitForm(Script& script, QWidget* parent, const char* key = shell::windowKey::CAUSALI)
        : WorkingForm({key, "frmKit", "VOR_KIT", {.widthTwips = 6000, .heightTwips = 3000, .place = shell::WindowFrame::Place::Kept}}, parent), m_script(script) {
        ++m_script.created;
        grid = new grid::DataGrid(this);
        std::vector<grid::Column> cols(2);
        cols[0].field = QStringLiteral("Codice");
        cols[1].field = QStringLiteral("Descrizione");
        grid->setColumns(cols);
        box = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(grid);
        try {
            GrigliaImposta(grid, {1500, 3000});
            FormImposta();
        } catch (const vb::Error& e) {
            loadFailed(e);
        }
    }
    void activated() override {
        ++m_script.activations;
        WorkingForm::activated();
    }
    shell::Verbs offeredVerbs() const override { return static_cast<shell::Verbs>(shell::Verb::Update); }
    void Update() override {
        ++m_script.saves;
        if (!m_script.saveFails)
            setModified(false);
    }

    void bind() { bindConnection(support::Ambiente().ConnConto()); }
    db::ConnectionPtr target() const { return boundConnection(); }

    grid::DataGrid* grid;
    QLineEdit* box;

protected:
    bool firstActivation() override {
        ++m_script.reads;
        if (m_script.readFails)
            return false;
        auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
            {QStringLiteral("Codice"), wa::FieldType::Text, 5}, {QStringLiteral("Descrizione"), wa::FieldType::Text}});
        grid->setWorkArea(area);
        applyKeptWidths();
        setSaveState(m_script.saveOn);
        return true;
    }

private:
    Script& m_script;
};

class WorkingFormTest : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::registerWindow(QLatin1String(shell::windowKey::CAUSALI),
                              [this](QWidget* parent) { return new KitForm(script, parent); });
        makeMain();
    }
    KitForm* open() {
        main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::CAUSALI));
        QApplication::processEvents();  // the activation
        return dynamic_cast<KitForm*>(shared().objCausali.data());
    }
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    bool openersEnabled() const {
        return main->dropDownItem(QStringLiteral("CAUSALI"))->isEnabled() &&
               main->menuItem(QStringLiteral("mnuParametri1"))->isEnabled();
    }
    bool openersDisabled() const {
        return !main->dropDownItem(QStringLiteral("CAUSALI"))->isEnabled() &&
               !main->menuItem(QStringLiteral("mnuParametri1"))->isEnabled();
    }

    KitForm::Script script;
};

// Only the reason codes, the credit lines and the conditions turn their own entries off
// while loaded; the other editors leave theirs on, and choosing one brings the open
// window forward.
TEST_F(WorkingFormTest, OnlyThreeWindowsTurnTheirOwnEntriesOff) {
    namespace K = shell::windowKey;
    env.openAccount();
    const struct {
        const char* key;
        const char* menuItem;  // nullptr: none
        bool itemOn;           // while open, after the opening's refresh
    } cases[] = {
        {K::CAUSALI, "mnuParametri1", false}, {K::INTERESSI, "mnuParametri2", true},
        {K::ACCORDATO, nullptr, true},        {K::CMS, nullptr, true},
        {K::RMS, nullptr, true},
    };
    for (const auto& c : cases)
        shell::registerWindow(QLatin1String(c.key),
                              [this, k = c.key](QWidget* parent) { return new KitForm(script, parent, k); });
    delete main.data();  // one that knows them all
    makeMain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        script = {};
        main->Toolbar1_ButtonMenuClick(key);
        QApplication::processEvents();
        EXPECT_EQ(main->dropDownItem(key)->isEnabled(), c.itemOn);
        if (c.menuItem) {
            EXPECT_EQ(main->menuItem(QLatin1String(c.menuItem))->isEnabled(), c.itemOn);
        }
        if (c.itemOn) {
            main->dropDownItem(key)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(script.created, 1);
        }
        const shell::WorkingWindowEntry* entry = shell::workingWindow(key);
        QWidget* w = (shared().*(entry->ref)).data();
        ASSERT_NE(w, nullptr);
        frame(w)->close();
        QApplication::processEvents();
        EXPECT_FALSE(shared().*(entry->flag));
        EXPECT_TRUE(main->dropDownItem(key)->isEnabled());
    }
    for (const auto& c : cases)
        if (QLatin1String(c.key) != QLatin1String(K::CAUSALI)) shell::registerWindow(QLatin1String(c.key), {});
}

TEST_F(WorkingFormTest, LifeCycleFromOpenToClose) {
    ASSERT_TRUE(openersEnabled());
    KitForm* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shared().bCausali);
    EXPECT_TRUE(openersDisabled());
    EXPECT_TRUE(main->button(QStringLiteral("SALVA"))->isEnabled());
    EXPECT_EQ(script.reads, 1);

    // read once only, and a second open brings the first instance forward
    w->activated();
    EXPECT_EQ(open(), w);
    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(script.reads, 1);
    EXPECT_EQ(main->activeWorkingWindow(), w);

    // an input box with the focus is highlighted, and loses the highlight with it
    QApplication::setActiveWindow(main);
    w->box->setFocus();
    EXPECT_EQ(w->box->palette().color(QPalette::Base), QColor(0xFFFFC0));
    w->grid->setFocus();
    EXPECT_NE(w->box->palette().color(QPalette::Base), QColor(0xFFFFC0));

    // the closing question: Cancel stays, Yes with a failing save stays, No closes
    frame(w)->move(45, 30);
    w->grid->horizontalHeader()->resizeSection(1, 150);
    w->setModified(true);
    script.saveFails = true;
    prompt.queueAnswer(prompt::Cancel);
    EXPECT_FALSE(frame(w)->close());
    prompt.queueAnswer(prompt::Yes);
    EXPECT_FALSE(frame(w)->close());
    EXPECT_EQ(script.saves, 1);
    EXPECT_TRUE(shared().bCausali);
    prompt.queueAnswer(prompt::No);
    EXPECT_TRUE(frame(w)->close());
    EXPECT_EQ(script.saves, 1);
    ASSERT_EQ(prompt.calls().size(), 3u);
    for (const auto& call : prompt.calls()) {
        EXPECT_EQ(fixture::shown(call),
                  fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNoCancel, QStringLiteral("VOR"),
                                 QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?")));
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shared().bCausali);
    EXPECT_TRUE(openersEnabled());
    EXPECT_FALSE(main->button(QStringLiteral("SALVA"))->isEnabled());

    // reopened where it was left, with the width the user gave the column
    KitForm* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(script.created, 2);
    EXPECT_EQ(frame(again)->pos(), QPoint(45, 30));
    EXPECT_EQ(again->grid->columnWidth(1), 150);

    // Yes with a save that works closes
    again->setModified(true);
    script.saveFails = false;
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(frame(again)->close());
    EXPECT_EQ(script.saves, 2);
}

TEST_F(WorkingFormTest, AnEditorThatStaysOpenKeepsTheMainWindowOpen) {
    env.openAccount();
    KitForm* w = open();
    w->setModified(true);
    prompt.queueAnswer(prompt::Yes);     // close with applications active
    prompt.queueAnswer(prompt::Cancel);  // and the changes?
    EXPECT_FALSE(main->close());
    EXPECT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(frmVORMain::instance(), main.data());
    EXPECT_EQ(shared().objCausali.data(), w);
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
}

TEST_F(WorkingFormTest, AWindowWhoseFirstReadFailsClosesAgain) {
    script.readFails = true;
    open();
    QApplication::processEvents();  // the close it asked for
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(script.reads, 1);
    EXPECT_FALSE(shared().bCausali);
    EXPECT_TRUE(shared().objCausali.isNull());
    EXPECT_TRUE(openersEnabled());
}

}  // namespace

TEST_F(WorkingFormTest, AWindowOpenedOverAMaximisedOneIsMaximisedWhole) {
    KitForm::Script other;
    shell::registerWindow(QLatin1String(shell::windowKey::FIDI),
                          [&other](QWidget* parent) { return new KitForm(other, parent); });
    main->resize(1200, 900);
    main->show();
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::FIDI));
    QApplication::processEvents();
    QWidget* below = shared().objFidi.data();
    ASSERT_NE(below, nullptr);
    frame(below)->showMaximized();
    QApplication::processEvents();

    KitForm* w = open();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(frame(w)->isMaximized());
    EXPECT_EQ(frame(w)->geometry(), frame(w)->mdiArea()->viewport()->rect());
    EXPECT_GT(w->width(), frame(w)->width() - 20);
    frame(w)->showNormal();  // restored, it takes its own size: its client area and the MDI frame
    EXPECT_EQ(frame(w)->size(), QSize(400, 200).grownBy(shell::frameMarginsOf(w)));
    EXPECT_EQ(w->size(), QSize(400, 200));
}

TEST_F(WorkingFormTest, ClosingTheLedgerGivesItsToolbarButtonBack) {
    KitForm::Script ledger;
    shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO),
                          [&ledger](QWidget* parent) { return new KitForm(ledger, parent, shell::windowKey::MOVI_CONTO); });
    env.openAccount();
    main->setPro_Buttons();
    ASSERT_TRUE(main->button(QStringLiteral("MOVIMENTI"))->isEnabled());
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
    QApplication::processEvents();
    QWidget* w = shared().objMovi.data();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(main->button(QStringLiteral("MOVIMENTI"))->isEnabled());

    EXPECT_TRUE(frame(w)->close());
    EXPECT_TRUE(main->button(QStringLiteral("MOVIMENTI"))->isEnabled());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->button(QStringLiteral("MOVIMENTI"))->isEnabled());
}

// Closing a working window gives the activation back to the window it was opened from,
// however the others were opened or visited since, with that window's own save button;
// after No and after Yes at the closing question alike.
TEST_F(WorkingFormTest, ClosingAWindowActivatesTheOneItWasOpenedFrom) {
    // Two windows that keep no save button on while they are open: the rate tables (the
    // opener) and the elaboration.
    KitForm::Script elaboration, rateTables;
    elaboration.saveOn = rateTables.saveOn = false;
    shell::registerWindow(QLatin1String(shell::windowKey::COMPUTE),
                          [&elaboration](QWidget* parent) { return new KitForm(elaboration, parent, shell::windowKey::COMPUTE); });
    shell::registerWindow(QLatin1String(shell::windowKey::INTERESSI),
                          [&rateTables](QWidget* parent) { return new KitForm(rateTables, parent, shell::windowKey::INTERESSI); });
    env.openAccount();
    main->show();
    const auto openKey = [this](const char* key) {
        main->Toolbar1_ButtonMenuClick(QLatin1String(key));
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        bool openerFirst;  // opened before the other one, else after it
        bool visitOther;   // the other one activated while the new window is open
        std::optional<prompt::Answer> answer;  // the closing question, when modified
    };
    const Case cases[] = {
        {"opened last", false, false, std::nullopt},
        {"another one visited since", true, true, std::nullopt},
        {"No at the question", false, true, prompt::No},
        {"Yes at the question", true, false, prompt::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openKey(c.openerFirst ? shell::windowKey::INTERESSI : shell::windowKey::COMPUTE);
        openKey(c.openerFirst ? shell::windowKey::COMPUTE : shell::windowKey::INTERESSI);
        QWidget* opener = shared().objInteressi.data();
        QWidget* other = shared().objElaborazione.data();
        ASSERT_TRUE(opener && other);
        main->mdiArea()->setActiveSubWindow(frame(opener));
        QApplication::processEvents();
        KitForm* w = open();  // from the rate tables
        ASSERT_NE(w, nullptr);
        if (c.visitOther) {
            main->mdiArea()->setActiveSubWindow(frame(other));
            QApplication::processEvents();
            main->mdiArea()->setActiveSubWindow(frame(w));
            QApplication::processEvents();
        }
        EXPECT_TRUE(main->button(QStringLiteral("SALVA"))->isEnabled());
        const int otherActivations = elaboration.activations;
        if (c.answer) {
            w->setModified(true);
            prompt.queueAnswer(*c.answer);
        }
        EXPECT_TRUE(frame(w)->close());
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->activeWorkingWindow(), opener);
        EXPECT_EQ(elaboration.activations, otherActivations);
        EXPECT_FALSE(main->button(QStringLiteral("SALVA"))->isEnabled());
        EXPECT_EQ(frame(opener)->isVisible(), true);
        for (QWidget* left : {opener, other})
            EXPECT_TRUE(frame(left)->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A control's focus handler that runs before the window's own (a grid's, made first)
// closes the widget Qt reports as taking the focus and shows a box, whose event loop would
// delete it: as a refused save does with the cell editor a click had given the focus to.
// Neither the window's highlight rule nor its frame's handler meets it gone.
TEST_F(WorkingFormTest, AWidgetClosedByAnEarlierFocusHandlerIsNeverFollowedGone) {
    QPointer<QLineEdit> doomed;
    int arrivals = 0;
    focuswatch::Watch earlier([&](QWidget*, QWidget* now) {
        if (!doomed || now != doomed || ++arrivals != 2)
            return;
        doomed->deleteLater();
        QEventLoop box;
        QTimer::singleShot(0, &box, &QEventLoop::quit);
        box.exec();
    });
    KitForm* w = open();
    ASSERT_NE(w, nullptr);
    main->show();
    QApplication::setActiveWindow(main);
    auto* redirect = new fixture::FocusRedirect(w);
    doomed = new fixture::DoomedLineEdit(w);
    redirect->to = doomed;
    redirect->show();
    doomed->show();
    w->grid->setFocus();
    redirect->setFocus();
    EXPECT_EQ(arrivals, 2);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doomed.isNull());
    w->box->setFocus();
    EXPECT_EQ(w->box->palette().color(QPalette::Base), QColor(0xFFFFC0));
}

TEST_F(WorkingFormTest, ASaveGoesOnlyIntoTheDatabaseTheRowsCameFrom) {
    env.openAccount();
    KitForm* w = open();
    ASSERT_NE(w, nullptr);
    w->bind();
    const db::ConnectionPtr read = support::Ambiente().ConnConto();
    EXPECT_EQ(w->target(), read);
    env.closeAccount();
    EXPECT_THROW(w->target(), vb::Error);
    env.openAccount();  // opened again: its rows may have changed meanwhile
    EXPECT_THROW(w->target(), vb::Error);
}
