// A date typed, pasted or dropped into a date box is what the verb that follows acts on,
// however the verb is asked: a button that takes no focus, its mnemonic, Enter on a
// dialog's default button. A date the box refuses stops the verb, its box shown first.

#include "common/account_fixture.h"
#include "common/program_environment.h"
#include "database/frmVORMoviDelete.h"
#include "movements/frmVORMoviStampa.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using fixture::d;

namespace {

// What a case's window gives the test: its date box and what the verb left.
struct Opened {
    std::unique_ptr<QWidget> window;
    datepicker::DTPicker* picker = nullptr;
    QAbstractButton* button = nullptr;  // the verb's
    std::function<QString()> result;
};

class TypedDateBox;

struct Case {
    const char* name;
    std::function<Opened(TypedDateBox&)> open;
    std::function<void(TypedDateBox&)> enter;  // how the date comes into the box
    std::function<void(TypedDateBox&)> verb;
    QStringList boxes;  // every box the verb brings, in order
    QString result;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TypedDateBox : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        opened.window.reset();
        QGuiApplication::clipboard()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public:
    QString purgePath() const { return QDir(f.folder()).filePath(QStringLiteral("VOR_DEL.MDB")); }
    QLineEdit* edit() const { return opened.picker->lineEdit(); }
    // Into the box as the user gets there: Tab (its day chosen) or a click on its day.
    void tabIn() {
        edit()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void clickDay() {
        QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(4, edit()->height() / 2));
        QApplication::processEvents();
    }
    void type(const char* keys) {
        for (const char* k = keys; *k; ++k) QTest::keyClick(edit(), *k);
    }
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    }
    void drop(const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPoint at(4, edit()->height() / 2);
        QDragEnterEvent entered(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit(), &entered);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit(), &dropped);
    }
    QStringList boxes() const {
        QStringList out;
        for (const auto& call : prompts.messages()) out << call.text;
        return out;
    }

    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    Opened opened;
};

template <class W>
W* shown(Opened& o, std::unique_ptr<W> w) {
    W* raw = w.get();
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    o.window = std::move(w);
    return raw;
}

// Movements booked on 05/01/2010, 01/03/2011 and 30/06/2012: the box's end date is 30/06/2012.
Opened purge(TypedDateBox& s) {
    s.f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    s.f.addMovement({.booked = d(2011, 3, 1), .euro = 2});
    s.f.addMovement({.booked = d(2012, 6, 30), .euro = 3});
    s.f.conto().backupTo(s.purgePath());
    Opened o;
    auto* w = shown(o, std::make_unique<frmVORMoviDelete>(QStringLiteral("VOR_DEL.MDB")));
    o.picker = w->DTPicker2();
    o.button = w->cmdOK();
    const QString path = s.purgePath();
    o.result = [path] {
        const auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        return QStringLiteral("left %1").arg(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toLongLong());
    };
    s.prompts.queueAnswer(prompt::Yes);
    return o;
}

// Movements from 03/02/2011 to 09/07/2012: the box's end date is 09/07/2012.
Opened listing(TypedDateBox& s) {
    s.env.openAccount();
    s.f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    s.f.addMovement({.booked = d(2012, 7, 9), .euro = 20, .segno = "A"});
    auto dialog = std::make_unique<frmVORMoviStampa>();
    dialog->nStampa = 2;
    Opened o;
    auto* w = shown(o, std::move(dialog));
    o.picker = w->picker(1);
    o.button = w->okButton();
    o.result = [w] {
        return QStringLiteral("%1 %2 %3").arg(w->ok ? "ok" : "open", w->df.toString(), w->picker(1)->lineEdit()->text());
    };
    return o;
}

void clickOk(TypedDateBox& s) { QTest::mouseClick(s.opened.button, Qt::LeftButton); }
// A mnemonic clicks its button a moment later.
void mnemonic(TypedDateBox& s) {
    QTest::keyClick(s.edit(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&s] { return !s.prompts.messages().empty(); }, 2000));
}
void enter(TypedDateBox& s) { QTest::keyClick(s.edit(), Qt::Key_Return); }

const QString kPurgeOne = QStringLiteral("Conferma eliminazione di 1 movimenti dal database VOR_DEL.MDB");
const QString kPurged = QStringLiteral("Movimenti Eliminati dal DataBase VOR_DEL.MDB");

const Case kCases[] = {
    // The OK button takes no focus: the box is never left before the click.
    {"PurgeTypedEndClicked", purge, [](TypedDateBox& s) { s.tabIn(); s.type("31122010"); }, clickOk,
     {kPurgeOne, kPurged}, QStringLiteral("left 2")},
    {"PurgeTypedEndMnemonic", purge, [](TypedDateBox& s) { s.tabIn(); s.type("31122010"); }, mnemonic,
     {kPurgeOne, kPurged}, QStringLiteral("left 2")},
    {"PurgePastedEndAfterAClick", purge, [](TypedDateBox& s) { s.clickDay(); s.paste(QStringLiteral("31/12/2010")); },
     clickOk, {kPurgeOne, kPurged}, QStringLiteral("left 2")},
    {"PurgeDroppedEnd", purge, [](TypedDateBox& s) { s.drop(QStringLiteral("31/12/2010")); }, clickOk,
     {kPurgeOne, kPurged}, QStringLiteral("left 2")},
    {"PurgeRefusedEnd", purge, [](TypedDateBox& s) { s.tabIn(); s.type("31022010"); }, clickOk,
     {QStringLiteral("Data non valida: 31/02/2010")}, QStringLiteral("left 3")},
    // Enter clicks the default button.
    {"ListingRefusedEnter", listing, [](TypedDateBox& s) { s.tabIn(); s.type("31022012"); }, enter,
     {QStringLiteral("Data non valida: 31/02/2012")}, QStringLiteral("open 30/12/1899 09/07/2012")},
    {"ListingTypedEnter", listing, [](TypedDateBox& s) { s.tabIn(); s.type("01012012"); }, enter, {},
     QStringLiteral("ok 01/01/2012 01/01/2012")},
    {"ListingPastedAfterTab", listing, [](TypedDateBox& s) { s.tabIn(); s.paste(QStringLiteral("15/03/2012")); }, enter,
     {}, QStringLiteral("ok 15/03/2012 15/03/2012")},
    {"ListingPastedRefused", listing, [](TypedDateBox& s) { s.tabIn(); s.paste(QStringLiteral("31/02/2012")); }, enter,
     {QStringLiteral("Data non valida: 31/02/2012")}, QStringLiteral("ok 09/07/2012 09/07/2012")},
    {"ListingRefusedClicked", listing, [](TypedDateBox& s) { s.tabIn(); s.type("31022012"); }, clickOk,
     {QStringLiteral("Data non valida: 31/02/2012")}, QStringLiteral("open 30/12/1899 09/07/2012")},
};

TEST_P(TypedDateBox, TheVerbActsOnTheDateInTheBoxOrStopsAtItsRefusal) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.picker);
    c.enter(*this);
    c.verb(*this);
    QApplication::processEvents();
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(opened.result(), c.result);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(DateBoxes, TypedDateBox, ::testing::ValuesIn(kCases), caseName);

}  // namespace
