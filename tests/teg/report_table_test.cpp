// The rows of the TEG annexes in VOR_AnalisiTEG: the two writers, and the fillers of
// each section from a run's results.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "teg/report_table.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

// Reads a section back as one text per row, columns joined by "|", in insertion order through
// ATG_ID. The section number is not selected, so expected strings start at ATG_Giorni.
QStringList sezione(db::Connection& conto, int s) {
    return fixture::queryRows(conto, QStringLiteral("SELECT ATG_Giorni, ATG_Descrizione, ATG_DataValuta, "
                                                    "ATG_DataOperazione, ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, "
                                                    "ATG_VNumeriC, ATG_VNumeriS, ATG_VInteresseC, ATG_VInteresseD, "
                                                    "ATG_PInteresseC, ATG_PInteresseD FROM VOR_AnalisiTEG "
                                                    "WHERE ATG_Sezione = %1 ORDER BY ATG_ID")
                                         .arg(s));
}

// A day row whose Lire fields are its Euro fields times 1000, to tell them apart.
teg::GiornoTEG giorno(vb::Date date, double saldo, int giorni) {
    namespace G = teg::G;
    teg::GiornoTEG g;
    g.date = date;
    // Two days apart, so swapped date columns would show.
    g.dataOperazione = date + 2;
    g[G::XXX_Giorni] = giorni;
    const std::pair<int, double> euro[] = {{G::XXX_VETotali, 10},  {G::XXX_VESaldi, saldo}, {G::XXX_VENumeriD, 3},
                                           {G::XXX_VENumeriC, 4},  {G::XXX_VENumeriS, 5},   {G::XXX_VETotaliC, 6},
                                           {G::XXX_VETotaliD, 7}};
    for (const auto& [field, value] : euro) {
        g[field] = value;
        // The Lire field sits one index below its Euro field, so field - 1 reaches it: the Euro
        // total of 10 goes with 10000 Lire. Reordering those constants would break this helper.
        g[field - 1] = value * 1000;
    }
    // The rates have no Lire twin. Neither value is exact in binary, so storage in single
    // precision becomes visible as 0,100000001490116.
    g[G::XXX_PInteresseC] = 0.1;
    g[G::XXX_PInteresseD] = 12.3;
    return g;
}

// A closing row as a pass appends it.
teg::GiornoTEG totali() {
    teg::GiornoTEG g = giorno(vb::Date(), 99, 0);
    g.isTotal = true;
    return g;
}

class ReportTable : public ::testing::Test {
protected:
    db::Connection& conto() { return f.conto(); }
    // Writes rows that differ in numero alone and drops the returned error code, so a failed fill
    // shows up only in what is read back later.
    void fill(int s, std::initializer_list<int> numeri) {
        std::vector<teg::RigaTEG> righe;
        for (int n : numeri) righe.push_back({.numero = n, .descrizione = QStringLiteral("riga")});
        teg::scriviSezione(conto(), s, righe, p);
    }
    bool salva(int s, const teg::GiorniTEG& rows, bool lire = false) {
        return teg::TER_StampaSalva(conto(), s, rows, lire, engine::noProgress(), p);
    }
    fixture::AccountFixture f;
    prompt::ScriptedPrompt p;
};

}  // namespace

TEST_F(ReportTable, DayRowsInTheCurrencyAskedWithoutTheTotalsRow) {
    struct Case {
        bool lire;
        const char* first;
    };
    const Case cases[] = {
        {false, "3| |01/03/2005|03/03/2005|10|-250,5|3|4|5|6|7|0,100000001490116|12,3000001907349"},
        {true, "3| |01/03/2005|03/03/2005|10000|-250500|3000|4000|5000|6000|7000|0,100000001490116|12,3000001907349"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lire ? "Lire" : "Euro");
        teg::GiornoTEG senzaMovimenti = giorno(d(2005, 3, 4), 0, 1);
        // A day without an operation date comes back with that column empty, whereas a labelled
        // row without a second date gets 30/12/1899.
        senzaMovimenti.dataOperazione.reset();
        const teg::GiorniTEG rows = {giorno(d(2005, 3, 1), -250.5, 3), senzaMovimenti, totali()};
        EXPECT_TRUE(salva(70, rows, c.lire));
        const QStringList got = sezione(conto(), 70);
        ASSERT_EQ(got.size(), 2) << "the totals row is never copied";
        EXPECT_EQ(got[0], c.first) << "rates stored as single precision";
        EXPECT_TRUE(got[1].startsWith(QStringLiteral("1| |04/03/2005||"))) << got[1].toStdString();
    }
}

TEST_F(ReportTable, ASecondFillReplacesTheSectionOnly) {
    // The other sections are filled first, so a delete reaching beyond section 70 would show in
    // their counts.
    fill(80, {1, 2});
    fill(90, {1, 2, 3});
    ASSERT_TRUE(salva(70, {giorno(d(2005, 1, 1), 1, 1), giorno(d(2005, 1, 2), 1, 1)}));
    // One day row takes the place of two; a fill that appended would leave three.
    ASSERT_TRUE(salva(70, {giorno(d(2005, 2, 1), 1, 1)}));
    fill(90, {7});
    EXPECT_EQ(sezione(conto(), 70).size(), 1);
    EXPECT_TRUE(sezione(conto(), 70)[0].contains(QStringLiteral("01/02/2005")));
    EXPECT_EQ(sezione(conto(), 80).size(), 2);
    ASSERT_EQ(sezione(conto(), 90).size(), 1);
    EXPECT_TRUE(sezione(conto(), 90)[0].startsWith(QStringLiteral("7|")));
}

// No rows at all: false. The totals row alone is a row: copied as nothing, true.
TEST_F(ReportTable, NoDayRowsEmptyTheSection) {
    const std::pair<teg::GiorniTEG, bool> cases[] = {{{}, false}, {{totali()}, true}};
    for (const auto& [rows, result] : cases) {
        // A row goes in first in both cases, so the empty section afterwards proves that the old
        // content was deleted even though nothing replaced it.
        ASSERT_TRUE(salva(20, {giorno(d(2005, 1, 1), 1, 1)}));
        EXPECT_EQ(salva(20, rows), result);
        EXPECT_TRUE(sezione(conto(), 20).isEmpty());
    }
    // False for no rows is an ordinary result and comes without a box.
    EXPECT_TRUE(p.calls().empty());
}

TEST_F(ReportTable, LabelledRowsCarryTheZeroDateAndNoOtherColumns) {
    teg::scriviSezione(conto(), 80,
                       {{.numero = 5, .descrizione = QStringLiteral(" Ultimo Affidamento"), .data1 = d(2005, 4, 1),
                         .v1 = 20000, .v2 = 1.5, .v3 = 2.5, .v4 = 3.5}},
                       p);
    // data1 fills ATG_DataValuta, and v1 to v4 land in the four columns from ATG_VImporto to
    // ATG_VNumeriC. The five columns after them are written as 0.
    EXPECT_EQ(sezione(conto(), 80), QStringList{"5| Ultimo Affidamento|01/04/2005|30/12/1899|20000|1,5|2,5|3,5|0|0|0|0|0"});
}

namespace {

// Records the bar's moves ("still" where no event may come in), the yields, and
// whether the bar was hidden when a box came up.
struct Barra : engine::ProgressSink {
    void progress(int value, int max, const QString&) override {
        // The suffix records the yielding state at the moment of the move, so one list checks both
        // the order of events and where they were held back.
        moves << QStringLiteral("%1/%2").arg(value).arg(max) + (still > 0 ? QStringLiteral(" still") : QString());
        shown = true;
    }
    void yield() override { moves << QStringLiteral("yield"); }
    // A counter, not a flag: off adds one and on takes one away, so an unbalanced pair leaves
    // still different from 0 at the end.
    void setYielding(bool on) override { still += on ? -1 : 1; }
    void finished() override { shown = false; }
    QStringList moves;
    bool shown = false;
    int still = 0;
};

struct Osservato : prompt::ScriptedPrompt {
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        // The bar is sampled before the base class records and answers the box. Without a bar
        // attached it counts as hidden.
        barAtBox.push_back(barra && barra->shown);
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
    const Barra* barra = nullptr;
    std::vector<bool> barAtBox;
};

}  // namespace

// A refused row ends the fill at its own box and leaves the section empty, labelled or
// day rows alike: neither part of this printout nor the earlier one stays. The bar is
// hidden before the box.
TEST_F(ReportTable, AFailingRowIsBoxedAndLeavesTheSectionEmpty) {
    fill(90, {1, 2, 3});
    // The trigger refuses by value, not by position: a labelled row is hit through numero, a day
    // row through its number of days. Being TEMP, it belongs to this connection and stays until
    // dropped.
    conto().exec(QStringLiteral("CREATE TEMP TRIGGER terza BEFORE INSERT ON VOR_AnalisiTEG "
                                "WHEN NEW.ATG_Giorni = 3 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    const QString statement = QStringLiteral(
        "rifiutata\nIstruzione: INSERT INTO VOR_AnalisiTEG (ATG_Sezione, ATG_Giorni, ATG_Descrizione, ATG_DataValuta, "
        "ATG_DataOperazione, ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC, ATG_VNumeriS, ATG_VInteresseC, "
        "ATG_VInteresseD, ATG_PInteresseC, ATG_PInteresseD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Osservato box;
    Barra barra;
    box.barra = &barra;
    std::vector<teg::RigaTEG> labelled(3);
    labelled[0].numero = 1;
    // The second of three rows is refused, so one is already in and one is still to come when the
    // fill stops.
    labelled[1].numero = 3;
    labelled[2].numero = 4;
    EXPECT_EQ(teg::scriviSezione(conto(), 90, labelled, box), vb::ErrorCode::DatabaseConstraint);
    EXPECT_TRUE(sezione(conto(), 90).isEmpty());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(box.messages()[0].title, "VOR");
    EXPECT_EQ(box.messages()[0].text.toStdString(),
              ("Errore: 80040E2F\r\n" + statement + "\r\nOperazione: Inserimento Record per Stampa").toStdString());

    // Forgets the messages but not barAtBox, so the check further down sees both boxes.
    box.clear();
    teg::GiorniTEG rows;
    for (int i = 1; i <= 4; ++i) rows.push_back(giorno(d(2005, 1, i), 1, i));
    // Rows 1 and 2 pass the trigger and play the earlier printout, which the failing copy must not
    // leave behind.
    fill(90, {1, 2});
    ASSERT_EQ(sezione(conto(), 90).size(), 2);
    EXPECT_FALSE(teg::TER_StampaSalva(conto(), 90, rows, false, barra, box));
    EXPECT_TRUE(sezione(conto(), 90).isEmpty());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "VOR");
    EXPECT_EQ(box.messages()[0].text.toStdString(),
              ("Errore: 80040E2F\r\n" + statement + "\r\nOperazione: Salvataggio Dati per Stampa").toStdString());
    EXPECT_EQ(box.barAtBox, (std::vector<bool>{false, false})) << "the bar hidden before each box";
    // A move is reported once its row is in: row 3 is refused, so the bar stops at 2/4.
    EXPECT_EQ(barra.moves, (QStringList{"0/4", "yield", "1/4 still", "2/4 still"}));
    EXPECT_EQ(barra.still, 0);

    // Without a failure the bar moves over every row, the totals row included, and goes:
    // one yield once the bar is up, none over the copy.
    conto().exec(QStringLiteral("DROP TRIGGER terza"));
    barra.moves.clear();
    // Raises the bar's maximum to 5 although it is not written.
    rows.push_back(totali());
    EXPECT_TRUE(teg::TER_StampaSalva(conto(), 90, rows, false, barra, box));
    EXPECT_EQ(barra.moves,
              (QStringList{"0/5", "yield", "1/5 still", "2/5 still", "3/5 still", "4/5 still", "5/5 still"}));
    EXPECT_EQ(barra.still, 0);
    EXPECT_FALSE(barra.shown);
}
