// The two windows behind a TEG analysis' figures: the numbers detail (averages, marked
// totals, effect of the value days) and the day rows of a recalculation.

#include "platform/grid.h"
#include "shell/window_frame.h"
#include "teg/day_rows.h"
#include "teg_ui/frmVORAnalisiTEGDebug.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"
#include "shell/modVORComune.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

namespace G = teg::G;

// Days of 2005 from 01/01, the given ones marked as closing a capitalisation period, then
// the totals row when asked (the numbers pass marks it too).
wa::WorkArea dayRows(int days, std::vector<int> marked, bool totals) {
    teg::GiorniTEG rows;
    for (int i = 0; i < days; ++i) {
        teg::GiornoTEG r;
        r.date = vb::Date::fromYmd(2005, 1, 1) + i;
        r[G::XXX_PInteresseD] = 9.125;
        r[G::XXX_PInteresseC] = 0.5;
        r[G::XXX_VESaldi] = -1000 - i;
        r[G::XXX_VLSaldi] = (-1000 - i) * 1936.27;
        if (std::find(marked.begin(), marked.end(), i) != marked.end()) {
            r[G::XXX_Capitalizzazione] = 1;
            r.veInteressiCap = QStringLiteral("12,34");
            r.vlInteressiCap = QStringLiteral("23.893");
        }
        rows.push_back(r);
    }
    if (totals) {
        teg::GiornoTEG t;
        t.isTotal = true;
        t[G::XXX_Capitalizzazione] = 1;
        rows.push_back(t);
    }
    wa::WorkArea area = teg::WorkAreaGiorniTEG();
    teg::writeGiorniTEG(rows, area);
    return area;
}

// The visible headings, one line each.
QStringList headings(const grid::DataGrid& g) {
    QStringList out;
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).visible) out << QString(g.column(c).caption).replace(u'\n', u' ');
    return out;
}

TEST(AnalisiTEGDebug, ColumnsOfTheCurrencyAndCapitalisedInterestFromTwoMarks) {
    struct Case {
        const char* what;
        std::vector<int> marked;
        bool totals;
        bool lire;
        bool capitalised;
    };
    const Case cases[] = {
        {"no mark, no totals", {}, false, false, false},
        {"one mark, no totals", {10}, false, false, false},
        {"only the totals row", {}, true, false, false},
        {"one mark and the totals row", {10}, true, false, true},
        {"two marks, Lire", {10, 20}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmVORAnalisiTEGDebug w;
        w.Titolo = QStringLiteral("Interessi Anatocistici");
        w.bValuta = c.lire;
        w.setRows(dayRows(31, c.marked, c.totals));
        EXPECT_EQ(w.windowTitle(), "Dettaglio Calcolo Interessi Anatocistici");
        const QString m = c.lire ? "£" : "€";
        QStringList expected = {"C", "Data Valuta"};
        if (c.capitalised) expected << "Interessi Capitalizzati ";
        expected << "Saldo " << "Giorni Valuta" << "Numeri Debitori " << "Numeri Creditori" << "Tassi Debitori"
                 << "Tassi Creditori" << "Interessi a Debito " + m << "Interessi a Credito " + m
                 << (c.lire ? "Ritenuta Fiscale  £" : "Ritenuta Fiscale €") << "Saldo Numeri " + m;
        EXPECT_EQ(headings(*w.TDBGrid1), expected);
        // The amounts in the currency's own column.
        const int saldo = c.lire ? 8 : 9;
        EXPECT_TRUE(w.TDBGrid1->column(saldo).visible);
        EXPECT_EQ(w.TDBGrid1->column(saldo).field, G::name(c.lire ? G::XXX_VLSaldi : G::XXX_VESaldi));
        // Opened on the last row; rates with four decimals whatever the currency.
        const int last = w.TDBGrid1->workArea()->recordCount() - 1;
        EXPECT_EQ(w.TDBGrid1->currentRow(), last);
        if (!c.totals) {
            EXPECT_EQ(w.TDBGrid1->text(15), "9,1250");
            EXPECT_EQ(w.TDBGrid1->text(16), "0,5000");
            EXPECT_EQ(w.TDBGrid1->text(1), "31/01/2005");
        }
    }
}

// At the design's size, the grid fills the window from its corner, also after a resize.
TEST(AnalisiTEGDebug, TheGridFillsTheWindow) {
    frmVORAnalisiTEGDebug w;
    w.setRows(dayRows(3, {}, false));
    w.show();
    EXPECT_EQ(w.size(), QSize(modVORComune::toPixels(10350), modVORComune::toPixels(5595)));
    for (const QSize size : {w.size(), QSize(500, 300)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.TDBGrid1->geometry(), w.rect());
    }
}

// Fields of one block of the numbers detail (block 1: movements without competences, by
// booking date), the other blocks left at 0.
struct Block1 {
    double debitL = 0, creditL = 0, debitE = 0, creditE = 0;
    long daysD = 0, daysC = 0;
};

TEST(AnalisiTEGDettagli, TotalsMarkedAndAveragesShownByTheirRules) {
    struct Case {
        const char* what;
        bool lire;
        Block1 in;
        const char* totale;
        bool green;
        const char* debitAverage;  // "0" when the days leave it unset
        const char* creditAverage;
        const char* balanceAverage;
    };
    const Case cases[] = {
        {"equal numbers", false, {0, 0, 500, 500, 10, 10}, "0,00", false, "50,00", "50,00", "0,00"},
        {"Euro: 0.30 more credit", false, {0, 0, 100, 100.30, 10, 0}, "0,30", true, "10,00", "0", "0,03"},
        {"Lire: 0.3 rounds to nothing", true, {100, 100.3, 0, 0, 10, 0}, "0", false, "10", "0", "0"},
        {"no days at all", false, {0, 0, 100, 0, 0, 0}, "100,00", false, "0", "0", "0"},
        {"a negative credit average keeps its sign", false, {0, 0, 0, -40, 0, 4}, "40,00", false, "0", "-10,00",
         "10,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmVORAnalisiTEGDettagli w;
        w.bValuta = c.lire;
        w.VALFormat = c.lire ? "#,##0" : "#,##0.00";
        w.TABFormat = "##0.000";
        w.tNumeriDLDC = c.in.debitL, w.tNumeriCLDC = c.in.creditL;
        w.tNumeriDEDC = c.in.debitE, w.tNumeriCEDC = c.in.creditE;
        w.tGiorniDDC = c.in.daysD, w.tGiorniCDC = c.in.daysC;
        w.show();  // fills itself on activation; its size stays its panels'
        QApplication::processEvents();
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        w.Form_Activate();
        const frmVORAnalisiTEGDettagli::Block& b = w.blocks[0];
        EXPECT_EQ(b.numeri[2]->text(), c.totale);
        for (const QLineEdit* box : {b.numeri[2], b.medio[2]})
            EXPECT_TRUE(box->styleSheet().contains(c.green ? "#00FF00" : "#FF8080", Qt::CaseInsensitive));
        EXPECT_EQ(b.medio[0]->text(), c.debitAverage);
        EXPECT_EQ(b.medio[1]->text(), c.creditAverage);
        EXPECT_EQ(b.medio[2]->text(), c.balanceAverage);
        EXPECT_EQ(b.giorni[2]->text(), QString::number(c.in.daysD + c.in.daysC));
        // Filling again (back from another window) gives the same texts.
        const QString before = b.numeri[2]->text() + b.medio[2]->text();
        w.Form_Activate();
        EXPECT_EQ(b.numeri[2]->text() + b.medio[2]->text(), before);
    }
}

// A fixed frame without minimise and maximise, its two frames and button at the design's
// twips, centred on the screen rather than over its opener.
TEST(AnalisiTEGDettagli, FixedFrameCentredOnTheScreen) {
    using modVORComune::toPixels;
    QWidget opener;
    opener.setGeometry(0, 0, 200, 100);
    opener.show();
    frmVORAnalisiTEGDettagli w(&opener);
    w.show();
    QApplication::processEvents();  // fixed once shown
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // its frames and button, title bar and borders included
    EXPECT_EQ(shell::outerSize(&w), QSize(toPixels(5295 + 5295 + 100), toPixels(4995 + 765 + 450)));
    EXPECT_GE(w.width(), toPixels(5310 + 5295));
    EXPECT_GE(w.height(), toPixels(5010 + 765));
    const QRect screen = w.screen()->geometry();
    // centred by its outer frame
    EXPECT_EQ(w.pos(), modVORComune::centredPosition(shell::outerSize(&w) * modVORComune::TwipsPerPixel,
                                                     screen.size() * modVORComune::TwipsPerPixel,
                                                     screen.topLeft() * modVORComune::TwipsPerPixel, false) /
                           modVORComune::TwipsPerPixel);
    const QList<QGroupBox*> frames = w.findChildren<QGroupBox*>();
    ASSERT_EQ(frames.size(), 2);
    for (const QGroupBox* f : frames) {
        EXPECT_EQ(f->size(), QSize(toPixels(5295), toPixels(4995)));
        EXPECT_EQ(f->y(), 0);
    }
    EXPECT_EQ(std::abs(frames[0]->x() - frames[1]->x()), toPixels(5310));
    EXPECT_EQ(w.cmdGrafici->geometry(), QRect(toPixels(8820), toPixels(5010), toPixels(1755), toPixels(765)));
    // Every box lies inside its frame.
    for (const QGroupBox* f : frames)
        for (const QLineEdit* e : f->findChildren<QLineEdit*>()) EXPECT_TRUE(f->rect().contains(e->geometry()));
}

TEST(AnalisiTEGDettagli, EffectOfTheValueDaysInPercent) {
    struct Case {
        const char* what;
        double bookingDebit, valueDebit;
        const char* mask;
        const char* shown;
    };
    const Case cases[] = {
        {"value dates lower: negative, with its sign", 1000, 900, "##0.000", "-10,000"},
        {"rounded to 3 decimals before a longer mask", 3000, 3001, "##0.00000", "0,03300"},
        {"no debit numbers by booking date", 0, 5000, "##0.000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmVORAnalisiTEGDettagli w;
        w.VALFormat = "#,##0.00";
        w.TABFormat = QString::fromLatin1(c.mask);
        // Movements without competences (right panel) and all movements (left panel) alike.
        w.tNumeriDEDC = w.tTMNumeriDEDC = c.bookingDebit;
        w.tNumeriDEDV = w.tNumeriDEBDV = c.valueDebit;
        w.Form_Activate();
        EXPECT_EQ(w.txtRDebitoAIN->text(), c.shown);
        EXPECT_EQ(w.txtRDebitoTutti->text(), c.shown);
        EXPECT_EQ(w.txtRCreditoAIN->text(), "0");
    }
}

}  // namespace
