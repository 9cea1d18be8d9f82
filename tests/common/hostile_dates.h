#pragma once

// Dates a damaged or hostile file may hold where the program writes a date: a number
// millions of days away, one beyond any day count, text dates just outside the range.
// Each run that reads such a date refuses it by name, with one box, before it builds
// anything from it; the tests run it under a memory limit (memory_limit.h).

#include "common/memory_limit.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/movement_record.h"

#include <QString>

#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct HostileDate {
    const char* stored;  // SQL literal written as it is
    const char* shown;   // how the refusal shows the date, after the field's name
};

inline constexpr HostileDate kHostileDates[] = {
    {"-2000000000", ""},
    {"1e300", ""},
    {"'1969-12-31'", " 31/12/1969"},
    {"'2100-01-01'", " 01/01/2100"},
};

// The same for a mortgage file, whose range begins in 1900.
inline constexpr HostileDate kHostileMortgageDates[] = {
    {"-2000000000", ""},
    {"1e300", ""},
    {"'1899-12-31'", " 31/12/1899"},
    {"'2100-01-01'", " 01/01/2100"},
};

// Values a date or an amount column may hold that read as no date or no number: each run
// refuses them as it refuses the dates out of range, naming the row, the field and the
// fault, before it builds anything.
struct UnreadableValue {
    const char* stored;  // SQL literal written as it is
    const char* fault;   // the refusal's last words
};

inline constexpr UnreadableValue kUnreadableDates[] = {
    {"NULL", "mancante"},
    {"'abc'", "non valida"},
    {"X'00'", "non valida"},
    {"'2024-02-30'", "non valida"},
};

// A movement's date stored as a number of a day in the range: the reader takes it as
// that day, but a selection or an order by date in SQL places no number among the days.
inline constexpr UnreadableValue kUnselectableDates[] = {
    {"38000", "non valida"},
};

inline constexpr UnreadableValue kUnreadableAmounts[] = {
    {"NULL", "mancante"},
    {"'abc'", "non valido"},
    {"X'00'", "non valido"},
    {"9e999", "non valido"},   // +Inf
    {"-9e999", "non valido"},  // -Inf
};

// A movement's sign other than "D" or "A", and a type none of the program's (0 to 8):
// read as a credit, or left out by a selection by type, without a word.
inline constexpr UnreadableValue kUnreadableSigns[] = {
    {"NULL", "non valido"},
    {"'d'", "non valido"},
    {"'X'", "non valido"},
    {"'DA'", "non valido"},
    {"1", "non valido"},
};

inline constexpr UnreadableValue kUnreadableTypes[] = {
    {"NULL", "mancante"},
    {"'abc'", "non valido"},
    {"X'01'", "non valido"},
    {"9", "non valido"},
    {"-1", "non valido"},
    {"2.5", "non valido"},
};

// An availability flag (MvB_Operazione) that is no whole number: no run can tell which
// date makes the movement available. A Null is no fault: it reads as set (the value date).
inline constexpr UnreadableValue kUnreadableFlags[] = {
    {"'abc'", "non valida"},
    {"X'01'", "non valida"},
    {"0.5", "non valida"},
};

// One unreadable value in one field of a movement: the column written, the field's name
// in the refusal, the literal and the refusal's last words.
struct UnreadableCase {
    const char* column;
    const char* campo;
    const char* stored;
    const char* fault;
};

// Every unreadable value in each of a movement's dates and amounts, and the dates no
// selection places.
inline std::vector<UnreadableCase> unreadableMovementCases() {
    std::vector<UnreadableCase> out;
    for (const auto& [column, campo] : {std::pair{"MvB_DataValuta", "Data Valuta"}, {"DataRuriridomento", "Data Contabile"}}) {
        for (const UnreadableValue& v : kUnreadableDates) out.push_back({column, campo, v.stored, v.fault});
        for (const UnreadableValue& v : kUnselectableDates) out.push_back({column, campo, v.stored, v.fault});
    }
    for (const auto& [column, campo] : {std::pair{"MvB_VEImporto", "Importo Euro"}, {"MvB_VLImporto", "Importo Lire"}})
        for (const UnreadableValue& v : kUnreadableAmounts) out.push_back({column, campo, v.stored, v.fault});
    return out;
}

// The same with every unreadable sign and type: for the runs that check every field of
// the movements they read (schema::Movimento_Controlla and its like).
inline std::vector<UnreadableCase> everyUnreadableMovementCase() {
    std::vector<UnreadableCase> out = unreadableMovementCases();
    for (const UnreadableValue& v : kUnreadableSigns) out.push_back({"MvB_Segno", "Segno", v.stored, v.fault});
    for (const UnreadableValue& v : kUnreadableTypes) out.push_back({"MvB_TipoOperazione", "Tipo", v.stored, v.fault});
    return out;
}

// A booking date a selection by a text range takes, and that no reader may: a day
// followed by ten megabytes of text (it sorts after its day: a period ending that day
// would leave it out) and a day the month lacks (30 in February, 32 in another), both in
// the month of `anno`-`mese`.
inline std::vector<std::string> textRangeDates(int anno, int mese) {
    const std::string ym = std::to_string(anno) + (mese < 10 ? "-0" : "-") + std::to_string(mese);
    return {"'" + ym + "-15 ' || hex(zeroblob(5000000))", "'" + ym + (mese == 2 ? "-30'" : "-32'")};
}

// Writes the literal into a row's column, as another program would.
inline void storeRaw(db::Connection& conn, const char* table, const char* column, const char* key, long long id,
                     const char* literal) {
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ?")
                  .arg(QLatin1String(table), QLatin1String(column), QLatin1String(literal), QLatin1String(key)),
              {id});
}

// Puts a row's column back as the temporary table `sano` keeps it, after storeRaw.
inline void restoreRaw(db::Connection& conn, const char* table, const char* column, const char* key, long long id,
                       const char* sano) {
    storeRaw(conn, table, column, key, id,
             QStringLiteral("(SELECT %1 FROM %2)").arg(QLatin1String(column), QLatin1String(sano)).toLatin1().constData());
}

// `head`, then the text of every box the prompt showed, one a line: what a child hands back.
inline std::string boxesAfter(const QString& head, const prompt::ScriptedPrompt& prompt) {
    QString out = head;
    for (const auto& m : prompt.messages()) out += QLatin1Char('\n') + m.text;
    return out.toStdString();
}

// The standard box of the refusal.
inline QString refusalBox(const QString& riga, const QString& campo, const char* shown, const QString& operation,
                          const QString& range = QStringLiteral("01/01/1970-31/12/2099")) {
    return QStringLiteral("Errore: 5\r\n%1: %2%3 fuori limiti (%4)\r\nOperazione: %5\r\n")
        .arg(riga, campo, QLatin1String(shown), range, operation);
}

// The standard box of the refusal of an unreadable value.
inline QString unreadableBox(const QString& riga, const QString& campo, const char* fault, const QString& operation) {
    return QStringLiteral("Errore: 5\r\n%1: %2 %3\r\nOperazione: %4\r\n")
        .arg(riga, campo, QLatin1String(fault), operation);
}

// Booking dates stored as texts of another form, a real day or none: a selection by date
// places each where its text sorts (before every day, after them, among 2025's), so a run
// that selects by booking date refuses them whatever its period.
inline constexpr UnreadableValue kMisshapenBookingDates[] = {
    {"'10/02/2024'", "non valida"},
    {"'31/02/2024'", "non valida"},
    {"'2025-02-30'", "non valida"},
};

// ---- The movements' dates a run selects by ----

// A value date no selection by value date places: a Null, a text, a day of another form
// that sorts among another year's days, a day the month lacks (SQLite keeps
// date('2023-02-30') as it is). Each run that selects by value date checks every stored
// one first, wherever it sorts, and refuses it by name, the file left as it was.
inline constexpr UnreadableValue kUnplaceableValueDates[] = {
    {"NULL", "mancante"},
    {"'abc'", "non valida"},
    {"'31/02/2024'", "non valida"},
    {"'2023-02-30'", "non valida"},
    {"'05/03/2005'", "non valida"},
};

// A booking date no month can take: the misshapen ones and those that read as no day.
inline std::vector<UnreadableValue> unplaceableBookingDates() {
    std::vector<UnreadableValue> out(std::begin(kMisshapenBookingDates), std::end(kMisshapenBookingDates));
    out.insert(out.end(), std::begin(kUnreadableDates), std::end(kUnreadableDates));
    return out;
}

// A day the record readers refuse, with the refusal that follows the field's name: the
// hostile days out of range, the days no month can take and a day count stored as a number.
struct RefusedDay {
    std::string stored;
    QString fault;
};
inline std::vector<RefusedDay> refusedDays() {
    std::vector<RefusedDay> cases;
    for (const HostileDate& h : kHostileDates)
        cases.push_back({h.stored, QLatin1String(h.shown) + QStringLiteral(" fuori limiti (01/01/1970-31/12/2099)")});
    for (const UnreadableValue& v : unplaceableBookingDates())
        cases.push_back({v.stored, QLatin1Char(' ') + QLatin1String(v.fault)});
    cases.push_back({"38000", QStringLiteral(" non valida")});
    return cases;
}

// ---- The database tools, the pre-analysis and the mortgage runs ----

// A run of digits no double holds: read as a number it is infinite.
inline const std::string kLongDigits = "'" + std::string(400, '9') + "'";

// The unreadable amounts, and that run of digits stored as a text.
inline std::vector<UnreadableValue> unreadableAmountsAndDigits() {
    std::vector<UnreadableValue> out(std::begin(kUnreadableAmounts), std::end(kUnreadableAmounts));
    out.push_back({kLongDigits.c_str(), "non valido"});
    return out;
}

// Every unreadable value in each date and figure of a stored pre-analysis row: a numbers
// row, or with `charges` a row of interest, CMS and charges (the columns keep their
// stored names, their meaning follows the kind).
inline std::vector<UnreadableCase> unreadablePreanalysisCases(bool charges) {
    std::vector<UnreadableCase> out;
    const char* data = charges ? "Data Operazione" : "Data Decorrenza";
    for (const UnreadableValue& v : kUnreadableDates) out.push_back({"DataRuriridomento", data, v.stored, v.fault});
    out.push_back({"DataRuriridomento", data, "'1969-12-31'", "31/12/1969 fuori limiti (01/01/1970-31/12/2099)"});
    const std::pair<const char*, const char*> numeri[] = {
        {"MvA_VEImporto", "Importo Euro"}, {"MvA_VLImporto", "Importo Lire"}, {"MvA_VENumeri", "Numeri Euro"},
        {"MvA_VLNumeri", "Numeri Lire"},   {"MvA_VESaldo", "Saldo Euro"},     {"MvA_VLSaldo", "Saldo Lire"},
        {"MvA_Giorni", "Giorni"}};
    const std::pair<const char*, const char*> spese[] = {
        {"MvA_VEImporto", "Interessi a Debito Euro"}, {"MvA_VLImporto", "Interessi a Debito Lire"},
        {"MvA_VENumeri", "Interessi a Credito Euro"}, {"MvA_VLNumeri", "Interessi a Credito Lire"},
        {"MvA_VESaldo", "CMS Euro"},                  {"MvA_VLSaldo", "CMS Lire"},
        {"MvA_VESpese", "Spese Euro"},                {"MvA_VLSpese", "Spese Lire"}};
    using Campi = std::span<const std::pair<const char*, const char*>>;
    for (const auto& [column, campo] : charges ? Campi(spese) : Campi(numeri)) {
        for (const UnreadableValue& v : unreadableAmountsAndDigits()) out.push_back({column, campo, v.stored, v.fault});
        if (QLatin1String(column) == u"MvA_Giorni") out.push_back({column, campo, "1e300", "non valido"});
    }
    return out;
}

// Every unreadable value in each figure of an instalment a late-interest run in Euro
// reads (the Lire capital share it does not sum).
inline std::vector<UnreadableCase> unreadableInstalmentCases() {
    std::vector<UnreadableCase> out;
    for (const auto& [column, campo] : {std::pair{"RAT_PInteresse", "Tasso"}, {"RAT_VLImporto", "Importo Lire"},
                                        {"RAT_VEImporto", "Importo Euro"}, {"RAT_VEQCapitale", "Quota Capitale Euro"}})
        for (const UnreadableValue& v : unreadableAmountsAndDigits()) out.push_back({column, campo, v.stored, v.fault});
    out.push_back({"RAT_PInteresse", "Tasso", "1e300", "non valido"});  // no float holds it
    return out;
}

// Every unreadable value in a payment's amounts; in its charges and late-interest rate
// a Null reads 0, anything else unreadable is refused as well.
inline std::vector<UnreadableCase> unreadablePaymentCases() {
    std::vector<UnreadableCase> out;
    for (const auto& [column, campo] : {std::pair{"PAG_VEImporto", "Importo Euro"}, {"PAG_VLImporto", "Importo Lire"}})
        for (const UnreadableValue& v : unreadableAmountsAndDigits()) out.push_back({column, campo, v.stored, v.fault});
    for (const auto& [column, campo] :
         {std::pair{"PAG_VESpese", "Spese Euro"}, {"PAG_VLSpese", "Spese Lire"}, {"PAG_PMORA", "Tasso di Mora"}})
        for (const UnreadableValue& v : unreadableAmountsAndDigits())
            if (QLatin1String(v.stored) != u"NULL") out.push_back({column, campo, v.stored, v.fault});
    return out;
}

// ---- The breakdowns, the monthly totals and the listings ----

// Every unreadable value in each amount of a breakdown (VOR_CBX): refused as
// "Dettaglio n. <CBX_ID>: <campo> <fault>" wherever a breakdown is read.
inline std::vector<UnreadableCase> unreadableBreakdownCases() {
    std::vector<UnreadableCase> out;
    for (const auto& [column, campo] :
         {std::pair{"CBX_VEInteressiD", "Interessi a Debito Euro"}, {"CBX_VLInteressiD", "Interessi a Debito Lire"},
          {"CBX_VEInteressiA", "Interessi a Credito Euro"}, {"CBX_VLInteressiA", "Interessi a Credito Lire"},
          {"CBX_VESpese", "Spese Euro"}, {"CBX_VLSpese", "Spese Lire"}, {"CBX_VECMS", "CMS Euro"},
          {"CBX_VLCMS", "CMS Lire"}})
        for (const UnreadableValue& v : kUnreadableAmounts) out.push_back({column, campo, v.stored, v.fault});
    return out;
}

// Every unreadable value in a monthly total (VOR_Saldi): its date, amounts and count,
// refused as "Saldo n. <SAL_ID>: <campo> <fault>".
inline std::vector<UnreadableCase> unreadableBalanceCases() {
    std::vector<UnreadableCase> out;
    for (const UnreadableValue& v : kUnreadableDates) out.push_back({"DataRuriridomento", "Data", v.stored, v.fault});
    for (const UnreadableValue& v : kMisshapenBookingDates) out.push_back({"DataRuriridomento", "Data", v.stored, v.fault});
    out.push_back({"DataRuriridomento", "Data", "38000", "non valida"});
    out.push_back({"DataRuriridomento", "Data", "'1969-12-01'", "01/12/1969 fuori limiti (01/01/1970-31/12/2099)"});
    for (const auto& [column, campo] : {std::pair{"SAL_VEDare", "Dare Euro"}, {"SAL_VEAvere", "Avere Euro"},
                                        {"SAL_VLDare", "Dare Lire"}, {"SAL_VLAvere", "Avere Lire"}})
        for (const UnreadableValue& v : kUnreadableAmounts) out.push_back({column, campo, v.stored, v.fault});
    for (const char* n : {"NULL", "1e300", "-1", "2.5", "'abc'", "X'01'"})
        out.push_back({"SAL_Movimenti", "Movimenti", n, QLatin1String(n) == u"NULL" ? "mancante" : "non valido"});
    return out;
}

// Sound edge files written by the program's own writers: an account whose movements sit
// on an edge of what the program takes (an amount of 0, the first and the last accepted
// day, 29 February, a Lire account before the Euro), each with a closing movement of
// type 8 and its breakdown and the monthly totals rebuilt. Every run that reads the
// breakdowns, the totals or the listings takes them without a refusal.
struct SoundEdge {
    const char* name;
    vb::Date day;  // every movement's booking and value date
    double euro;   // the edge movement's amount; its Lire the conversion, or `lire`
    double lire = -1;
};

inline std::vector<SoundEdge> soundEdges() {
    return {
        {"amount 0", vb::Date::fromYmd(2024, 3, 15), 0},
        {"01/01/1970", vb::Date::fromYmd(1970, 1, 1), 50},
        {"31/12/2099", vb::Date::fromYmd(2099, 12, 31), 50},
        {"29/02", vb::Date::fromYmd(2024, 2, 29), 50},
        {"Lire account", vb::Date::fromYmd(1998, 6, 30), currency::LireInEuro(50000), 50000},
    };
}

// Writes the edge's account: a credit, the edge movement (a debit) and a closing of type 8
// with its breakdown, all on the edge's day; returns the closing's MvB_ID.
inline long long writeSoundEdge(db::Connection& conto, const SoundEdge& e) {
    const auto lire = [&](double euro) { return e.lire >= 0 ? e.lire * euro / e.euro : currency::EuroInLire(euro); };
    const auto movimento = [&](double euro, const char* segno, int tipo) {
        schema::Movimento m;
        m.contabile = m.valuta = e.day;
        m.ve = euro;
        m.vl = lire(euro);
        m.segno = QLatin1String(segno);
        m.tipo = tipo;
        m.causale = QStringLiteral("PROVA");
        m.documento = m.descrizione = QStringLiteral(" ");
        return schema::Movimento_Inserisci(conto, m);
    };
    movimento(1000, "A", 1);
    movimento(e.euro, "D", 1);
    const double spese = e.euro == 0 ? 0 : 5;
    const long long closing = movimento(spese + 2, "D", 8);
    schema::Scomposizione s;
    s.idRiga = closing;
    s.veSpese = spese;
    s.vlSpese = lire(spese);
    s.veInteressiD = 2;
    s.vlInteressiD = lire(2);
    schema::Scomposizione_Scrivi(conto, s);
    schema::Saldi_Ricostruisci(conto);
    return closing;
}

// The refusal a box or an error text may hold: none of it may show on a sound file.
inline bool holdsRefusal(const QString& text) {
    for (const char* w : {"mancante", "non valid", "fuori limiti", "Dettaglio n.", "Saldo n.", "Movimento n.", "Preanalisi n."})
        if (text.contains(QLatin1String(w))) return true;
    return false;
}

// ---- The mortgage's tables: instalments, payments, late-interest rates ----

// Days in a form no selection or order by date places among the days the program
// writes ("yyyy-mm-dd"): another form of a real day, a serial number of one, a day
// with ten megabytes of tail. Read as days they gave late interest of 136,45 EUR
// instead of 19,43.
inline constexpr UnreadableValue kMisshapenMortgageDates[] = {
    {"'10/02/2005'", "non valida"},
    {"38000", "non valida"},
    {"'2005-02-10 ' || hex(zeroblob(5000000))", "non valida"},
    {"'2005-02-10T00:00:00'", "non valida"},
};

// Instalment states none of the plan's writers stores (they store -1 paid, 0 not): each
// read as paid, or left out of the paid count, without a word.
inline constexpr UnreadableValue kUnreadableStates[] = {
    {"NULL", "mancante"}, {"99", "non valido"}, {"1", "non valido"}, {"-2", "non valido"},
    {"'abc'", "non valido"}, {"0.5", "non valido"},
};

// One hostile value in one field of a mortgage table's row: the table, its column, the
// field as the refusal names it, the literal and the refusal's last words.
struct MortgageCase {
    const char* table;
    const char* column;
    const char* campo;
    std::string stored;
    std::string fault;
};

// Every hostile date in one date field of a mortgage table (Null with `withNull`: the
// fields where an empty day has a meaning of its own take it).
inline std::vector<MortgageCase> hostileMortgageDates(const char* table, const char* column, const char* campo,
                                                      bool withNull) {
    std::vector<MortgageCase> out;
    for (const HostileDate& h : kHostileMortgageDates)
        out.push_back({table, column, campo, h.stored,
                       std::string(h.shown).substr(h.shown[0] == ' ' ? 1 : 0) + (h.shown[0] ? " " : "") +
                           "fuori limiti (01/01/1900-31/12/2099)"});
    for (const UnreadableValue& v : kUnreadableDates)
        if (withNull || std::string(v.stored) != "NULL") out.push_back({table, column, campo, v.stored, v.fault});
    for (const UnreadableValue& v : kMisshapenMortgageDates) out.push_back({table, column, campo, v.stored, v.fault});
    return out;
}

// Every unreadable instalment state.
inline std::vector<MortgageCase> hostileInstalmentStates(const char* table, bool withNull = true) {
    std::vector<MortgageCase> out;
    for (const UnreadableValue& v : kUnreadableStates)
        if (withNull || std::string(v.stored) != "NULL") out.push_back({table, "RAT_Stato", "Stato", v.stored, v.fault});
    return out;
}

// ---- Keys stored as any other value, and the spans of a date column ----

// An instalment's number (RAT_Rata, the row's key) no plan writer stores: a fraction taken
// as another instalment, a text or a Null as instalment 0, a negative as none. Each is
// refused as "Rata n. ?: Numero Rata <fault>" by every path that reads it.
inline constexpr UnreadableValue kHostileInstalmentNumbers[] = {
    {"NULL", "mancante"}, {"'abc'", "non valido"}, {"2.5", "non valido"}, {"-1", "non valido"}, {"X'01'", "non valido"},
};

// ---- The rate tables ----

// Every hostile value in a rate row (VOR_InteressiR, of an account or of the internal
// database): its day (from 1900: the standard series start in 1942), its rate, a further
// band's rate, a limit in each currency and a CMS percentage, refused as
// "Tasso n. <TIR_ID>: <campo> <fault>" wherever a rate table is read. A Null reads 0 in
// every figure but the row's rate, which every writer stores.
inline std::vector<MortgageCase> hostileRateCases() {
    const char* table = "VOR_InteressiR";
    std::vector<MortgageCase> out = hostileMortgageDates(table, "TIR_DataRuriridomento", "Data Variazione", true);
    const std::pair<const char*, const char*> figures[] = {{"TIR_PInteresse", "Tasso 1"},
                                                           {"TIR_PInteresse1", "Tasso 2"},
                                                           {"TIR_VEInteresse", "Limite 1 Euro"},
                                                           {"TIR_VLInteresse2", "Limite 3 Lire"},
                                                           {"TIR_PCMS", "CMS 1"}};
    for (const auto& [column, campo] : figures) {
        const bool rate = std::string(column) == "TIR_PInteresse";
        for (const UnreadableValue& v : unreadableAmountsAndDigits())
            if (rate || std::string(v.stored) != "NULL") out.push_back({table, column, campo, v.stored, v.fault});
        // No float holds it: taken through single precision it is infinite.
        if (std::string(column).find("VE") == std::string::npos && std::string(column).find("VL") == std::string::npos)
            out.push_back({table, column, campo, "3.5e38", "non valido"});
    }
    // A text of ten megabytes where a rate stands.
    out.push_back({table, "TIR_PInteresse", "Tasso 1", "'5' || hex(zeroblob(5000000))", "non valido"});
    return out;
}

}  // namespace test
