// Every window's frame at its first opening on a 1024x768 screen, with nothing stored:
// its title-bar buttons, whether the user can resize it, its place and its size.

#include "app/wiring.h"
#include "common/main_window_fixture.h"
#include "common/modal.h"
#include "common/window_openers.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "shell/frmVORSplash.h"
#include "shell/mortgage_windows.h"
#include "shell/modVORComune.h"
#include "shell/services.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace {

constexpr QSize kScreen(1024, 768);
constexpr QMargins kFrame(1, 20, 1, 5);

enum class Place { Any, Maximised, CentredOnScreen, CentredOnMain };

// One window as its design draws it.
struct Expected {
    const char* name;
    bool minimize, maximize, fixed;
    Place place;
    int widthTwips = 0, heightTwips = 0;  // its frame at load; 0: not given (a width alone: the layout's height)
    // Sizes its code sets count its title bar and borders; a design's are its client area.
    bool widthWithFrame = false, heightWithFrame = false;
};

struct Opener {
    const char* name;
    std::function<QWidget*(frmVORMain* main)> open;
};

class WindowFrames : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
        app::wireSubsystems();
        f.addMovement({.booked = fixture::d(2009, 1, 10), .euro = 1000});
        namespace C = schema::VOR_CMS;
        f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, fixture::d(2000, 1, 1)}, {C::CMS_PCMS1, 1.0}, {C::CMS_VELimite1, 0.0}});
        env.openAccount();
        modVORMain::SharedState& s = modVORMain::shared();
        s.sCartellaDati = f.folder();
        s.sNomeDB = QStringLiteral("CONTO");
        s.sEstensioneDB = QStringLiteral("MDB");
        support::Ambiente().setValutaLire(false);
        makeMain();
        main->setGeometry(QRect(QPoint(0, 0), kScreen).marginsRemoved(kFrame));
        QApplication::processEvents();
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.data() && top->isVisible()) delete top;
        env.closeAccount();
    }

    // Opens the window, checks its frame against the design, closes it.
    void check(const Opener& o, const Expected& e) {
        SCOPED_TRACE(o.name);
        prompt.clear();
        if (!support::Ambiente().ConnConto()) {
            ASSERT_EQ(support::Ambiente().DB_ApriConto(database), 0);
        }
        // A dialog the window opens at its opening is closed.
        QPointer<QWidget> w;
        fixture::ModalCloser modal([&w](const QWidget& dialog) { return &dialog == w.data(); });
        w = o.open(main);
        ASSERT_TRUE(w) << o.name << " not opened";
        if (!w->isVisible()) w->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        modal.stop();
        ASSERT_TRUE(w) << o.name << " closed at its opening";

        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QWidget* frame = sub ? static_cast<QWidget*>(sub) : w.data();
        const Qt::WindowFlags flags = frame->windowFlags();
        const bool minimize = flags.testFlag(Qt::WindowMinimizeButtonHint);
        const bool maximize = flags.testFlag(Qt::WindowMaximizeButtonHint);
        const bool fixed = frame->minimumSize() == frame->maximumSize();
        EXPECT_EQ(minimize, e.minimize) << o.name << ": minimise button";
        EXPECT_EQ(maximize, e.maximize) << o.name << ": maximise button";
        EXPECT_EQ(fixed, e.fixed) << o.name << ": fixed size (" << frame->minimumWidth() << "x"
                                  << frame->minimumHeight() << " to " << frame->maximumWidth() << "x"
                                  << frame->maximumHeight() << ")";
        const QRect g = frame->geometry();
        const std::string at = QStringLiteral(" (at %1,%2 %3x%4, main %5x%6)")
                                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                   .arg(main->width()).arg(main->height()).toStdString();
        switch (e.place) {
        case Place::Maximised:
            EXPECT_TRUE(frame->isMaximized()) << o.name << ": not maximised";
            break;
        case Place::CentredOnScreen:
            EXPECT_FALSE(frame->isMaximized()) << o.name;
            EXPECT_NEAR(g.center().x(), kScreen.width() / 2, 3) << o.name << ": not centred on the screen" << at;
            EXPECT_NEAR(g.center().y(), kScreen.height() / 2, 3) << o.name << ": not centred on the screen" << at;
            break;
        case Place::CentredOnMain:
            EXPECT_FALSE(frame->isMaximized()) << o.name;
            if (sub) {
                // In the main window's area, 800 twips above its middle (the area's top edge at most).
                EXPECT_NEAR(g.x(), (main->width() - g.width()) / 2, 3) << o.name << ": not centred in the main window" << at;
            } else {
                EXPECT_NEAR(g.center().x(), main->geometry().center().x(), 3) << o.name << ": not over the main window" << at;
                EXPECT_NEAR(g.center().y(), main->geometry().center().y(), 3) << o.name << ": not over the main window" << at;
            }
            break;
        case Place::Any:
            break;
        }
        if (frame->isMaximized()) {
            // Restored, it takes its design size (or the one kept) inside the area it is
            // seen in, never a size its controls cannot be shown at.
            if (sub) sub->showNormal();
            else w->showNormal();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            const QRect area = sub ? sub->mdiArea()->viewport()->rect() : frame->screen()->availableGeometry();
            const QRect restored = sub ? frame->geometry() : frame->frameGeometry();
            EXPECT_FALSE(frame->isMaximized()) << o.name;
            EXPECT_TRUE(area.contains(restored)) << o.name << ": restored at " << restored.x() << "," << restored.y()
                                                 << " " << restored.width() << "x" << restored.height();
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            EXPECT_TRUE(w->width() >= least.width() && w->height() >= least.height())
                << o.name << ": restored at " << w->width() << "x" << w->height() << ", its controls need "
                << least.width() << "x" << least.height();
            if (onRestored) onRestored(w);
        }
        if (e.widthTwips > 0 && !frame->isMaximized()) {
            // A working window's frame holds its client area; a window of its own is its client area.
            const QSize inside = w ? w->size() : g.size(), outer = w ? shell::outerSize(w) : g.size();
            EXPECT_NEAR(modVORComune::toTwips((e.widthWithFrame ? outer : inside).width()), e.widthTwips, 30)
                << o.name << ": width";
            if (e.heightTwips > 0) {
                EXPECT_NEAR(modVORComune::toTwips((e.heightWithFrame ? outer : inside).height()), e.heightTwips, 30)
                    << o.name << ": height";
            }
        }
        ++checked;
        openedTwips = QSize(modVORComune::toTwips(g.width()), modVORComune::toTwips(g.height()));
        normalSizes[o.name] = (sub ? frame->size() : w->size());

        if (!w) return;
        if (sub) {
            prompt.queueAnswer(prompt::No);
            sub->close();
        } else {
            w->close();
        }
        QApplication::processEvents();
        delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void checkAll(const std::vector<Opener>& openers, const std::vector<Expected>& table) {
        for (const Expected& e : table) {
            const auto it = std::find_if(openers.begin(), openers.end(),
                                         [&](const Opener& o) { return QLatin1String(o.name) == QLatin1String(e.name); });
            ASSERT_NE(it, openers.end()) << e.name << " has no opener";
            check(*it, e);
        }
        EXPECT_EQ(checked, int(table.size()));
    }

    // The shared openers, each made under the main window.
    static void addAll(std::vector<Opener>& openers, const std::vector<fixture::WindowOpener>& more) {
        for (const fixture::WindowOpener& o : more)
            openers.push_back({o.name, [open = o.open](frmVORMain* m) { return open(m); }});
    }

    static Opener byKey(const char* key) {
        return {key, [k = QString::fromLatin1(key)](frmVORMain* main) -> QWidget* {
                    if (shell::isWorkingWindowKey(k)) return main->openWorkingWindow(k);
                    return shell::createWindow(k, main);
                }};
    }

    // Every window of each side, opened and closed, against its design.
    void bankSide();
    void mortgageSide();
    // Each window of the side opened twice, framed as the window manager frames it: the
    // second time at the size it was closed with the first.
    void reopened(bool mortgage) {
        const QMargins assumed = shell::assumeFrameMargins(kFrame);
        mortgage ? mortgageSide() : bankSide();
        const std::map<std::string, QSize> first = normalSizes;
        normalSizes.clear();
        checked = 0;
        mortgage ? mortgageSide() : bankSide();
        shell::assumeFrameMargins(assumed);
        for (const auto& [name, size] : first)
            EXPECT_EQ(normalSizes[name], size) << name << ": " << size.width() << "x" << size.height() << ", then "
                                               << normalSizes[name].width() << "x" << normalSizes[name].height();
    }

    std::function<void(QWidget*)> onRestored;  // run on a window restored from maximised
    int checked = 0;
    QSize openedTwips;  // the last window checked, as opened
    std::map<std::string, QSize> normalSizes;  // each window checked, as it stood restored when closed
    QString database = QStringLiteral("CONTO.MDB");
};

using P = Place;

void WindowFrames::bankSide() {
    namespace K = shell::windowKey;
    std::vector<Opener> openers;
    for (const QString& key : shell::registeredWindowKeys()) {
        if (key.startsWith(QLatin1String("ZEL_")) || key == QLatin1String(K::CREADBM) || key == QLatin1String(K::UPDATER))
            continue;
        static std::vector<QByteArray> names;
        names.push_back(key.toLatin1());
        openers.push_back(byKey(names.back().constData()));
    }
    fixture::DialogInputs inputs(f.folder());
    addAll(openers, fixture::bankSideDialogs(inputs));
    // name, minimise, maximise, fixed, place, size at load (twips)
    const std::vector<Expected> table = {
        {K::CAUSALI, false, true, false, P::CentredOnMain},
        {K::INTERESSI, false, true, false, P::CentredOnMain},
        {K::FIDI, true, true, false, P::CentredOnMain},
        // centred at load at its design width; its first reading then fits it to its columns
        {K::PARAMETRI, false, false, false, P::Any},
        {K::CMS, true, true, false, P::CentredOnMain},
        {K::ACCORDATO, false, false, true, P::CentredOnMain},
        {K::RMS, true, true, false, P::CentredOnMain},
        {K::MOVI_CONTO, true, true, false, P::Maximised},
        {K::MOVI_PREAN, true, true, false, P::Maximised, 15000},  // restored, no higher than the area
        {K::MNU_RICALCOLO, true, true, false, P::Maximised, 13245 + 100, 7485, true},
        {K::MNU_RICALCOLODATA, true, true, false, P::Maximised},
        {K::COMPUTE, true, true, false, P::Maximised},
        {K::COMPUTEDC, true, true, false, P::CentredOnMain},
        // wider than designed: its whole title in the window manager's bar (checked on the screen's fit)
        {K::DBRIEPILOGO, false, false, true, P::CentredOnScreen},
        {K::MOVI_SALDI, false, false, false, P::CentredOnMain, 7560, 4695},
        {K::MOVI_CONTROLLOEC, false, false, true, P::CentredOnScreen, 11895 + 1215 + 100, 7245, true},
        {K::CHECKDB, false, true, false, P::CentredOnScreen, 11965, 5430, true},
        {K::MOVICLEAR, false, false, false, P::CentredOnScreen, 10375, 4920, true},
        {K::COMPATTA, false, false, false, P::CentredOnScreen, 10825, 5415, true},
        {K::MAIL, false, false, false, P::Any, 11400, 7200},
        {"frmVORMailSend", false, false, false, P::CentredOnScreen, 8400, 6300},
        {"frmVORMailRead", false, false, false, P::Any, 9600, 7200},
        {K::TITOLI, false, false, true, P::CentredOnScreen, 13615},
        {K::ALLEGATI, false, false, true, P::CentredOnScreen, 13515 / 2 + 100},  // no more than 15 annexes here: narrowed
        {"frmVORAllegatiFormatSet", false, false, true, P::CentredOnScreen, 8065, 0, true},
        {"frmVORTuttiTabulatiSet", false, false, true, P::CentredOnScreen, 13515 + 100, 5865},
        {"frmVORGrigliaNumeri", true, true, false, P::CentredOnScreen, 12330, 6420},
        {K::JOIN, false, false, false, P::CentredOnScreen, 7785 + 100, 4920, true},
        {K::INTESTAZIONE, false, false, true, P::CentredOnScreen, 6955, 3110, true, true},
        {"frmVORDBFind", false, true, false, P::Maximised},  // once its search is done
        {"frmVORDriveDir", false, false, true, P::CentredOnScreen, 9860, 5405},
        {"frmVORMoviDelete", false, false, true, P::CentredOnScreen, 4635, 3015},
        {"frmVORServizi", false, false, true, P::CentredOnScreen, 4 * 1695 + 150, 4 * 1125 + 450, true, true},
        {"frmVORUpdtMsg", false, false, true, P::CentredOnScreen, 7455, 720},
        {"frmVORElaborazioneStampa", false, false, true, P::CentredOnMain, 5665, 2355, true, true},
        {"frmVORElaborazioniSet", false, false, false, P::CentredOnScreen},
        {"frmVORRiepilogo", false, false, false, P::CentredOnMain, 2 * 5355 + 100, 0, true},
        // at least as wide as its title needs in the window manager's bar
        {"frmVORRiepilogoSel", false, false, true, P::CentredOnMain},
        {"frmVORTotali", false, false, true, P::CentredOnMain},
        {"frmVORTipoMovimento", false, false, false, P::CentredOnScreen, 9765, 4785},
        {"frmVORCBX", false, false, true, P::CentredOnScreen, 6135, 2250},
        {"frmVORMoviStampa", false, false, false, P::CentredOnMain},
        {"frmVORMoviStampaSel", false, false, true, P::CentredOnMain},
        {"frmVORRicalcoloGrafico", true, true, false, P::Maximised},
        {"frmVORRicalcoloSet", false, false, true, P::CentredOnMain},
        {"frmVORRicalcoloPeriodiCap", false, false, false, P::Any, 6000, 5200},
        {"frmVORRicalcoloStampa", false, false, true, P::CentredOnScreen},
        {"frmVORRicalcoloTrimestre", true, true, false, P::CentredOnMain},
        {"frmVORRicalcoloDataDispSet", false, false, false, P::CentredOnMain, 12465 + 100, 5400, true},
        {"frmVORCreaDB", false, false, true, P::CentredOnScreen},
        {"frmVORGraficiSet", false, false, true, P::CentredOnScreen, 6195, 2670},
        {"frmVORPrint", false, false, true, P::CentredOnScreen, 9195, 705},
        {"frmVORAnalisiTEGDebug", true, true, false, P::Any, 10350, 5595},
        {"frmVORAnalisiTEGDettagli", false, false, true, P::Any},
        {"frmVORAnalisiTEGGrafico", true, true, false, P::Maximised},
        {"frmVORAnalisiTEGStampa", false, false, true, P::Any},
        {"frmVORAnalisiTEGTrimestrale", true, true, false, P::Maximised},
        {"frmVORAnalisiTEGTrimestraleGrafico", true, true, false, P::Maximised},
        {"frmVORCheckUpdate", false, false, true, P::CentredOnScreen, 8895, 1485},
        {"frmVORRuriridomenti", false, false, false, P::CentredOnScreen, 11385, 3600},
        {"frmVORRuriridomento", false, false, true, P::CentredOnScreen, 8895, 4980},
    };
    checkAll(openers, table);
}

// The TEG analysis keeps no geometry: whatever an earlier version stored, it opens over the
// main window at no less than its design size, and its closing stores nothing.
TEST_F(WindowFrames, TheTegAnalysisOpensAtItsDesignSizeOverTheMainWindowEveryTime) {
    namespace K = shell::windowKey;
    const WindowGeometry kept(QStringLiteral("VOR_ANALISITEG"));
    {
        QWidget earlier;
        earlier.setGeometry(40, 60, 300, 200);
        kept.save(&earlier);
    }
    const WindowGeometry::Stored before = kept.stored();
    ASSERT_GT(before.width, 0);
    check(byKey(K::COMPUTEDC), {K::COMPUTEDC, true, true, false, P::CentredOnMain});
    EXPECT_GE(openedTwips.width(), 12975 + 100);
    EXPECT_GE(openedTwips.height(), 7425 + 500 - 30);
    const WindowGeometry::Stored after = kept.stored();
    EXPECT_EQ(std::tie(after.top, after.left, after.height, after.width),
              std::tie(before.top, before.left, before.height, before.width));
}

// A size an earlier version kept that the header of a recalculation window cannot be shown
// at (120 x 196 pixels) is never taken: restored from maximised, the count "N.R." and the
// box beside it stand clear of the header's buttons.
TEST_F(WindowFrames, ARecalculationWindowRestoredFromMaximisedKeepsItsHeaderWhole) {
    namespace K = shell::windowKey;
    const struct {
        const char* key;
        const char* settingsKey;
    } windows[] = {{K::MNU_RICALCOLO, "VOR_RICALCOLO"}, {K::MNU_RICALCOLODATA, "VOR_RICALCOLODD"}};
    for (const auto& c : windows) {
        SCOPED_TRACE(c.key);
        {
            QWidget earlier;
            earlier.setGeometry(67, 67, 120, 196);
            WindowGeometry(QLatin1String(c.settingsKey)).save(&earlier);
        }
        int looked = 0;
        onRestored = [&looked](QWidget* w) {
            const QLabel* count = nullptr;
            for (const QLabel* l : w->findChildren<QLabel*>())
                if (l->text() == QLatin1String("N.R.")) count = l;
            ASSERT_NE(count, nullptr);
            const QWidget* header = count->parentWidget();
            const QCheckBox* box = header->findChild<QCheckBox*>();
            ASSERT_NE(box, nullptr);
            for (const QPushButton* b : header->findChildren<QPushButton*>()) {
                if (!b->isVisible()) continue;
                EXPECT_FALSE(b->geometry().intersects(count->geometry())) << b->text().toStdString() << " under N.R.";
                EXPECT_FALSE(b->geometry().intersects(box->geometry())) << b->text().toStdString() << " under the box";
            }
            ++looked;
        };
        check(byKey(c.key), {c.key, true, true, false, P::Maximised});
        onRestored = nullptr;
        EXPECT_EQ(looked, 1);
    }
}

// The launcher, and the bank side's main window, which stays open under every other.
TEST_F(WindowFrames, TheLauncherAndTheMainWindowHaveTheirDesignedFrames) {
    delete main.data();  // a new one, as the launcher opens it
    makeMain();
    const Qt::WindowFlags flags = main->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_NE(main->minimumSize(), main->maximumSize());
    EXPECT_TRUE(main->isMaximized());
    main->showNormal();
    QApplication::processEvents();
    EXPECT_NEAR(modVORComune::toTwips(main->width()), 9960, 30);
    EXPECT_NEAR(modVORComune::toTwips(main->height()), 7365, 30);
    main->setGeometry(QRect(QPoint(0, 0), kScreen).marginsRemoved(kFrame));

    const auto noFetch = shell::services::fetchVersionFile.replace([](const QString&, const QString&) {});
    const std::vector<Opener> openers = {{"frmVORSplash", [](frmVORMain*) -> QWidget* { return frmVORSplash::Show(); }}};
    checkAll(openers, {{"frmVORSplash", false, false, true, P::CentredOnScreen, 7770, 5160}});
    EXPECT_TRUE(frmVORSplash::instance() == nullptr || !frmVORSplash::instance()->isVisible());
}

// The mortgage side's windows over a mortgage with its parameters and a plan.
void WindowFrames::mortgageSide() {
    namespace K = shell::windowKey;
    env.closeAccount();
    const bool made = QFile::exists(QDir(f.folder()).filePath(QStringLiteral("ZEL_PROVA.MDB")));
    if (!made)
        schema::createDatabase(QDir(f.folder()).filePath(QStringLiteral("ZEL_PROVA.MDB")), schema::DatabaseKind::Mortgage);
    database = QStringLiteral("ZEL_PROVA.MDB");
    ASSERT_EQ(support::Ambiente().DB_ApriConto(database), 0);
    if (!made) {
        fixture::saveOneYearMortgage(*support::Ambiente().ConnConto());
        support::Ambiente().ConnConto()->exec(
            QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                           "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) VALUES (1, '2005-01-31', 5, 1936270, 1000, 1897544.6, 980)"));
    }
    std::vector<Opener> openers = {
        {K::ZEL_PARAMETRI, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_PARAMETRI), m); }},
        {K::CREADBM, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::CREADBM), m); }},
        {K::ZEL_PIANOMANUALE, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_PIANOMANUALE), m); }},
        {K::ZEL_MORA, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_MORA), m); }},
        {K::ZEL_PAGAMENTI, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_PAGAMENTI), m); }},
        {K::ZEL_ELABORAZIONE, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_ELABORAZIONE), m); }},
        {K::ZEL_RICALCOLOPIANO, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_RICALCOLOPIANO), m); }},
        {K::ZEL_CALCOLATASSO, [](frmVORMain* m) { return shell::createWindow(QLatin1String(K::ZEL_CALCOLATASSO), m); }},
    };
    addAll(openers, fixture::mortgageSideDialogs());
    // name, minimise, maximise, fixed, place, size at load (twips)
    const std::vector<Expected> table = {
        {K::ZEL_PARAMETRI, false, false, true, P::CentredOnScreen},
        {K::CREADBM, false, false, true, P::CentredOnScreen},
        // The plan windows are centred at their design size at load; showing the plan then
        // fits them to its rows.
        {K::ZEL_PIANOMANUALE, false, true, false, P::Any},
        // Centred on the screen, not over a main window: the bank side's is not open here.
        {K::ZEL_MORA, false, false, false, P::CentredOnScreen},
        {K::ZEL_PAGAMENTI, false, true, false, P::CentredOnScreen},
        {K::ZEL_ELABORAZIONE, true, true, false, P::Maximised, 14565 + 100, 6510, true},
        {K::ZEL_RICALCOLOPIANO, false, true, false, P::Any},
        {K::ZEL_CALCOLATASSO, false, false, true, P::CentredOnScreen, 7155 + 100, 3075 + 915 + 450, true, true},
        {"frmZELMain", true, true, false, P::Maximised},
        // its design's 3615 twips, or as wide as its five columns need at the program's font
        {"frmZELInteressi", false, false, false, P::CentredOnScreen},
        {"frmZELElaborazioneStampa", false, false, true, P::Any, 5665, 1485, true, true},
        {"frmZELPianoAmmortamento", false, true, false, P::Any},
    };
    checkAll(openers, table);
    support::Ambiente().DB_ChiudiConto();
    env.openAccount();
}

TEST_F(WindowFrames, EveryBankSideWindowHasItsDesignedFrame) { bankSide(); }
TEST_F(WindowFrames, EveryMortgageSideWindowHasItsDesignedFrame) { mortgageSide(); }
TEST_F(WindowFrames, EveryBankSideWindowReopensAtTheSizeItWasClosedWith) { reopened(false); }
TEST_F(WindowFrames, EveryMortgageSideWindowReopensAtTheSizeItWasClosedWith) { reopened(true); }

}  // namespace
