// Every window and dialog of the program on a 1024x768 screen (the tests' screen): the window with its frame
// on the screen (a working window inside the main window's area), no two controls shown
// side by side overlapping or running out of their frame, and every caption whole in the
// font in use.

#include "app/wiring.h"
#include "common/main_window_fixture.h"
#include "common/modal.h"
#include "common/mortgage_file.h"
#include "common/window_openers.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/report_preview.h"
#include "shell/modVORComune.h"
#include "shell/mortgage_windows.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_form.h"
#include "support/ambiente.h"
#include "teg_ui/frmVORAnalisiTEGTrimestrale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr QSize kScreen(1024, 768);
// What the window manager (openbox) adds around a top-level window: its border, title
// bar and bottom handle.
constexpr QMargins kFrame(1, 20, 1, 5);
// Beside the title in the window manager's bar: the window's icon and up to three buttons.
constexpr int kTitleBarExtras = 4 * kFrame.top();

QString nameOf(const QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    QString name = !w->objectName().isEmpty() ? w->objectName() : QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty()) name += QStringLiteral(" \"%1\"").arg(text.left(30));
    return name;
}

// A widget that lays its own children out as one of the program's panels: plain widgets,
// frames, group boxes and the windows themselves. The insides of Qt's composite controls
// (views, combo boxes, spin boxes, tab bars) are Qt's business.
bool isPanel(const QWidget* w) {
    if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w->parentWidget())) return true;
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QLabel*>(w) || qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QTabWidget*>(w))
        return false;
    // The first of Qt's own classes the widget's class derives from.
    const QMetaObject* m = w->metaObject();
    while (m && !QByteArray(m->className()).startsWith('Q')) m = m->superClass();
    if (!m) return false;
    const QByteArray base(m->className());
    return base == "QWidget" || base == "QFrame" || base == "QGroupBox" || base == "QDialog" || base == "QMainWindow";
}

// Whether the caption of a control reads whole; an empty string when it does.
QString cutCaption(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("&(?!&)"))); };
    auto cut = [&](const QString& text, int need, int have) {
        return need > have ? QStringLiteral("\"%1\" %2 < %3").arg(text).arg(have).arg(need) : QString();
    };
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int need = 0;
        for (const QString& line : bare(b->text()).split(u'\n')) need = std::max(need, fm.horizontalAdvance(line));
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        const QString wide = cut(b->text(), need, inside.width());
        return !wide.isEmpty() ? wide : cut(b->text(), fm.height() * int(b->text().count(u'\n') + 1), inside.height() + 4);
    }
    if (auto* b = qobject_cast<const QToolButton*>(w)) {
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (!b->icon().isNull() && b->toolButtonStyle() == Qt::ToolButtonFollowStyle))
            return {};
        // A caption broken on lines needs its widest line.
        int need = 0;
        for (const QString& line : bare(b->text()).split(u'\n')) need = std::max(need, fm.horizontalAdvance(line) + 4);
        if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) need += b->iconSize().width() + 4;
        return cut(b->text(), need, b->width());
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return {};
        const QSize hint = b->sizeHint();
        const QString wide = cut(b->text(), hint.width(), b->width());
        return !wide.isEmpty() ? wide : cut(b->text(), fm.height(), b->height());
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().trimmed().isEmpty()) return {};
        if (l->wordWrap()) return cut(l->text(), l->heightForWidth(l->width()), l->height());
        // The text's lines within the label's contents, its margin and indent aside: with no
        // indent set, a label with a frame (a style sheet's border makes one) indents its
        // text by half an x on the side it is aligned to.
        const bool toSide = l->alignment() & (Qt::AlignLeft | Qt::AlignRight);
        const int indent = !toSide ? 0
                           : l->indent() >= 0 ? l->indent()
                           : l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
        const int inner = l->contentsRect().width() - 2 * l->margin() - indent;
        int need = l->sizeHint().width() - (l->width() - inner);
        if (l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text())) {
            need = 0;
            for (const QString& line : l->text().split(u'\n')) need = std::max(need, fm.horizontalAdvance(bare(line)));
        }
        const QString wide = cut(l->text(), need, inner);
        const int lines = int(l->text().count(u'\n')) + 1;
        return !wide.isEmpty() ? wide : cut(l->text(), fm.height() * lines, l->contentsRect().height() + 2);
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return {};
        return cut(g->title(), fm.horizontalAdvance(bare(g->title())) + (g->isCheckable() ? 24 : 8), g->width());
    }
    if (auto* p = qobject_cast<const datepicker::DTPicker*>(w)) {
        const QLineEdit* e = p->lineEdit();
        const QMargins m = e->textMargins();
        return cut(e->text(), fm.horizontalAdvance(e->text()) + 4, e->contentsRect().width() - m.left() - m.right());
    }
    if (auto* g = qobject_cast<const grid::DataGrid*>(w)) {
        // A heading row that wraps holds a caption on as many lines as its height gives it.
        const QHeaderView* h = g->horizontalHeader();
        const QFontMetrics hfm(h->font());
        // n lines take one line's height and n - 1 line spacings (less than the height in a
        // face with a negative leading, as Tahoma).
        const auto height = [&](int n) { return hfm.height() + (n - 1) * hfm.lineSpacing(); };
        int lines = 1;
        if (h->defaultAlignment() & Qt::TextWordWrap)
            while (height(lines + 1) <= h->height()) ++lines;
        auto need = [&](int c) {
            const int hint = h->sectionSizeHint(c);
            const QString caption = g->column(c).caption;
            const int one = hfm.horizontalAdvance(caption);
            if (lines <= 1 || one <= 0) return hint;
            int lo = 1, hi = one;  // the narrowest text width holding it on those lines, no word cut
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                const QRect r = hfm.boundingRect(QRect(0, 0, mid, 1 << 20), Qt::TextWordWrap, caption);
                if (r.width() <= mid && r.height() <= height(lines)) hi = mid;
                else lo = mid + 1;
            }
            return lo + std::max(0, hint - one);
        };
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->column(c).visible && !g->isColumnHidden(c) && g->columnWidth(c) < need(c))
                out << QStringLiteral("heading \"%1\" %2 < %3").arg(g->column(c).caption).arg(g->columnWidth(c)).arg(need(c));
        return out.join(QStringLiteral(", "));
    }
    return {};
}

// A label standing on a frame's top edge as its caption covers only the frame's line.
bool captionOnEdge(const QWidget* label, const QWidget* frame) {
    if (!qobject_cast<const QLabel*>(label) || !qobject_cast<const QGroupBox*>(frame)) return false;
    const QRect l = label->geometry(), f = frame->geometry();
    return l.top() < f.top() && l.bottom() > f.top() && l.left() >= f.left() && l.right() <= f.right();
}

// The faults of a panel's children, and of theirs.
void panelFaults(const QWidget* panel, QStringList& out) {
    QList<const QWidget*> shown;
    for (QObject* o : panel->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() || qobject_cast<QMdiSubWindow*>(w)) continue;
        if (w->inherits("QSizeGrip") || w->inherits("QRubberBand") || w->inherits("QFocusFrame")) continue;
        shown << w;
    }
    const QRect area = panel->rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (!area.contains(a->geometry()))
            out << QStringLiteral("%1 runs out of %2 (%3,%4 %5x%6 in %7x%8)")
                       .arg(nameOf(a), nameOf(panel))
                       .arg(a->x()).arg(a->y()).arg(a->width()).arg(a->height()).arg(area.width()).arg(area.height());
        for (int j = i + 1; j < shown.size(); ++j) {
            // Two controls sharing one border line, as a design may place them, hide nothing.
            const QRect both = a->geometry().intersected(shown[j]->geometry());
            if (both.width() > 1 && both.height() > 1 && !captionOnEdge(a, shown[j]) && !captionOnEdge(shown[j], a))
                out << QStringLiteral("%1 overlaps %2").arg(nameOf(a), nameOf(shown[j]));
        }
        const QString caption = cutCaption(a);
        if (!caption.isEmpty()) out << QStringLiteral("%1 cut: %2").arg(nameOf(a), caption);
        if (isPanel(a)) panelFaults(a, out);
        if (auto* scroll = qobject_cast<const QScrollArea*>(a); scroll && scroll->widget()) panelFaults(scroll->widget(), out);
        if (auto* stack = qobject_cast<const QStackedWidget*>(a); stack && stack->currentWidget())
            panelFaults(stack->currentWidget(), out);
        if (auto* tabs = qobject_cast<const QTabWidget*>(a); tabs && tabs->currentWidget())
            panelFaults(tabs->currentWidget(), out);
    }
}

// The smallest size a window's layout lets it take.
QSize leastSize(const QWidget* window) {
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

// Every fault of a window as it is shown: its frame off the screen (or, for a working
// window, out of the main window's area), then its controls'.
QStringList faults(QWidget* window) {
    QStringList out;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        if (!area.contains(sub->geometry()))
            out << QStringLiteral("frame %1,%2 %3x%4 out of the area %5x%6")
                       .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height());
    } else {
        // Where the frame starts, as large as the window manager's frame; a maximised
        // window is the window manager's to fit. The report preview fills the screen by the
        // frame the platform reports around the windows framed already.
        const QMargins frame = qobject_cast<const report::ReportPreview*>(window) ? shell::frameMarginsOf(window) : kFrame;
        const QRect outer = window->isMaximized()
                                ? window->frameGeometry()
                                : QRect(window->frameGeometry().topLeft(), window->size().grownBy(frame));
        if (!QRect(QPoint(0, 0), kScreen).contains(outer))
            out << QStringLiteral("frame %1,%2 %3x%4 off the screen")
                       .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
        // The window manager draws the title in a bold face and cuts what its bar cannot
        // hold: a window the user cannot widen shows it whole.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
        const bool fixed = window->minimumSize() == window->maximumSize();
        if (fixed && !window->isMaximized() && outer.width() < title)
            out << QStringLiteral("title \"%1\" cut: %2 < %3").arg(window->windowTitle()).arg(outer.width()).arg(title);
        // The window manager maximises no window below its minimum size: one wider than
        // the screen runs past its right edge whatever its frame.
        const QSize least = leastSize(window);
        if (window->isMaximized() && (least.width() > kScreen.width() || least.height() > kScreen.height() - kFrame.top()))
            out << QStringLiteral("maximised at least %1x%2").arg(least.width()).arg(least.height());
    }
    if (!window->isVisible()) return out << QStringLiteral("not shown");
    panelFaults(window, out);
    const QString caption = cutCaption(window);
    if (!caption.isEmpty()) out << caption;
    return out;
}

using Case = fixture::WindowOpener;

class ScreenFit : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
        // Each window of its own framed as the window manager frames it: what its design
        // gives as its outer size holds its controls inside that frame.
        m_assumedFrame = shell::assumeFrameMargins(kFrame);
        app::wireSubsystems();
        f.addMovement({.booked = fixture::d(2009, 1, 10), .euro = 1000});
        f.addMovement({.booked = fixture::d(2009, 2, 10), .euro = 300, .segno = "A"});
        f.addMovement({.booked = fixture::d(2009, 5, 10), .euro = 500});
        namespace C = schema::VOR_CMS;
        f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, fixture::d(2000, 1, 1)}, {C::CMS_PCMS1, 1.0}, {C::CMS_VELimite1, 0.0}});
        env.openAccount();
        modVORMain::SharedState& s = modVORMain::shared();
        s.sCartellaDati = f.folder();
        s.sNomeDB = QStringLiteral("CONTO");
        s.sEstensioneDB = QStringLiteral("MDB");
        support::Ambiente().setValutaLire(false);
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.data() && top->isVisible()) delete top;
        env.closeAccount();
        shell::assumeFrameMargins(m_assumedFrame);
    }
    QMargins m_assumedFrame;
    // The main window maximised on the screen.
    frmVORMain* mainWindow() {
        if (!main) {
            makeMain();
            main->setGeometry(QRect(QPoint(0, 0), kScreen).marginsRemoved(kFrame));
            QApplication::processEvents();
        }
        return main;
    }
    // Checks the window `open` makes, then closes it.
    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // A tool of the services may have closed the database the windows read.
        if (!support::Ambiente().ConnConto()) {
            ASSERT_EQ(support::Ambiente().DB_ApriConto(database), 0);
        }
        // A dialog the window opens on its own at its opening is checked too, then closed.
        QPointer<QWidget> w;
        fixture::ModalCloser modal(
            [&](const QWidget& dialog) {
                return &dialog == w.data() || QLatin1String(dialog.metaObject()->className()) == QLatin1String(c.name);
            },
            [&](QWidget& dialog) {
                const QStringList found = faults(&dialog);
                EXPECT_TRUE(found.isEmpty()) << c.name << ", " << dialog.metaObject()->className() << ":\n  "
                                             << found.join(QStringLiteral("\n  ")).toStdString();
            });
        mainWindow();
        w = c.open(mainWindow());
        ASSERT_TRUE(w) << c.name << " not opened";
        if (!w->isVisible()) w->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        modal.stop();
        ASSERT_TRUE(w) << c.name << " closed at its opening"
                       << (prompt.messages().empty() ? std::string() : ": " + prompt.messages().back().text.toStdString());
        const QStringList found = faults(w);
        EXPECT_TRUE(found.isEmpty()) << c.name << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
        mainStaysOnTheScreen(w);
        ++checked;
        if (!w) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            prompt.queueAnswer(prompt::No);
            sub->close();
        } else {
            w->close();
        }
        QApplication::processEvents();
        delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A working window maximised in the main window: the main window, which must hold the
    // window's minimum size, still fits the screen with its frame.
    void mainStaysOnTheScreen(QWidget* w) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (!sub) return;
        sub->showMaximized();
        QApplication::processEvents();
        const QSize least = leastSize(main).grownBy(kFrame);
        const QSize outer = main->size().grownBy(kFrame);
        EXPECT_TRUE(least.width() <= kScreen.width() && least.height() <= kScreen.height() &&
                    outer.width() <= kScreen.width() && outer.height() <= kScreen.height())
            << "main window with it maximised: at least " << least.width() << "x" << least.height() << ", now "
            << outer.width() << "x" << outer.height();
    }

    int checked = 0;
    QString database = QStringLiteral("CONTO.MDB");
};

// The registered windows: the working windows as the main window opens them, the others
// as their opener shows them (a modal one shown here without its own loop).
TEST_F(ScreenFit, EveryRegisteredWindowFitsA1024By768Screen) {
    const QStringList keys = shell::registeredWindowKeys();
    ASSERT_GT(keys.size(), 25);
    int tried = 0;
    for (const QString& key : keys) {
        if (key == QLatin1String(shell::windowKey::UPDATER)) continue;  // a program of its own
        if (key.startsWith(QLatin1String("ZEL_")) || key == QLatin1String(shell::windowKey::CREADBM)) continue;
        ++tried;
        const QByteArray name = key.toUtf8();
        check({name.constData(), [key](QWidget* m) -> QWidget* {
                   auto* main = static_cast<frmVORMain*>(m);
                   if (shell::isWorkingWindowKey(key)) return main->openWorkingWindow(key);
                   return shell::createWindow(key, main);
               }});
    }
    EXPECT_EQ(checked, tried);
}

// The ledger opens maximised: every other working window that can be maximised comes
// maximised over it too, and each must fit the area as it does on its own, title and
// all, with nothing of the ledger showing above it.
TEST_F(ScreenFit, EveryWorkingWindowOverTheMaximisedLedgerFitsTheArea) {
    frmVORMain* m = mainWindow();
    QMdiArea* mdi = m->findChild<QMdiArea*>();
    ASSERT_TRUE(mdi);
    for (const shell::WorkingWindowEntry& entry : shell::workingWindows()) {
        const QString key = QLatin1String(entry.key);
        if (key == QLatin1String(shell::windowKey::MOVI_CONTO)) continue;
        SCOPED_TRACE(entry.key);
        prompt.clear();
        QPointer<QWidget> ledger = m->openWorkingWindow(QLatin1String(shell::windowKey::MOVI_CONTO));
        ASSERT_TRUE(ledger);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        auto* ledgerSub = qobject_cast<QMdiSubWindow*>(ledger->parentWidget());
        ASSERT_TRUE(ledgerSub && ledgerSub->isMaximized());
        // A dialog the window opens on its own at its opening is closed.
        fixture::ModalCloser modal;
        QPointer<QWidget> w = m->openWorkingWindow(key);
        ASSERT_TRUE(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        modal.stop();
        ASSERT_TRUE(w);
        const QRect area = mdi->viewport()->rect();
        // A window without a maximise button may keep its own frame over the maximised
        // ledger; every other one comes maximised, at the area's corner (a window of
        // fixed size keeps its own size there). Each in front.
        if (sub->windowFlags() & Qt::WindowMaximizeButtonHint) {
            EXPECT_TRUE(sub->isMaximized());
        }
        if (sub->isMaximized()) {
            EXPECT_EQ(sub->geometry(), area);
            // and the window itself fills its maximised frame, not its design size
            EXPECT_EQ(w->geometry(), sub->contentsRect()) << w->width() << "x" << w->height() << " in "
                                                            << sub->width() << "x" << sub->height();
        }
        EXPECT_EQ(mdi->subWindowList(QMdiArea::StackingOrder).last(), sub);
        EXPECT_EQ(mdi->activeSubWindow(), sub);
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->width() << "x" << sub->height() << " in " << area.width()
                                                    << "x" << area.height();
        // The ledger behind stays within the area, maximised behind a window that is not;
        // once the window closes, the ledger it was opened over is the active one again,
        // maximised as it was.
        EXPECT_TRUE(area.contains(ledgerSub->geometry()))
            << "ledger " << ledgerSub->x() << "," << ledgerSub->y() << " " << ledgerSub->width() << "x"
            << ledgerSub->height() << " in " << area.width() << "x" << area.height();
        if (!sub->isMaximized()) {
            EXPECT_TRUE(ledgerSub->isMaximized());
            EXPECT_EQ(ledgerSub->geometry(), area);
        }
        if (auto* form = qobject_cast<shell::WorkingForm*>(w.data())) form->setModified(false);
        prompt.queueAnswer(prompt::No);
        sub->close();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        if (ledger) {
            EXPECT_EQ(mdi->activeSubWindow(), ledgerSub);
            EXPECT_TRUE(ledgerSub->isMaximized());
        }
        for (QMdiSubWindow* s : mdi->subWindowList()) {
            if (auto* form = qobject_cast<shell::WorkingForm*>(s->widget())) form->setModified(false);
            prompt.queueAnswer(prompt::No);
            s->close();
        }
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The windows a window opens, made as their opener makes them, with empty inputs.
TEST_F(ScreenFit, EveryDialogOfTheBankSideFitsA1024By768Screen) {
    fixture::DialogInputs inputs(f.folder());
    for (const Case& c : fixture::bankSideDialogs(inputs)) check(c);
}

// The mortgage side's windows over a mortgage with its plan's parameters.
TEST_F(ScreenFit, EveryWindowOfTheMortgageSideFitsA1024By768Screen) {
    env.closeAccount();
    schema::createDatabase(QDir(f.folder()).filePath(QStringLiteral("ZEL_PROVA.MDB")), schema::DatabaseKind::Mortgage);
    database = QStringLiteral("ZEL_PROVA.MDB");
    ASSERT_EQ(support::Ambiente().DB_ApriConto(database), 0);
    {
        fixture::saveOneYearMortgage(*support::Ambiente().ConnConto());
        // A plan of three instalments, for the windows that show it.
        for (const auto& [rata, due] : {std::pair{1, "2005-01-31"}, {2, "2005-02-28"}, {3, "2005-03-31"}})
            support::Ambiente().ConnConto()->exec(
                QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                               "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato) VALUES (?, ?, 5, 1936270, 1000, 1897544.6, 980, 0)"),
                {rata, QString::fromLatin1(due)});
    }
    std::vector<Case> cases;
    std::vector<QByteArray> names;
    for (const QString& key : shell::registeredWindowKeys())
        if (key.startsWith(QLatin1String("ZEL_")) || key == QLatin1String(shell::windowKey::CREADBM)) names.push_back(key.toUtf8());
    for (const QByteArray& name : names)
        cases.push_back({name.constData(), [key = QString::fromUtf8(name)](QWidget* m) { return shell::createWindow(key, m); }});
    const std::vector<Case> dialogs = fixture::mortgageSideDialogs();
    cases.insert(cases.end(), dialogs.begin(), dialogs.end());
    for (const Case& c : cases) check(c);
    EXPECT_GE(checked, 11);
    support::Ambiente().DB_ChiudiConto();
    env.openAccount();
}

}  // namespace

// The band's small type turns into more pixels on a display of higher density: the
// band keeps its designed places rather than widening the maximised window past the screen.
TEST_F(ScreenFit, QuarterlyAnalysisFitsTheScreenWhateverItsBandsType) {
    tegui::TegSideRequest request;
    request.contabileDal = request.valutaDal = vb::Date::fromYmd(2009, 1, 1);
    request.contabileAl = request.valutaAl = vb::Date::fromYmd(2009, 12, 31);
    mainWindow();
    std::unique_ptr<frmVORAnalisiTEGTrimestrale> w(new frmVORAnalisiTEGTrimestrale(request, main));
    QWidget* band = nullptr;  // the frame that holds the commands
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("&Calcola")) band = b->parentWidget();
    ASSERT_TRUE(band);
    QFont f = band->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);  // as 7.5 points at about 115 dots an inch
    band->setFont(f);
    for (auto* c : band->findChildren<QWidget*>()) c->setFont(f);  // the style sheet keeps the fonts from passing down
    w->showMaximized();
    QApplication::processEvents();
    EXPECT_LE(leastSize(w.get()).width(), kScreen.width());
    EXPECT_LE(w->frameGeometry().width(), kScreen.width());
}

// The TEG analysis opens at its design size in the work area: the window's inside holds
// its main frame whole, so neither scroll bar shows.
TEST_F(ScreenFit, TegAnalysisHoldsItsMainFrameWithoutScrollBars) {
    QPointer<QWidget> w = mainWindow()->openWorkingWindow(QLatin1String(shell::windowKey::COMPUTEDC));
    ASSERT_TRUE(w);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    ASSERT_FALSE(sub->isMaximized());
    const QSize design(modVORComune::toPixels(12975), modVORComune::toPixels(7425));
    QScrollArea* scroll = nullptr;
    for (auto* s : w->findChildren<QScrollArea*>())
        if (s->widget() && s->widget()->size() == design) scroll = s;
    ASSERT_TRUE(scroll);
    const QSize room = scroll->viewport()->size();
    EXPECT_TRUE(room.width() >= design.width() && room.height() >= design.height())
        << room.width() << "x" << room.height() << " in a frame of " << sub->width() << "x" << sub->height();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    const QRect area = mainWindow()->findChild<QMdiArea*>()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry()));
    if (auto* form = qobject_cast<shell::WorkingForm*>(w.data())) form->setModified(false);
    prompt.queueAnswer(prompt::No);
    sub->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
