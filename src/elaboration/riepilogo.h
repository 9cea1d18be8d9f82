#pragma once

// The statement summary and the period totals, computed without windows from the
// caller's day rows and the account conditions. The windows show these results and
// read back what the user edits.

#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace riepilogo {

// A day row's date text. A row read from a set refers to the set's own text, neither
// copied nor counted (the computations look at it only where a period starts or a
// lowest balance falls): the set must outlive the rows and keep the field unchanged
// meanwhile. A text given by value is kept by the row.
class TestoGiorno {
public:
    TestoGiorno() = default;
    TestoGiorno(const QString& text) : m_bits(proprio(new QString(text))) {}
    TestoGiorno(const char* text) : TestoGiorno(QString::fromUtf8(text)) {}
    TestoGiorno(const TestoGiorno& o) : m_bits(o.mio() ? proprio(new QString(*o.testo())) : o.m_bits) {}
    TestoGiorno(TestoGiorno&& o) noexcept : m_bits(std::exchange(o.m_bits, 0)) {}
    TestoGiorno& operator=(TestoGiorno o) noexcept {
        std::swap(m_bits, o.m_bits);
        return *this;
    }
    ~TestoGiorno() {
        if (mio()) delete testo();
    }
    // The set's text itself, not a copy.
    static TestoGiorno di(const QString& text) {
        TestoGiorno t;
        t.m_bits = reinterpret_cast<std::uintptr_t>(&text);
        return t;
    }
    QStringView view() const { return m_bits ? QStringView(*testo()) : QStringView(); }
    QString toString() const { return view().toString(); }
    operator QString() const { return toString(); }
    friend bool operator==(const TestoGiorno& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const TestoGiorno& a, const char* b) { return a.view() == QString::fromUtf8(b); }

private:
    // The text's address, its lowest bit set when the text was made here and goes with
    // the row (a QString is never at an odd address): one word per row.
    static std::uintptr_t proprio(const QString* t) { return reinterpret_cast<std::uintptr_t>(t) | 1; }
    bool mio() const { return (m_bits & 1) != 0; }
    const QString* testo() const { return reinterpret_cast<const QString*>(m_bits & ~std::uintptr_t(1)); }
    std::uintptr_t m_bits = 0;  // 0 reads ""
};

// One day row as the summaries read it, in the currency shown. A field the caller's
// set lacks reads 0, so the recalculations' layouts go through the same reader.
struct Giorno {
    TestoGiorno data;  // XXX_DataValuta as stored
    long long giorni = 0;
    double tassoD = 0, tassoC = 0;
    double saldo = 0, fido = 0;
    double numeriD = 0, numeriC = 0, numeriDFF = 0;
    double interesseD = 0, interesseC = 0, interesseDFF = 0;
    bool creditoVuoto = false;  // the credit numbers or interest hold no value
};

// A day row's date, read from its text when needed.
std::optional<vb::Date> Valuta(const Giorno& g);

// The day rows of a set, in its order, Lire or Euro fields. The closing row ("TOTALE"
// or "TOTALI") is recognised by its text and left out, whatever days it carries; with
// `ultimaChiusa` the set's last row is the closing row, whatever its text.
std::vector<Giorno> LeggiGiorni(const wa::WorkArea& rows, bool lire, bool ultimaChiusa = false);

// One row of the account conditions (VOR_Parametri), applying from its date on.
struct Condizione {
    vb::Date data;
    double pMassScoperto = 0, pMassScopertoFF = 0;
    std::optional<double> pRitenuta;  // empty only where no row was read
    double vlSpeseConto = 0, veSpeseConto = 0, vlSpeseOperazioni = 0, veSpeseOperazioni = 0;
};

// The conditions rows of an account database, oldest first, each through its declaration.
std::vector<Condizione> LeggiCondizioniRiepilogo(db::Connection& conto);
// The same appended to `out`, every row checked first: a row that cannot be read raises
// vb::Error naming it, `out` as it was.
void LeggiCondizioniRiepilogo(db::Connection& conto, std::vector<Condizione>& out);

// The conditions in force on a date: the latest row dated on or before it; none when
// every row is later.
const Condizione* CondizioniAl(const std::vector<Condizione>& condizioni, vb::Date data);

// A row of the rate-period grids (WorkAreaTassiPeriodo).
struct RigaTasso {
    QString data;  // a date, or "TOTALI", "RITENUTA", "SALDO", "Fuori Fido"
    double tasso = 0;
    double numeri = 0;
    double interessi = 0;
    bool operator==(const RigaTasso&) const = default;
};

struct InteressiCreditori {
    std::vector<RigaTasso> righe;
    double dInteressiC = 0;  // net of the withholding when it was written, else gross
    QString errore;          // why the rows stop early; empty when complete
};
InteressiCreditori InteressiC_Calcola(const std::vector<Giorno>& giorni, const std::vector<Condizione>& condizioni);

struct InteressiDebitori {
    std::vector<RigaTasso> righe;
    double dInteressiD = 0;
};
InteressiDebitori InteressiD_Calcola(const std::vector<Giorno>& giorni);

// One row of the CMS frame; `calcolata` false leaves what the frame shows before.
struct RigaCMS {
    bool calcolata = false;
    QString data;  // the maximum's date, or "FUORI FIDO"
    double aliquota = 0;
    double base = 0;
};
struct CMS {
    RigaCMS entroFido, fuoriFido;
};
// One of the account's credit lines (VOR_FIDI), in force from its date on, in the
// currency shown.
struct Fido {
    vb::Date data;
    double importo = 0;
};

// The maximum overdraft of the period; its base is the overdraft, capped at the credit
// line of its row when that line is above 0 or `bFido` is set (the excess then goes to
// the "FUORI FIDO" row, computed only with `bFido`). Rows that carry no credit line
// (`bFido` false) take the account's line in force on their date from `fidi` (oldest
// first; 0 before the first) when the account has any, and are then read as with `bFido`.
CMS CMS_Calcola(const std::vector<Giorno>& giorni, const std::vector<Condizione>& condizioni, bool bFido,
                const std::vector<Fido>& fidi = {});

struct Commissioni {
    double entroFido = 0, fuoriFido = 0, totale = 0;
};
// From the rates and bases as the frame shows them.
Commissioni CMS_Totale(double aliquotaEF, double baseEF, double aliquotaFF, double baseFF);

// Cost of one operation and the closing charges in force at the start of the period.
struct Spese {
    double costoOperazione = 0, speseChiusura = 0;
};
Spese Spese_Calcola(const std::vector<Condizione>& condizioni, vb::Date dataInizio, bool lire);

// Operations that bear a charge: every per-type count but the intermediate balances'.
long long Operazioni_Conta(const wa::WorkArea& rstTotaliTipo);

struct CostoOperazioni {
    double operazioni = 0, totale = 0;  // count x cost, then plus the closing charges
};
CostoOperazioni Operazioni_Calcola(long long nOperazioni, double costoOperazione, double speseChiusura);

// The balance of competences: the debit side against the creditor interest.
struct Bilancio {
    double dare = 0;
    bool sbilancio = false;  // the debit side exceeds the creditor interest
    double differenza = 0;   // never negative
    QString descrizione() const { return sbilancio ? QStringLiteral("Sbilancio Competenze") : QStringLiteral("Bilancio Competenze"); }
};
Bilancio Riepilogo_Calcola(double dInteressiC, double dInteressiD, double dCommissioni, double dSpese);

// ---- period totals -----------------------------------------------------------------

enum class BaseTEG { NumeriDebitori = 0, TotaleNumeri = 1 };
enum class BaseAccordato { ScopertoMedio = 0, DebitoMedio = 1, ScopertoMassimo = 2 };

struct OpzioniTotali {
    BaseTEG teg = BaseTEG::TotaleNumeri;
    BaseAccordato accordato = BaseAccordato::ScopertoMedio;
    bool spese = true, cms = true, interessi = true;
};

struct Totali {
    double N1 = 0, N2 = 0, N3 = 0, ND = 0, NC = 0;
    int days1 = 0, days2 = 0, days3 = 0, daysD = 0, daysC = 0, daysT = 0, daysM = 0;
    double SM = 0, DM = 0, CM = 0, M = 0, ACC = 0;
    QString dataMassimo;  // empty without an overdraft
    double TC = 0, TEG1 = 0, TEG2 = 0;
    QString descrizioneAccordato, descrizioneTEG1;
};

// `annoGiorni` is the year length of the first row's year; the three totals are those
// of the included movements (0 for an excluded kind).
Totali Numeri_Calcola(const std::vector<Giorno>& giorni, int div, int annoGiorni, double dTotaleSpese,
                      double dTotaleCMS, double dTotaleInteressi, const OpzioniTotali& opzioni);

}  // namespace riepilogo
