// The checks of a ledger cell as it is left: (column, texts, month, options, answer) ->
// (cancel, box, next cell, effects).

#include "movements/cell_checks.h"
#include "platform/prompt_double.h"
#include "reference/causali_store.h"
#include "common/message_box.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movimenti;

namespace {

// How a box is shown: the refusals are critical, OK, "VOR", under "Attenzione !!".
struct BoxKind {
    prompt::Icon icon = prompt::Icon::Critical;
    prompt::Buttons buttons = prompt::Buttons::OK;
    const char* title = "VOR";
    const char* first = "Attenzione !!";
};
// Takes each default of BoxKind, so changing a default there changes what the refusal cases
// expect.
constexpr BoxKind kRefusal{};
// The question put when both amounts are 0. It keeps the refusals' title and first line, but it
// can be answered, so Yes and No each have a case.
constexpr BoxKind kForce{prompt::Icon::Question, prompt::Buttons::YesNo, "VOR", "Attenzione !!"};
// Used for a value date too far from the booking date and for a sign that disagrees with the
// reason. The first line has one exclamation mark where the others have two, and the comparison
// includes it.
constexpr BoxKind kConfirm{prompt::Icon::Exclamation, prompt::Buttons::YesNo, "VOR Movimenti", "Attenzione !"};

// A case states only what differs from the defaults: June 2015, Euro view, stored row, check1 on,
// answer Yes. The designated initializers must follow the declaration order, so a field added or
// moved here has to fit the order used in the table.
struct Case {
    const char* name;
    int col;
    // Pairs of column and text. The column is used unchecked as an index into the context's texts,
    // and the pointers are not owned, so the strings must outlive the table.
    std::vector<std::pair<int, const char*>> testi;  // cells other than blank
    // June has 30 days, which is why booking day 31 is refused and 30 passes. The year 2015 admits
    // value years from 2014 to 2016.
    int nMese = 6, nAnno = 2015;
    // The days allowed between booking and value date, as text. With "20", 20 days pass and 21
    // raise the question; "0" and "ab" ask nothing, even from 1 June 2014 to 30 June 2015, which
    // is 394 days.
    const char* maxGiorni = "";
    // With check1 off a missing reason is refused. With check2 on the sign is not compared with
    // the reason's, and a debit leaves the reasons unfiltered.
    bool bLire = false, check2 = false, nuova = false, check1 = true;
    prompt::Answer answer = prompt::Yes;
    // expected
    bool cancel = false;
    const char* box = nullptr;  // the box's text after its first line, or none
    // Read only where box is set, so cases without a box leave it alone.
    const BoxKind* kind = &kRefusal;
    // Compared in each case, so -1 states that the check must name no cell to go to.
    int next = -1;
    const char* rewritten = nullptr;  // the text the column left takes (or the credit, for a debit)
    // Must be set together with rewritten, since it becomes an index. It can differ from the
    // column left: a debit of 10 in ColVEDare puts "0,00" in ColVEAvere.
    int rewrittenCol = -1;
    FiltroCausali filtro = FiltroCausali::Invariato;
    int operazione = -1;  // -1 untouched, else 0/1
};

// Builds the list of reasons the checks search. It can share its name with the namespace because
// the lookup of a name before :: ignores functions.
std::shared_ptr<wa::WorkArea> causali() {
    auto area = causali::newWorkArea();
    // The first element fixes the tuple type for the rest. ASSEGNO has sign D, so a credit of 5
    // raises the sign question, while BONIFICO has A and a true flag, which a new row takes over
    // as 1. The apostrophe in L'AFFITTO tests that the search copes with a quote in the text.
    for (const auto& [desc, segno, op] : {std::tuple{"BONIFICO", "A", true}, {"ASSEGNO", "D", false},
                                          {"L'AFFITTO", "A", true}, {"GIRO", " ", false}}) {
        // The setValue calls name no row, so the row has to be added before its values are set.
        area->addLoaded();
        area->setValue(causali::Descrizione, QString::fromLatin1(desc));
        area->setValue(causali::TMB_Segno, QString::fromLatin1(segno));
        area->setValue(causali::TMB_Operazione, op);
    }
    area->moveFirst();
    return area;
}

// A typed amount of 308 digits, which a double holds (its Lire do not), and a run of
// digits no double holds.
const std::string kCifre(308, '9');
// The largest double is about 1.8e308: 308 nines come to about 1e308 and fit, while 400 nines
// overflow to infinity, hence "Giorno Inf" in the box. Both strings live at namespace scope
// because the table keeps their c_str() pointers.
const std::string kTroppe(400, '9');

TEST(CellChecks, TableOfCases) {
    // Some cases shift nAnno so that the rule under test is the one reached. Year 7 becomes 2007
    // and needs 2008 as the current year to fall within one year of it; 1969 and 2100 use 1970 and
    // 2099, so they pass that window and meet the fixed date limits. The distance counts in both
    // directions: 22 June against 1 June and 10 June against 20 May are both 21 days.
    const std::vector<Case> cases = {
        {.name = "booking day 31 of June", .col = ColGiorno, .testi = {{ColGiorno, "31"}}, .cancel = true, .box = "Giorno 31 NON Valido"},
        {.name = "booking day 30 of June", .col = ColGiorno, .testi = {{ColGiorno, "30"}}},
        {.name = "booking day not a number", .col = ColGiorno, .testi = {{ColGiorno, "x"}}, .cancel = true, .box = "Giorno 0 NON Valido"},
        {.name = "value day 31 passes its own cell", .col = ColGiornoV, .testi = {{ColGiornoV, "31"}}},
        {.name = "value month 13", .col = ColMeseV, .testi = {{ColMeseV, "13"}}, .cancel = true, .box = "Mese 13 NON Valido"},
        {.name = "value month 12.5, in the locale's form", .col = ColMeseV, .testi = {{ColMeseV, "12.5"}}, .cancel = true,
         .box = "Mese 12,5 NON Valido"},
        {.name = "year 7", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "7"}}, .nAnno = 2008,
         .rewritten = "2007", .rewrittenCol = ColAnnoV},
        {.name = "year 99", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "99"}}, .nAnno = 1999,
         .rewritten = "1999", .rewrittenCol = ColAnnoV},
        {.name = "year 100", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "100"}}, .nAnno = 2001,
         .rewritten = "2000", .rewrittenCol = ColAnnoV},
        {.name = "empty year", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}}, .nAnno = 2000, .rewritten = "2000",
         .rewrittenCol = ColAnnoV},
        {.name = "year 101", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "101"}}, .cancel = true,
         .box = "Anno 101 NON Valido\r\nDeve essere compreso tra 2014 e 2016"},
        {.name = "year before", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2014"}}},
        {.name = "year after", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2016"}}},
        {.name = "two years before", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2013"}}, .cancel = true,
         .box = "Anno 2013 NON Valido\r\nDeve essere compreso tra 2014 e 2016"},
        {.name = "1969", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "12"}, {ColAnnoV, "1969"}}, .nAnno = 1970, .cancel = true,
         .box = "Data Valuta 01/12/1969 fuori limiti (01/01/1970-31/12/2099)"},
        {.name = "2100", .col = ColAnnoV, .testi = {{ColGiornoV, "1"}, {ColMeseV, "1"}, {ColAnnoV, "2100"}}, .nAnno = 2099, .cancel = true,
         .box = "Data Valuta 01/01/2100 fuori limiti (01/01/1970-31/12/2099)"},
        {.name = "an Euro amount whose Lire no double holds", .col = ColVEDare, .testi = {{ColVEDare, kCifre.c_str()}},
         .cancel = true, .box = "Importo Lire non valido"},
        {.name = "a day of more digits than any number", .col = ColGiorno, .testi = {{ColGiorno, kTroppe.c_str()}},
         .cancel = true, .box = "Giorno Inf NON Valido"},
        {.name = "value day 31 of a 30-day month at the year", .col = ColAnnoV, .testi =
         {{ColGiornoV, "31"}, {ColMeseV, "4"}, {ColAnnoV, "2015"}}, .cancel = true,
         .box = "Giorno 31 NON Valido per il Mese 4", .next = ColGiornoV},
        {.name = "29 February of a leap year", .col = ColAnnoV, .testi = {{ColGiornoV, "29"}, {ColMeseV, "2"}, {ColAnnoV, "2016"}}},
        {.name = "distance 20 at limit 20", .col = ColAnnoV, .testi =
         {{ColGiorno, "21"}, {ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2015"}}, .maxGiorni = "20"},
        {.name = "distance 21 at limit 20, Yes", .col = ColAnnoV, .testi =
         {{ColGiorno, "22"}, {ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2015"}}, .maxGiorni = "20",
         .box = "La differenza in giorni tra Data Registrazione e Data Valuta è maggiore del Limite Imposto (20)"
                "\r\nConferma la Data Valuta immessa ?",
         .kind = &kConfirm, .next = ColVLDare},
        {.name = "distance 21 at limit 20, No", .col = ColAnnoV, .testi =
         {{ColGiorno, "10"}, {ColGiornoV, "20"}, {ColMeseV, "5"}, {ColAnnoV, "2015"}}, .maxGiorni = "20",
         .answer = prompt::No, .cancel = true,
         .box = "La differenza in giorni tra Data Registrazione e Data Valuta è maggiore del Limite Imposto (20)"
                "\r\nConferma la Data Valuta immessa ?",
         .kind = &kConfirm},
        {.name = "limit 0", .col = ColAnnoV, .testi = {{ColGiorno, "30"}, {ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2014"}},
         .maxGiorni = "0"},
        {.name = "limit letters", .col = ColAnnoV, .testi = {{ColGiorno, "30"}, {ColGiornoV, "1"}, {ColMeseV, "6"}, {ColAnnoV, "2014"}},
         .maxGiorni = "ab"},
        {.name = "negative Euro amount in the Lire view", .col = ColVEDare, .testi = {{ColVEDare, "-5"}}, .bLire = true, .cancel = true,
         .box = "Importo -5 £ NON Valido"},
        {.name = "debit zeroes the credit and hides credit reasons", .col = ColVEDare, .testi = {{ColVEDare, "10"}}, .rewritten = "0,00",
         .rewrittenCol = ColVEAvere, .filtro = FiltroCausali::NonAvere},
        {.name = "debit with Check2", .col = ColVEDare, .testi = {{ColVEDare, "10"}}, .check2 = true, .rewritten = "0,00",
         .rewrittenCol = ColVEAvere, .filtro = FiltroCausali::Nessuno},
        {.name = "credit hides debit reasons, Contab.", .col = ColVEAvere, .testi = {{ColVEAvere, "10"}}, .filtro = FiltroCausali::NonDare,
         .operazione = 0},
        {.name = "pair both 0, Yes", .col = ColVEAvere, .testi = {}, .box = "Ambedue gli Importi sono 0 - Forzare ?", .kind = &kForce,
         .next = ColTipo,
         .filtro = FiltroCausali::Nessuno},
        {.name = "pair both 0, No", .col = ColVLAvere, .testi = {}, .answer = prompt::No, .cancel = true,
         .box = "Ambedue gli Importi sono 0 - Forzare ?", .kind = &kForce, .next = ColVLDare},
        {.name = "pair both not 0", .col = ColVEAvere, .testi = {{ColVEDare, "3"}, {ColVEAvere, "4"}}, .cancel = true,
         .box = "Ambedue gli Importi sono <>0\r\nUn solo Importo deve essere immesso", .next = ColVEDare},
        {.name = "missing reason refused without Check1", .col = ColCausale, .testi = {}, .check1 = false, .cancel = true,
         .box = "Causale dell'Operazione non Definita ma Richiesta "},
        {.name = "missing reason accepted", .col = ColCausale, .testi = {}, .next = ColOperazione},
        {.name = "unknown reason accepted", .col = ColCausale, .testi = {{ColCausale, "ALTRO"}}, .next = ColOperazione},
        {.name = "reason of a new row gives its flag", .col = ColCausale, .testi = {{ColCausale, "bonifico"}, {ColVEAvere, "5"}},
         .nuova = true, .next = ColOperazione, .operazione = 1},
        {.name = "apostrophe in a reason", .col = ColCausale, .testi = {{ColCausale, "L'AFFITTO"}, {ColVEAvere, "5"}}, .next = ColOperazione},
        {.name = "sign disagreement, Yes", .col = ColCausale, .testi = {{ColCausale, "ASSEGNO"}, {ColVEAvere, "5"}},
         .box = "Incongruenza tra Segno Definito in Causale (D)\r\nE Segno definito in Operazione (A)\r\nConferma il "
                "Segno ?",
         .kind = &kConfirm, .next = ColOperazione},
        {.name = "sign disagreement, No", .col = ColCausale, .testi = {{ColCausale, "ASSEGNO"}, {ColVEAvere, "5"}}, .answer = prompt::No,
         .cancel = true,
         .box = "Incongruenza tra Segno Definito in Causale (D)\r\nE Segno definito in Operazione (A)\r\nConferma il "
                "Segno ?",
         .kind = &kConfirm},
        {.name = "sign unchecked with Check2", .col = ColCausale, .testi = {{ColCausale, "ASSEGNO"}, {ColVEAvere, "5"}}, .check2 = true,
         .next = ColOperazione},
        {.name = "sign in the Lire columns in the Lire view", .col = ColCausale, .testi = {{ColCausale, "ASSEGNO"}, {ColVLDare, "500"}},
         .bLire = true, .next = ColOperazione},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case, so no text or option carries over from the one before.
        CellaContesto ctx;
        for (const auto& [col, text] : c.testi)
            ctx.testi[static_cast<std::size_t>(col)] = QString::fromUtf8(text);
        ctx.nMese = c.nMese;
        ctx.nAnno = c.nAnno;
        ctx.maxGiorni = QString::fromLatin1(c.maxGiorni);
        ctx.bLire = c.bLire;
        ctx.check1 = c.check1;
        ctx.check2 = c.check2;
        ctx.rigaNuova = c.nuova;
        prompt::ScriptedPrompt prompt;
        // Queued even where no box is expected; a box that appears there is caught below by the
        // count of messages.
        prompt.queueAnswer(c.answer);
        // Built again for each case, so a position or filter left on the list cannot affect the
        // next one. The shared pointer keeps it alive while the check uses the bare pointer.
        auto list = causali();
        const CellaEsito e = Cella_Controlla(c.col, ctx, list.get(), prompt);
        EXPECT_EQ(e.cancel, c.cancel);
        const auto boxes = prompt.messages();
        if (c.box) {
            // An ASSERT because boxes[0] is read next. When it fails it leaves the whole test, so
            // the cases after it do not run, whereas a failed EXPECT lets them go on.
            ASSERT_EQ(boxes.size(), 1u);
            // The expected text is decoded as UTF-8 because the distance question contains an
            // accented letter.
            EXPECT_EQ(fixture::shown(boxes[0]),
                      fixture::shown(c.kind->icon, c.kind->buttons, QString::fromUtf8(c.kind->title),
                                     QString::fromUtf8(c.kind->first) + QStringLiteral("\r\n") + QString::fromUtf8(c.box)));
            // Questions must beep as well as refusals.
            EXPECT_TRUE(e.beep);
        } else {
            // The streamed text is evaluated only when the expectation fails, that is when the
            // list has a first message to show.
            EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        }
        EXPECT_EQ(e.prossimaColonna, c.next);
        if (c.rewritten) {
            // A column without a new text yields "-", which no case expects, so the failure is
            // reported as a plain mismatch.
            EXPECT_EQ(e.nuoviTesti[static_cast<std::size_t>(c.rewrittenCol)].value_or("-"), QString::fromLatin1(c.rewritten));
        }
        EXPECT_EQ(e.filtro, c.filtro);
        // Turns the optional flag into three values, so a flag left untouched (-1) is told apart
        // from one set to false (0), as a credit of 10 sets it.
        EXPECT_EQ(e.operazione ? int(*e.operazione) : -1, c.operazione);
    }
}

}  // namespace
