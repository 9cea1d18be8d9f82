/*
 * Turns movements sorted by date into one row per calendar day, with day totals and a running Euro
 * balance, and copies such rows into a work area. Movements held in a work area are first typed,
 * then take the same path as movements already typed. G::Field numbers serve both as positions in
 * a row's array and as column positions, so names, types and values must all follow that one
 * order. The steps that assign rates and capitalisation marks read the balance flag and day serial
 * set here, so they come after the build and before the copy.
 */
#include "teg/day_rows.h"

#include "engine/dayrows.h"
#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/calendar.h"
#include "platform/currency.h"
#include "platform/error.h"

#include <algorithm>

namespace teg {

namespace {

// Indexed by G::Field from 0, so the order must match the enum. A list one name short still
// compiles and leaves a null pointer at its end.
constexpr const char* kHeadNames[G::FirstBandField] = {
    "XXX_DataValuta",   "XXX_VLTotali",     "XXX_VETotali",       "XXX_VLSaldiNC",      "XXX_VESaldiNC",
    "XXX_VLInteressi",  "XXX_VEInteressi",  "XXX_VLInteressiCap", "XXX_VEInteressiCap", "XXX_VLSaldi",
    "XXX_VESaldi",      "XXX_Giorni",       "XXX_VLNumeriD",      "XXX_VENumeriD",      "XXX_VLNumeriC",
    "XXX_VENumeriC",    "XXX_PInteresseD",  "XXX_PInteresseC",    "XXX_VLInteresseD",   "XXX_VEInteresseD",
    "XXX_VLInteresseC", "XXX_VEInteresseC", "XXX_VLNumeriA",      "XXX_VENumeriA",      "XXX_VLRitenuta",
    "XXX_VERitenuta",
};
// Indexed by field minus XXX_VLNumeriS, the first field after the bands.
constexpr const char* kTailNames[G::FieldCount - G::XXX_VLNumeriS] = {
    "XXX_VLNumeriS",       "XXX_VENumeriS", "XXX_DataOperazione",  "XXX_VLTotaliD",        "XXX_VETotaliD",
    "XXX_VLTotaliC",       "XXX_VETotaliC", "XXX_GiornoSeriale",   "XXX_IDTabellaTassiC",  "TabellaTassiC",
    "XXX_IDTabellaTassiD", "TabellaTassiD", "XXX_Capitalizzazione", "XXX_Operazioni",      "XXX_GiorniAnno",
};

// These fields have no number in the row's array, so writeGiorniTEG skips them in its numeric
// loop. The list must agree with the Text cases of fieldDef.
bool isText(int f) {
    return f == G::XXX_DataValuta || f == G::XXX_DataOperazione || f == G::XXX_VLInteressiCap ||
           f == G::XXX_VEInteressiCap || f == G::TabellaTassiC || f == G::TabellaTassiD;
}

wa::FieldDef fieldDef(int f) {
    using wa::FieldType;
    switch (f) {
    case G::XXX_DataValuta:
    case G::XXX_DataOperazione: return {G::name(f), FieldType::Text, 10};
    case G::XXX_VLInteressiCap:
    case G::XXX_VEInteressiCap: return {G::name(f), FieldType::Text, 18};
    case G::TabellaTassiC:
    case G::TabellaTassiD: return {G::name(f), FieldType::Text, 32};
    case G::XXX_Giorni:
    case G::XXX_GiornoSeriale:
    case G::XXX_IDTabellaTassiC:
    case G::XXX_IDTabellaTassiD: return {G::name(f), FieldType::Int64, 0};
    case G::XXX_Capitalizzazione:
    case G::XXX_Operazioni:
    case G::XXX_GiorniAnno: return {G::name(f), FieldType::Int32, 0};
    case G::XXX_PInteresseD:
    case G::XXX_PInteresseC: return {G::name(f), FieldType::Float, 0};
    default: break;
    }
    // A band's rate is the first of its seven fields. XXX_PInteresseD2 is 26 + 5 * 7 = 61, and 61
    // - 26 divides by 7. The upper bound matters: XXX_VLNumeriS lies 56 past the first band field,
    // also a multiple of 7, and would become a Float.
    if (f >= G::FirstBandField && f < G::XXX_VLNumeriS && (f - G::FirstBandField) % 7 == 0)
        return {G::name(f), FieldType::Float, 0};
    return {G::name(f), FieldType::Double, 0};
}

// The fields a new calendar row starts with; the rest stay without a value (0).
void addDay(GiorniTEG& rows, vb::Date d, bool bAnnoCivile) {
    GiornoTEG& row = rows.emplace_back();
    row.date = d;
    row[G::XXX_GiorniAnno] = calendar::Giorni_Anno(d.year(), bAnnoCivile);
}

// Relies on each Lire field standing just before its Euro twin in the enum, as XXX_VLSaldi (9)
// does before XXX_VESaldi (10).
void setEuroWithLire(GiornoTEG& row, int veField, double euro) {
    row[veField] = euro;
    row[veField - 1] = currency::EuroInLire(euro);
}

}  // namespace

// Band names come from the engine, which counts from 0 at the first band field. The field must lie
// in 0 to FieldCount - 1, as nothing checks it here.
QString G::name(int field) {
    if (field < FirstBandField) return QString::fromLatin1(kHeadNames[field]);
    if (field >= XXX_VLNumeriS) return QString::fromLatin1(kTailNames[field - XXX_VLNumeriS]);
    return engine::Day::bandName(field - FirstBandField);
}

wa::WorkArea WorkAreaGiorniTEG() {
    std::vector<wa::FieldDef> fields;
    fields.reserve(G::FieldCount);
    for (int f = 0; f < G::FieldCount; ++f) fields.push_back(fieldDef(f));
    return wa::WorkArea(std::move(fields));
}

void writeGiorniTEG(const GiorniTEG& rows, wa::WorkArea& area) {
    const QString totali = QStringLiteral("TOTALI");
    for (const GiornoTEG& row : rows) {
        area.addNew();
        area.setText(G::XXX_DataValuta, row.isTotal ? totali : engine::dayText(row.date));
        // Without another date the cell is not set and stays Null, as do empty capitalised
        // interest texts below.
        if (row.dataOperazione) area.setText(G::XXX_DataOperazione, engine::dayText(*row.dataOperazione));
        if (!row.vlInteressiCap.isEmpty()) area.setText(G::XXX_VLInteressiCap, row.vlInteressiCap);
        if (!row.veInteressiCap.isEmpty()) area.setText(G::XXX_VEInteressiCap, row.veInteressiCap);
        // Numeric cells are written even when 0, so a value never computed reads as 0 and not as
        // Null.
        for (int f = 0; f < G::FieldCount; ++f) {
            if (isText(f)) continue;
            const wa::FieldType t = area.fieldDef(f).type;
            if (t == wa::FieldType::Int32 || t == wa::FieldType::Int64)
                area.setInt(f, static_cast<long long>(row.v[f]));
            else
                area.setDouble(f, row.v[f]);
        }
    }
    area.moveFirst();
}

MovimentoTEG movimentoTEG(const wa::RowRef& m) {
    MovimentoTEG t;
    t.contabileNull = m.isNull(engine::Mov::DataRuriridomento);
    t.valutaNull = m.isNull(engine::Mov::MvB_DataValuta);
    t.contabile = m.getDate(engine::Mov::DataRuriridomento);
    t.valuta = m.getDate(engine::Mov::MvB_DataValuta);
    t.tipoNull = m.isNull(engine::Mov::MvB_TipoOperazione);
    t.tipo = static_cast<int>(m.getInt(engine::Mov::MvB_TipoOperazione));
    const QString& segno = m.getText(engine::Mov::MvB_Segno);
    // Any other sign becomes 0: TEG_SaldiGiornalieri then leaves the amount out of the balance but
    // still marks the day as holding one.
    t.segno = segno == u"D" ? 'D' : segno == u"A" ? 'A' : 0;
    t.veNull = m.isNull(engine::Mov::MvB_VEImporto);
    t.ve = m.getDouble(engine::Mov::MvB_VEImporto);
    t.vl = m.getDouble(engine::Mov::MvB_VLImporto);
    return t;
}

MovimentiVisibili::MovimentiVisibili(const wa::WorkArea& rstMovimenti) {
    const int n = rstMovimenti.recordCount();
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(movimentoTEG(rstMovimenti.rowAt(i)));
    view.reserve(rows.size());
    // The pointers are taken only once rows is complete, since growth of the vector could move its
    // elements.
    for (const MovimentoTEG& m : rows) view.push_back(&m);
}

SaldiResult TEG_SaldiGiornalieri(const wa::WorkArea& rstMovimenti, DateBasis basis, vb::Date al, bool bAnnoCivile,
                                 engine::ProgressSink& progress, prompt::Prompt& prompt, GiorniTEG storage) {
    // Must outlive the call below, which reads through the view; the day rows keep no pointer into
    // it.
    const MovimentiVisibili movimenti(rstMovimenti);
    return TEG_SaldiGiornalieri(movimenti.view, basis, al, bAnnoCivile, progress, prompt, std::move(storage));
}

SaldiResult TEG_SaldiGiornalieri(MovimentiPassaggio movimenti, DateBasis basis, vb::Date al, bool bAnnoCivile,
                                 engine::ProgressSink& progress, prompt::Prompt& prompt, GiorniTEG storage,
                                 const QString& operazione, bool aCapo) {
    SaldiResult result;
    result.rows = std::move(storage);
    // Drops the earlier pass's rows but keeps their memory for the new calendar.
    result.rows.clear();
    const DateBasis other = basis == DateBasis::Value ? DateBasis::Booking : DateBasis::Value;
    try {
        const int n = static_cast<int>(movimenti.size());
        // Also protects the front() and back() calls below, which need at least one movement.
        if (n == 0) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente."));
        progress.progress(0, n, QString());  // the bar from 0 over the movements, before the calendar
        const vb::Date first = movimenti.front()->date(basis);
        // To the period's last day, not the last movement's: numbers cut at the last
        // movement would leave out the days the last balance lasts.
        const vb::Date last = std::max(movimenti.back()->date(basis), al);
        GiorniTEG& rows = result.rows;
        // From 1 January to 31 March of a common year the difference is 89: 90 day rows and the
        // totals row make 91.
        if (last >= first) rows.reserve(static_cast<size_t>(last - first) + 2);  // and the totals row
        for (vb::Date d = first; d <= last; ++d) addDay(rows, d, bAnnoCivile);

        bool cancelled = false;
        double saldo = 0;
        for (int i = 0; i < n; ++i) {
            const MovimentoTEG& m = *movimenti[static_cast<size_t>(i)];
            const vb::Date d = m.date(basis);
            // The movements are sorted by the basis date, so the row is found by offset.
            if (d >= first && d <= last) {
                GiornoTEG& row = rows[static_cast<size_t>(d - first)];
                // Overwritten by each movement of the day, so the last one's date stays.
                row.dataOperazione = m.date(other);
                row.hasBalance = true;
                if (m.segno != 0) {
                    // A Null amount would otherwise read as 0 and pass unnoticed. Movements
                    // without a sign never reach this check.
                    if (m.veNull) throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
                    const double importo = m.ve;
                    if (m.segno == 'D') {
                        // The balance starts at 0 and runs across days, while the totals belong to
                        // one day. A credit of 100 and a debit of 30 on the first day give balance
                        // 70, net 70, debits 30, credits 100; a debit of 30 the next day gives
                        // balance 40, net -30.
                        saldo -= importo;
                        row[G::XXX_VETotali] -= importo;
                        row[G::XXX_VETotaliD] += importo;
                    } else {
                        saldo += importo;
                        row[G::XXX_VETotali] += importo;
                        row[G::XXX_VETotaliC] += importo;
                    }
                    row[G::XXX_Operazioni] += 1;
                }
                setEuroWithLire(row, G::XXX_VESaldi, saldo);
                // The Euro total is already right; storing it again refreshes its Lire twin from
                // the whole day's sum.
                setEuroWithLire(row, G::XXX_VETotali, row[G::XXX_VETotali]);
                setEuroWithLire(row, G::XXX_VETotaliD, row[G::XXX_VETotaliD]);
                setEuroWithLire(row, G::XXX_VETotaliC, row[G::XXX_VETotaliC]);
            }
            progress.progress(i + 1, n, QString());
            // Checked after the movement is applied, so the balance includes it. The closing row
            // is still completed below.
            if (progress.cancelled()) {
                cancelled = true;
                progress.hourglass(false);
                break;
            }
        }
        // The balance stands to the period's last day: a closing row without movements
        // of its own takes it, dated that day on both dates.
        GiornoTEG& closing = rows.back();
        if (!closing.hasBalance) {
            closing.dataOperazione = closing.date;
            closing.hasBalance = true;
            setEuroWithLire(closing, G::XXX_VESaldi, saldo);
        }
        // The only value day counted here; the other rows keep 0.
        closing[G::XXX_Giorni] += 1;
        // TEG_AssegnaTassi looks up the rate row in force by this serial.
        for (GiornoTEG& row : rows) row[G::XXX_GiornoSeriale] = row.date.serial();
        // A cancelled pass still returns its rows, so the count of 0 is what tells it from a
        // complete one.
        result.count = cancelled ? 0 : static_cast<int>(rows.size());
    } catch (const vb::Error& e) {
        result.count = 0;
        // The bar and hourglass are put away before the box is shown.
        progress.finished();
        progress.hourglass(false);
        if (aCapo)
            engine::showStandardError(prompt, e, operazione);
        else
            engine::showStandardErrorUnbroken(prompt, e, operazione);
        return result;
    }
    progress.finished();
    return result;
}

}  // namespace teg
