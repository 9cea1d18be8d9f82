#include "common/account_fixture.h"
#include "common/cut_headings.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "database/frmVORMoviClear.h"
#include "database/frmVORMoviDelete.h"
#include "database/tool_button.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using fixture::d;

namespace {

// Shows the survey modally and runs `inside` once its scan number `scan` ended.
void showAndInspect(frmVORMoviClear& w, int scan, const std::function<void()>& inside) {
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // Once shown framed: its size counts its frame from then on.
        const bool exposed = w.windowHandle() && w.windowHandle()->isExposed();
        if ((w.scans() >= scan && !w.busy() && exposed) || clock.elapsed() > 10000) {
            poll.stop();
            inside();
            w.reject();
        }
    });
    poll.start(10);
    w.exec();
}

}  // namespace

TEST(MoviClear, ListsTheDatabasesWithMovementsAndSurveysAgainAtEveryShowing) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QString folder = f.folder();
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("VOR_EMPTY.MDB")));
    // one booking date for all, value dates earlier than the booking ones
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 25), .euro = 1});
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("vor_a.mdb")));

    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        EXPECT_FALSE(w.lblDB()->isVisible());
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 1);  // the empty database left out
        EXPECT_EQ(w.Text2()->text(), QStringLiteral("2"));  // every account file met, the empty one too
        EXPECT_EQ(list.getText(list.field(u"DBCodice")), QStringLiteral("VOR_A.MDB"));
        EXPECT_EQ(list.value(list.field(u"DBMovimenti")).toLongLong(), 2);
        EXPECT_EQ(list.value(list.field(u"DBDataPMovimento")).toDate(), d(2010, 3, 1));
        EXPECT_EQ(list.value(list.field(u"DBDataUMovimento")).toDate(), d(2010, 3, 1));
        EXPECT_EQ(list.value(list.field(u"DBDataVPMovimento")).toDate(), d(2010, 2, 20));
        EXPECT_EQ(list.value(list.field(u"DBDataVUMovimento")).toDate(), d(2010, 2, 25));
        emit w.TDBGrid1()->mouseDown(Qt::LeftButton, {}, {});
        EXPECT_TRUE(w.cmdCheck()->isEnabled());
        EXPECT_TRUE(w.lblDB()->isVisible());
    });
    // a movement more, seen only at the next showing, which starts with nothing picked
    db::Connection::open(QDir(folder).filePath(QStringLiteral("vor_a.mdb")))
        ->exec(QStringLiteral("INSERT INTO VOR_Movimenti (DataRuriridomento, MvB_DataValuta, MvB_Segno) VALUES (?, ?, 'D')"),
               {d(2011, 1, 1), d(2011, 1, 1)});
    showAndInspect(w, 2, [&] {
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.value(list.field(u"DBMovimenti")).toLongLong(), 3);
    });
    EXPECT_TRUE(scripted.messages().empty());
}

// Back from a deletion, the list shows the file as it now is: its count and dates, and
// once it holds no movement it is no longer offered.
TEST(MoviClear, ADeletionShowsInTheListAtOnce) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    f.addMovement({.booked = d(2011, 5, 2), .value = d(2011, 5, 1), .euro = 1});
    f.addMovement({.booked = d(2012, 7, 3), .value = d(2012, 7, 3), .euro = 1});
    f.conto().backupTo(QDir(f.folder()).filePath(QStringLiteral("VOR_A.MDB")));
    const auto deleteFrom = [&](vb::Date from) {
        fixture::onModal<frmVORMoviDelete>([from](frmVORMoviDelete& del) {
            del.DTPicker1()->setValue(from);
            emit del.DTPicker1()->Change();
            del.cmdOK()->click();
            del.reject();
        });
        scripted.queueAnswer(prompt::Yes);
    };
    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 1);
        emit w.TDBGrid1()->mouseDown(Qt::LeftButton, {}, {});
        deleteFrom(d(2011, 1, 1));
        w.cmdCheck()->click();
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.value(list.field(u"DBMovimenti")).toLongLong(), 1);
        EXPECT_EQ(list.value(list.field(u"DBDataUMovimento")).toDate(), d(2010, 3, 1));
        EXPECT_EQ(list.value(list.field(u"DBDataVUMovimento")).toDate(), d(2010, 2, 20));
        EXPECT_EQ(w.TDBGrid1()->model()->index(0, 1).data().toString(), QStringLiteral("1"));

        deleteFrom(d(2010, 3, 1));
        w.cmdCheck()->click();
        EXPECT_EQ(list.recordCount(), 0);
        EXPECT_EQ(w.TDBGrid1()->model()->rowCount(), 0);
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
    });
    EXPECT_EQ(scripted.messages().size(), 4u);  // two questions, two deletions reported
}

// The survey reads the movements only: a file with movements but no key store is listed
// by them like any other.
TEST(MoviClear, AFileWithMovementsButNoKeyStoreIsListed) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QString folder = f.folder();
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    const QString file = QDir(folder).filePath(QStringLiteral("VOR_SENZACHIAVI.MDB"));
    f.conto().backupTo(file);
    db::Connection::open(file)->exec(QStringLiteral("DROP TABLE VOR_TabKeys"));
    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.getText(list.field(u"DBCodice")), QStringLiteral("VOR_SENZACHIAVI.MDB"));
        EXPECT_EQ(list.value(list.field(u"DBMovimenti")).toLongLong(), 1);
        EXPECT_EQ(list.value(list.field(u"DBDataPMovimento")).toDate(), d(2010, 3, 1));
    });
    EXPECT_TRUE(scripted.messages().empty());
}

// The folder's databases show, counted, each with its file's creation day, before their
// movements are read: the scan lets the events in once, with the whole list bound and the
// pointer normal, and none once it counts them; only those with movements stay.
TEST(MoviClear, TheWholeListShowsOnceBeforeTheMovementsAreCounted) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_E.MDB")));  // no movements
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    for (const char* name : {"VOR_A.MDB", "VOR_B.MDB", "VOR_C.MDB"})
        f.conto().backupTo(data.filePath(QLatin1String(name)));
    frmVORMoviClear w;
    int busyTurns = 0;
    int countedBefore = 0;  // databases already counted at a turn the scan let in
    QString count;
    QStringList codes;
    int undated = 0;
    bool hourglass = true;
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, &w, [&] {
        if (!w.busy())
            return;
        countedBefore += w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value();
        if (busyTurns++ > 0)
            return;
        count = w.Text2()->text();
        const auto& list = *w.rstDataBase();
        for (int i = 0; i < list.recordCount(); ++i) {
            codes << list.valueAt(i, list.field(u"DBCodice")).toString();
            for (const char16_t* date : {u"DBDataPMovimento", u"DBDataUMovimento", u"DBDataVPMovimento", u"DBDataVUMovimento"})
                undated += list.valueAt(i, list.field(date)).isNull() ? 1 : 0;
        }
        hourglass = QApplication::overrideCursor() != nullptr;
    });
    everyTurn.start(0);
    showAndInspect(w, 1, [&] {
        EXPECT_EQ(w.rstDataBase()->recordCount(), 3);
        EXPECT_EQ(w.Text2()->text(), QStringLiteral("4"));
        EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 4);
    });
    codes.sort();
    EXPECT_GE(busyTurns, 1);
    EXPECT_EQ(countedBefore, 0);  // no event is let in once the counting has begun
    EXPECT_EQ(count, QStringLiteral("4"));
    EXPECT_EQ(codes, QStringList({"VOR_A.MDB", "VOR_B.MDB", "VOR_C.MDB", "VOR_E.MDB"}));
    EXPECT_EQ(undated, 0);  // the files' creation days
    EXPECT_FALSE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Whether the hourglass is up when each box comes.
struct PointerAtTheBox : prompt::ScriptedPrompt {
    std::vector<bool> hourglass;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        hourglass.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
};

TEST(MoviClear, AFolderScanErrorStopsTheScanWithTheListUnfiltered) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    PointerAtTheBox scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_E.MDB")));  // no movements
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_BAD.MDB")));
    db::Connection::open(data.filePath(QStringLiteral("VOR_BAD.MDB")))
        ->execScript(QStringLiteral("DROP TABLE VOR_Movimenti; CREATE TABLE VOR_Movimenti (Altro INTEGER)"));
    auto made = [&](const QString& file) {
        const QFileInfo info(data.filePath(file));
        const QDate day = (info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime()).date();
        return vb::Date::fromYmd(day.year(), day.month(), day.day());
    };

    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(boxes[0], QStringLiteral("no such column: "),
                                        QStringLiteral("\r\nin Ricerca DataBase VOR_BAD.MDB")));
        // the scan ended: the pointer is normal before the box, and stays so
        EXPECT_EQ(scripted.hourglass, std::vector<bool>{false});
        EXPECT_FALSE(QApplication::overrideCursor());
        auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 3);  // none left out
        for (int i = 0; i < list.recordCount(); ++i) {
            list.setAbsolutePosition(i);
            const bool a = list.getText(list.field(u"DBCodice")) == QLatin1String("VOR_A.MDB");
            const long long movements = list.value(list.field(u"DBMovimenti")).toLongLong();
            // VOR_A read before the stop keeps its figures, else its file's day
            if (a && movements > 0)
                EXPECT_EQ(list.value(list.field(u"DBDataPMovimento")).toDate(), d(2010, 3, 1));
            else
                EXPECT_EQ(list.value(list.field(u"DBDataPMovimento")).toDate(), made(list.getText(list.field(u"DBFile"))));
        }
    });
}

TEST(MoviClear, ControlsStandAtTheirDesignPlacesAndTheListFollowsTheWindow) {
    using modVORComune::toPixels;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        EXPECT_EQ(shell::outerSize(&w).width(), toPixels(10275 + 100));  // title bar and borders included
        EXPECT_EQ(w.height(), toPixels(4920));
        const struct {
            const char* name;
            int left, top, width, height;
        } controls[] = {{"Frame1", 0, 0, 10275, 915},
                        {"cmdCheck", 0, 120, 1245, 765},
                        {"ProgressBar1", 1260, 150, 8205, 315},
                        {"Text2", 9465, 150, 795, 315},
                        {"lblDB", 1290, 540, 8925, 315}};
        for (const auto& c : controls) {
            auto* control = w.findChild<QWidget*>(QLatin1String(c.name));
            ASSERT_NE(control, nullptr) << c.name;
            EXPECT_EQ(control->geometry(), QRect(toPixels(c.left), toPixels(c.top), toPixels(c.width), toPixels(c.height)))
                << c.name;
        }
        // the button's caption whole on its lines
        const QFontMetrics fm(w.cmdCheck()->font());
        for (const QString& line : w.cmdCheck()->text().remove(u'&').split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(line), w.cmdCheck()->width() - 4) << line.toStdString();
        EXPECT_LE(w.lblDB()->fontMetrics().horizontalAdvance(w.lblDB()->text()), w.lblDB()->width());
        // the list under the frame, 30 twips narrower, 400 twips left at the foot
        auto* frame = w.findChild<QWidget*>(QStringLiteral("Frame1"));
        for (const QSize size : {w.size(), QSize(800, 500)}) {
            w.resize(size);
            QApplication::processEvents();
            EXPECT_EQ(frame->pos(), QPoint(0, 0));
            EXPECT_EQ(w.TDBGrid1()->geometry(), QRect(0, frame->height(), frame->width() - toPixels(30),
                                                      shell::outerSize(&w).height() - frame->height() - toPixels(400)));
        }
    });
}

// A folder of databases long enough for the list's vertical scroll bar: every column whole
// beside it, none past the list's inside, no horizontal scroll bar, each heading and date
// whole, at the window's design width.
TEST(MoviClear, EveryColumnOfALongListIsWholeBesideTheScrollBar) {
    using modVORComune::toPixels;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    f.addMovement({.booked = d(2010, 3, 1), .value = d(2010, 2, 20), .euro = 1});
    for (int i = 0; i < 30; ++i)
        f.conto().backupTo(QDir(f.folder()).filePath(QStringLiteral("VOR_A%1.MDB").arg(i, 3, 10, QLatin1Char('0'))));
    frmVORMoviClear w;
    showAndInspect(w, 1, [&] {
        grid::DataGrid& grid = *w.TDBGrid1();
        ASSERT_GE(grid.workArea()->recordCount(), 30);
        QApplication::processEvents();
        ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        EXPECT_EQ(fixture::cutHeadings(grid), "");
        EXPECT_EQ(fixture::columnsOutOfView(grid), "");
        for (int c = 3; c < grid.columnCount(); ++c)
            EXPECT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(QStringLiteral("01/03/2010")))
                << grid.column(c).caption.toStdString();
        EXPECT_GE(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(QStringLiteral("VOR_A000.MDB")));
        EXPECT_EQ(shell::outerSize(&w).width(), toPixels(10275 + 100));
    });
}

// A tools' list fitted across its design width: where the columns fit, the list keeps that
// width and its inside is filled exactly beside the scroll bar, the spare going to the
// first column; where the design is too narrow for the font, the list is as wide as its
// columns need, and at that width none is cut and no heading broken.
TEST(ToolList, FillsItsDesignWidthOrWidensToHoldItsColumns) {
    grid::DataGrid list;
    list.setFont(QFont(QStringLiteral("Tahoma"), 9));
    list.setColumns({{QStringLiteral("Nome"), QStringLiteral("DataBase")},
                     {QStringLiteral("Data"), QStringLiteral("Data Ultimo Mov. Valuta"), QStringLiteral("dd/mm/yyyy")}});
    list.horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    list.horizontalHeader()->setMinimumHeight(2 * list.fontMetrics().height() + 6);
    grid::showRecordSelectors(&list);
    auto rows = std::make_shared<wa::WorkArea>(
        std::vector<wa::FieldDef>{{"Nome", wa::FieldType::Text, 0}, {"Data", wa::FieldType::Date}});
    for (int i = 0; i < 40; ++i) {
        rows->addNew();
        rows->setValue(0, QStringLiteral("VOR_A%1.MDB").arg(i));
        rows->setValue(1, d(2010, 12, 31));
        rows->update();
    }
    list.setWorkArea(rows);
    list.show();
    for (const int design : {500, 60}) {
        SCOPED_TRACE(design);
        const int width = database::fitAcross(&list, design, 0, {{1, QStringLiteral("00/00/0000")}});
        list.resize(width, 200);
        QApplication::processEvents();
        ASSERT_TRUE(list.verticalScrollBar()->isVisible());
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        const int columns = list.columnWidth(0) + list.columnWidth(1);
        if (design == 500) {
            EXPECT_EQ(width, 500);
            EXPECT_EQ(columns, list.viewport()->width());
        } else {
            EXPECT_GT(width, design);
            EXPECT_LE(columns, list.viewport()->width());
        }
        EXPECT_TRUE(list.headingWhole(1));
        EXPECT_GE(list.columnWidth(1), list.fontMetrics().horizontalAdvance(QStringLiteral("31/12/2010")));
    }
}
