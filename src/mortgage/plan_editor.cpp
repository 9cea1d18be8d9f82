/*
 * Loads a stored plan into a work area for editing, keeps its sums in step and judges what is
 * typed. Piano_Leggi ends the area with a totals row numbered 0, and Piano_Ricalcola relies on
 * finding that row last. The cell check only returns a verdict and texts for other cells, while
 * the quota and status operations change the rows and leave the sums to a later Piano_Ricalcola.
 * The lire flag names the main currency throughout; the other currency's figures are converted
 * from it.
 */
#include "mortgage/plan_editor.h"

#include "mortgage/plan_builder.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "schema/record_fields.h"
#include "schema/sql.h"
#include "support/ambiente.h"

namespace mortgage::plan {

namespace R = schema::ZEL_Rate;
namespace sql = schema::sql;

namespace {

// The flag tells which currency the value is in, and the result is in the other one.
double converted(double value, bool lire) {
    return lire ? currency::LireInEuro(value) : currency::EuroInLire(value);
}

// Writes made by the editor's own passes leave the row statuses alone.
class Untracked {
public:
    // Works by scope, so tracking comes back on even when an exception leaves the pass. It is
    // switched on whatever it was before, so these guards must not be nested on one area.
    explicit Untracked(wa::WorkArea& rows) : m_rows(rows) { m_rows.setTrackChanges(false); }
    ~Untracked() { m_rows.setTrackChanges(true); }
    Untracked(const Untracked&) = delete;
    Untracked& operator=(const Untracked&) = delete;

private:
    wa::WorkArea& m_rows;
};

std::optional<double> number(const QString& text) { return vb::ParseNumber(text.trimmed()); }

QString euroText(double v) { return vb::Format(v, support::Ambiente().FormatoEuro()); }
QString lireText(double v) { return vb::Format(v, support::Ambiente().FormatoLire()); }

}  // namespace

// Returns the table object itself, not a copy; Piano_Leggi recognises the table by its address.
const schema::Table& editedTable(int operazione) {
    return operazione == 0 ? schema::ZEL_Rate::table : schema::ZEL_RateRic::table;
}

// Uses the columns of a developed plan, so the same field indexes serve both.
wa::WorkArea editorWorkArea() { return planWorkArea({}); }

bool Piano_Leggi(db::Connection& conn, const schema::Table& table, wa::WorkArea& rows, double capitale, bool lire,
                 double* capitaleRimborsato) {
    // The area is replaced before the query runs, so a failed or empty read does not leave the
    // former rows in it.
    rows = editorWorkArea();
    // Compares addresses, not names: a copy of the table description would select the other
    // layout.
    const schema::Tracciato& t = schema::tracciatoPiano(&table == &schema::ZEL_RateRic::table);
    // The position in this list is the column index of the query and the index into campi, so the
    // numbers passed to leggi below depend on this order.
    const char* colonne[] = {R::RAT_DataScadenza, R::RAT_PInteresse,   R::RAT_VLImporto, R::RAT_VEImporto,
                             R::RAT_VLQCapitale,  R::RAT_VEQCapitale, R::RAT_Stato};
    auto q = conn.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(sql::list({colonne[0], colonne[1], colonne[2], colonne[3], colonne[4], colonne[5],
                                            colonne[6]}),
                                 sql::name(table.name), sql::name(R::RAT_DataScadenza)));
    const schema::Campo* campi[std::size(colonne)];
    for (std::size_t i = 0; i < std::size(colonne); ++i) campi[i] = &t.campo(colonne[i]);
    int n = 0;
    while (q.next()) {
        rows.addLoaded();
        // The stored number is not read: instalments are numbered 1, 2, 3 in due date order.
        rows.setInt(field::Rata, ++n);
        // Every field through its declaration, the row named by its place in the plan (the
        // number the editor shows); only the due date may be empty, for the user to type.
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, n);
        const auto leggi = [&](int i) { return schema::Campo_Leggi(q, i, *campi[i], riga); };
        const vb::Variant scadenza = leggi(0);
        const float tasso = static_cast<float>(leggi(1).toDouble());
        const double vlRata = leggi(2).toDouble(), veRata = leggi(3).toDouble();
        const double vlRataC = leggi(4).toDouble(), veRataC = leggi(5).toDouble();
        const bool pagata = leggi(6).toLongLong() == schema::kRataPagata;
        rows.setValue(field::XXX_DataScadenza, scadenza.isNull() ? vb::Variant() : scadenza);
        rows.setDouble(field::XXX_PInteresse, tasso);
        rows.setDouble(field::XXX_VLRata, vlRata);
        rows.setDouble(field::XXX_VERata, veRata);
        // Interest is not read but derived as instalment less capital quota: 500 less 420 gives
        // 80.
        rows.setDouble(field::XXX_VLRataI, vlRata - vlRataC);
        rows.setDouble(field::XXX_VERataI, veRata - veRataC);
        rows.setDouble(field::XXX_VLRataC, vlRataC);
        rows.setDouble(field::XXX_VERataC, veRataC);
        // A placeholder; Piano_Ricalcola fills in the debt once all rows are present.
        rows.setDouble(field::XXX_VLDebitoR, 0);
        rows.setDouble(field::XXX_VEDebitoR, 0);
        rows.setBool(field::XXX_Stato, pagata);
    }
    // An empty table gives false with no totals row, and the caller's repaid capital is left
    // untouched.
    if (n == 0) return false;
    rows.addLoaded();
    // The number 0 is what lets the passes over the rows tell the totals row from an instalment.
    rows.setInt(field::Rata, 0);
    rows.setNull(field::XXX_DataScadenza);
    // Counts on the rate and all the amounts being contiguous in the field enum.
    for (int f = field::XXX_PInteresse; f <= field::XXX_VEDebitoR; ++f) rows.setDouble(f, 0);
    rows.setBool(field::XXX_Stato, false);
    rows.moveFirst();
    const double repaid = Piano_Ricalcola(rows, capitale, lire);
    if (capitaleRimborsato) *capitaleRimborsato = repaid;
    return true;
}

// Takes the quotas of the main currency as given and derives the instalments, the debt and the
// totals from them. Typed quotas are therefore never altered here, and the other currency's quotas
// are refreshed on the totals row only. The result is the repaid capital in the main currency.
double Piano_Ricalcola(wa::WorkArea& rows, double capitale, bool lire) {
    const int count = rows.recordCount();
    if (count == 0) return 0;
    // The first of each pair is the main currency's column, the second the other's, so the code
    // below needs no further test of the flag.
    const auto pair = [&](int lireField, int euroField) {
        return std::pair{rows.derivedRealsOf(lire ? lireField : euroField),
                         rows.derivedRealsOf(lire ? euroField : lireField)};
    };
    const auto [wRata, oRata] = pair(field::XXX_VLRata, field::XXX_VERata);
    const auto [wI, oI] = pair(field::XXX_VLRataI, field::XXX_VERataI);
    const auto [wC, oC] = pair(field::XXX_VLRataC, field::XXX_VERataC);
    const auto [wD, oD] = pair(field::XXX_VLDebitoR, field::XXX_VEDebitoR);
    const std::int64_t* rata = rows.wholesOf(field::Rata);
    double residual = capitale, repaid = 0, totRata = 0, totInteresse = 0;
    // Goes by position, since the debt runs in plan order, while the column arrays are indexed by
    // storage row; the two must not be mixed.
    for (int pos = 0; pos < count; ++pos) {
        const int r = rows.storageRow(pos);
        if (rata[r] <= 0) continue;
        const double c = wC[r], i = wI[r];
        wRata[r] = c + i;
        oRata[r] = converted(c + i, lire);
        // A row marked deleted leaves the sums at once: counted on, it would let the capital
        // check pass a plan that stores less than the capital financed.
        if (rows.rowAt(pos).status() != wa::StatusDeleted) {
            // Only the sums skip a deleted row; its own instalment has already been recomputed
            // above.
            totRata += c + i;
            repaid += c;
            totInteresse += i;
            residual -= c;
        }
        // With a capital of 1000 and quotas of 400, 300 (deleted) and 300, the debt reads 600,
        // 600, 300 and the repaid capital is 700.
        wD[r] = residual;
        oD[r] = converted(residual, lire);
    }
    // Found by its place, not by its number, so nothing may be appended after it.
    const int t = rows.storageRow(count - 1);  // the totals row
    wRata[t] = totRata;
    wC[t] = repaid;
    wI[t] = totInteresse;
    wD[t] = residual;
    oRata[t] = converted(totRata, lire);
    oC[t] = converted(repaid, lire);
    oI[t] = converted(totInteresse, lire);
    oD[t] = converted(residual, lire);
    return repaid;
}

// Changes no row: the outcome is a verdict plus texts for the cells that depend on this one, for
// the caller to apply. A text that is no number is refused without a message being set here.
CellCheck checkLeavingCell(int column, const QString& text, const QString& interestLire, const QString& interestEuro) {
    CellCheck out;
    const auto refuse = [&](const QString& second, const QString& third) {
        out.accepted = false;
        out.message = QStringLiteral("Attenzione !!\r\n%1\r\n%2").arg(second, third);
        return out;
    };
    switch (column) {
    case 1: {
        // The due date by the readers' rule: a day they would refuse is refused here, in
        // their words. An empty cell waits for its date; the save requires it.
        if (text.trimmed().isEmpty()) return out;
        const auto day = vb::ParseDate(text.trimmed());
        if (!day) return out;  // the grid's own date check judges it
        const QString perche = schema::Campo_Rifiuto(schema::tracciatoRate().campo(R::RAT_DataScadenza), *day);
        if (!perche.isEmpty()) {
            out.accepted = false;
            out.message = QStringLiteral("Attenzione !!\r\n") + perche;
        }
        return out;
    }
    case 2: {
        const auto v = number(text);
        if (!v) return out.accepted = false, out;
        // Narrowed to single precision before the range test, so that the value judged is the one
        // a Float column can hold: 100.000001 becomes 100 and passes.
        const double rate = vb::Single(*v);
        if (rate < 0 || rate > 100)
            return refuse(QStringLiteral("Errore nel Tasso Immesso"), QStringLiteral("(deve essere >=0 e <=100)"));
        return out;
    }
    case 5:
    case 6:
    case 7:
    case 8: {
        const auto v = number(text);
        if (!v) return out.accepted = false, out;
        // Columns 5 and 6 are the interest quota in Lire and Euro, 7 and 8 the capital quota; here
        // this only selects the wording.
        const bool interest = column <= 6;
        if (*v < 0)
            return refuse(interest ? QStringLiteral("Errore nel Valore di Interesse Immesso")
                                   : QStringLiteral("Errore nel Valore di Capitale Immesso"),
                          QStringLiteral("(deve essere maggiore di zero)"));
        const double value = *v;
        switch (column) {
        case 5: out.rewrites = {{6, euroText(currency::LireInEuro(value))}}; break;
        case 6: out.rewrites = {{5, lireText(currency::EuroInLire(value))}}; break;
        case 7: {
            // The instalment in each currency adds that currency's own interest cell, so the Lire
            // interest is not converted again. An unreadable or empty interest counts as 0.
            const double iL = number(interestLire).value_or(0), iE = number(interestEuro).value_or(0);
            out.rewrites = {{8, euroText(currency::LireInEuro(value))},
                            {3, lireText(value + iL)},
                            {4, euroText(currency::LireInEuro(value) + iE)}};
            break;
        }
        case 8: {
            // The mirror of the case above: a capital of 420 with a Euro interest of 80 rewrites
            // the Euro instalment as 500, and the Lire one as the converted capital plus the Lire
            // interest.
            const double iL = number(interestLire).value_or(0), iE = number(interestEuro).value_or(0);
            out.rewrites = {{7, lireText(currency::EuroInLire(value))},
                            {4, euroText(value + iE)},
                            {3, lireText(currency::EuroInLire(value) + iL)}};
            break;
        }
        }
        return out;
    }
    // No text is checked for these columns; leaving them only asks for the sums to be computed
    // again.
    case 11:
    case 12: out.recompute = true; return out;
    default: return out;
    }
}

QString constantQuotaQuestion(bool capital, double value, bool lire) {
    // Rounding affects the question's text only; the value itself is not changed.
    const QString shown = lire ? lireText(vb::Round(value, 0)) : euroText(vb::Round(value, 2));
    return QStringLiteral("Attenzione !!\r\nL'operazione imposterà la Quota %1 di tutte le rate a %2\r\n"
                          "si vuole proseguire nell'operazione ?")
        .arg(capital ? QStringLiteral("Capitale") : QStringLiteral("Interessi"), shown);
}

// Sets the quota on every instalment, rows marked deleted included. Instalments, debt and totals
// are not touched, so Piano_Ricalcola has to follow.
void setConstantQuota(wa::WorkArea& rows, bool capital, double value, bool lire) {
    Untracked untracked(rows);
    // The loop moves the area's current row, so its position is kept and put back; a negative one
    // means there was none to restore.
    const int current = rows.absolutePosition();
    const int lf = capital ? field::XXX_VLRataC : field::XXX_VLRataI;
    const int ef = capital ? field::XXX_VERataC : field::XXX_VERataI;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (rows.getInt(field::Rata) <= 0) continue;
        rows.setDouble(lire ? lf : ef, value);
        rows.setDouble(lire ? ef : lf, converted(value, lire));
    }
    if (current >= 0) rows.setAbsolutePosition(current);
}

// No value means the totals agree and nothing need be asked. Both are rounded first: 100000
// against 99999.99 raises the question in Euro, but not in Lire, where both round to 100000.
std::optional<QString> capitalCheckQuestion(double financed, double repaid, bool lire) {
    const int decimals = lire ? 0 : 2;
    const double f = vb::Round(financed, decimals), r = vb::Round(repaid, decimals);
    if (f == r) return std::nullopt;
    const auto shown = [&](double v) { return lire ? lireText(v) : euroText(v); };
    return QStringLiteral("Attenzione !!\r\nIL Totale Capitale Rimborsato \t%1\r\nè diverso dal Totale Capitale "
                          "Finanziato %2\r\nsi vuole salvare comunque il Piano di Ammortamento ?")
        .arg(shown(r), shown(f));
}

// A restored row becomes Changed whatever it was before the deletion, as the former status is not
// kept. The sums follow only at the next Piano_Ricalcola.
void toggleDeletion(wa::WorkArea& rows) {
    if (rows.bof() || rows.eof()) return;
    rows.setStatus(rows.status() == wa::StatusDeleted ? wa::StatusChanged : wa::StatusDeleted);
}

// Editing a row marked deleted brings it back. A row in any other status than these two keeps it,
// so a new row stays new.
void markEdited(wa::WorkArea& rows) {
    if (rows.bof() || rows.eof()) return;
    if (rows.status() == wa::StatusRead || rows.status() == wa::StatusDeleted) rows.setStatus(wa::StatusChanged);
}

std::vector<StoredInstalment> editedInstalments(const wa::WorkArea& rows) {
    std::vector<StoredInstalment> out = instalmentsOf(rows);
    int n = 0;
    // Numbers the instalments anew from 1 without gaps, in the order instalmentsOf returns them,
    // whatever number each row carried.
    for (StoredInstalment& s : out) s.rata = ++n;
    return out;
}

}  // namespace mortgage::plan
