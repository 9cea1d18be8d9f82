/*
 * Loads the dated condition lists and the movement types from the two databases into memory, and
 * finds which row of a dated list applies on a day. Each reader runs an ordered SELECT, copies the
 * rows one at a time and turns a vb::Error into a box, so a caller tests `ok` or the optional
 * instead of catching. The lookups and RIC_AssegnaFidi then work without the database, comparing
 * the serial days stored by the readers. They need the rows to stay in the order they were read.
 */
#include "recalculation/conditions.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"
#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"
#include "schema/sql.h"

namespace recalc {

namespace sql = schema::sql;

// Text is cut to its first 10 characters and read as an ISO date, so "2001-03-31 14:20:00" gives
// 31 March 2001. Text that does not parse, and every other type, goes through the variant's own
// conversion.
vb::Date storedDay(const vb::Variant& v) {
    if (v.type() == vb::Variant::Type::String) {
        if (auto d = vb::Date::fromIso(QStringView(v.toString()).left(10))) return *d;
    }
    return v.toDate();
}

namespace {

// Only shows the box: the reader that calls it still has to set `vuota` and return.
void notice(prompt::Prompt& prompt, const QString& what) {
    prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!\r\n") + what + QStringLiteral("\r\nElaborazione Impossibile"));
}

// The schedule's code columns hold 12 characters and its descriptions 64: a longer stored
// value stops the reader with its box, never cut to fit nor taken whole.
constexpr int kCodiceTabella = 12;
constexpr int kDescrizioneTabella = 64;

// Returns the text unchanged when it fits: with size 12, a code of 12 characters passes and one of
// 13 throws. The exception names the period and the column, and ends in the catch of
// RIC_LeggiTassi, which shows it.
QString testoColonna(const QString& v, int size, vb::Date periodo, const QString& campo) {
    if (v.size() > size)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Periodo del %1: %2 oltre %3 caratteri")
                                                            .arg(periodo.toString(), campo)
                                                            .arg(size));
    return v;
}

// The description of a side's table: "Nessuna" for no table, the first header's
// Descrizione by code, "" when no header carries the code.
QString descrizione(const vb::Variant& code, db::Connection& conto, db::Connection& interno) {
    namespace T = schema::VOR_InteressiT;
    // Answered before any query, so the "no table" code never has to exist as a stored header.
    if (code.isNull() || code.toString() == kNessunaTabella) return QStringLiteral("Nessuna");
    const QString c = code.toString();
    // The prefix of the code decides which database is asked; the table and column names are the
    // same in both.
    db::Connection& conn = c.startsWith(QLatin1String("TASSO_")) ? interno : conto;
    // Several headers may carry one code, so the order with LIMIT 1 fixes the choice: the lowest
    // TIN_ID wins. The code is bound as a parameter, not pasted into the text.
    auto q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4 ASC LIMIT 1")
                            .arg(sql::name(T::Descrizione), sql::name(T::name), sql::name(T::Codice),
                                 sql::name(T::TIN_ID)),
                        {c});
    return q.next() ? q.getText(0) : QString();
}

}  // namespace

// Each schedule row can cost two further queries, one description per side. A failure part-way
// shows the box and returns with `ok` false, though the rows completed before it are still in the
// list, so a caller must test `ok` before using them.
Lista<TabellaTassiPeriodo> RIC_LeggiTassi(db::Connection& conto, db::Connection& interno, prompt::Prompt& prompt) {
    namespace R = schema::VOR_Ricalcolo;
    Lista<TabellaTassiPeriodo> l;
    try {
        // Every period through its declaration: one it refuses is named and none is taken.
        const schema::Tracciato& t = schema::tracciatoRicalcolo();
        auto q = conto.query(schema::Tracciato_Select(t, R::DataRuriridomento));
        while (q.next()) {
            // The indexes below follow the field order of tracciatoRicalcolo: the date, then
            // reference and code for the credit side, then the same for the debit side. A change
            // of order there must be made here too.
            const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
            TabellaTassiPeriodo p;
            p.data = r[0].toDate();
            // The lookups compare this number and not the date, so the two must be set together.
            p.dataSeriale = p.data.serial();
            p.idC = r[1].toLongLong();
            p.codC = testoColonna(r[2].toString(), kCodiceTabella, p.data, QStringLiteral("Codice Tassi Attivi"));
            p.descrizioneC = testoColonna(descrizione(r[2], conto, interno), kDescrizioneTabella, p.data,
                                          QStringLiteral("Descrizione Tassi Attivi"));
            p.idD = r[3].toLongLong();
            p.codD = testoColonna(r[4].toString(), kCodiceTabella, p.data, QStringLiteral("Codice Tassi Passivi"));
            p.descrizioneD = testoColonna(descrizione(r[4], conto, interno), kDescrizioneTabella, p.data,
                                          QStringLiteral("Descrizione Tassi Passivi"));
            // Added last, once both sides have passed their length checks, so the list never holds
            // a half-filled period.
            l.rows.push_back(std::move(p));
        }
        if (l.rows.empty()) {
            notice(prompt, QStringLiteral("Nessuna Tabella Tassi Definita"));
            // `ok` stays false here as it does after an error; this flag is what tells an empty
            // table from a failed read.
            l.vuota = true;
            return l;
        }
        l.ok = true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Lettura Tabelle Tassi"));
    }
    return l;
}

Lista<engine::WithholdingRate> RIC_LeggiRitenute(db::Connection& interno, prompt::Prompt& prompt) {
    namespace W = schema::VOR_Ritenute;
    Lista<engine::WithholdingRate> l;
    try {
        const schema::Tracciato& t = schema::tracciatoRitenute();
        auto q = interno.query(schema::Tracciato_Select(t, W::DataRuriridomento));
        while (q.next()) {
            const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
            // Filled by position: the serial day first, then the rate.
            l.rows.push_back({r[0].toDate().serial(), r[1].toDouble()});
        }
        if (l.rows.empty()) {
            notice(prompt, QStringLiteral("Nessuna Tabella Ritenute Fiscali Definita"));
            l.vuota = true;
            return l;
        }
        l.ok = true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Lettura Tabelle Ritenute"));
    }
    return l;
}

// An empty table counts as not ready, as in the other dated readers. `operazione` is used only in
// the error box, not in the notice of an empty table.
Lista<FidoData> RIC_LeggiFidi(db::Connection& conto, prompt::Prompt& prompt, const QString& operazione) {
    namespace F = schema::VOR_FIDI;
    Lista<FidoData> l;
    try {
        const schema::Tracciato& t = schema::tracciatoFidi();
        auto q = conto.query(schema::Tracciato_Select(t, F::FID_DataRuriridomento));
        while (q.next()) {
            const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
            FidoData f;
            f.data = r[0].toDate();
            f.dataSeriale = f.data.serial();
            // The id comes from the record's key, not from the numbered fields, so the amounts
            // start at index 1.
            f.id = r.chiave;
            f.vlFido = r[1].toDouble();
            f.veFido = r[2].toDouble();
            l.rows.push_back(f);
        }
        if (l.rows.empty()) {
            notice(prompt, QStringLiteral("Nessuna Tabella Fidi Definita"));
            l.vuota = true;
            return l;
        }
        l.ok = true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, operazione);
    }
    return l;
}

// Unlike the dated readers, this one gives no notice when there are no rows: the caller gets an
// empty work area, and nullopt means a failure only.
std::optional<wa::WorkArea> RIC_LeggiTipoMovimenti(db::Connection& interno, prompt::Prompt& prompt) {
    namespace TM = schema::VOR_TipoMovimenti;
    try {
        // Field order, SELECT list and the set calls below share the positions 0, 1 and 2, and
        // must change together.
        wa::WorkArea w({{QStringLiteral("TIM_ID"), wa::FieldType::Int64},
                        {QStringLiteral("Codice"), wa::FieldType::Text, 12},
                        {QStringLiteral("Descrizione"), wa::FieldType::Text, 64}});
        // Any non-zero Attivo counts as active, -1 as well as 1; a NULL fails the comparison and
        // leaves the row out.
        auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3<>0 ORDER BY %4 ASC")
                                   .arg(sql::list({TM::TIM_ID, TM::Codice, TM::Descrizione}), sql::name(TM::name),
                                        sql::name(TM::Attivo), sql::name(TM::TIM_ID)));
        while (q.next()) {
            w.addNew();
            w.setInt(0, q.getInt(0));
            w.setText(1, q.getText(1));
            w.setText(2, q.getText(2));
        }
        // Hands the area over positioned on its first row, not where the filling ended.
        w.moveFirst();
        return w;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Apertura Tabella Tipi Movimento"));
        return std::nullopt;
    }
}

// With periods starting on days 100 and 200, day 150 gives the first and day 50 gives nullptr. The
// pointer refers into the caller's vector, so it must not be kept after that vector is changed or
// destroyed.
const TabellaTassiPeriodo* periodInForce(const std::vector<TabellaTassiPeriodo>& schedule, long long serialDay) {
    const auto i = engine::indexInForce(schedule, serialDay, [](const TabellaTassiPeriodo& p) { return p.dataSeriale; });
    return i ? &schedule[*i] : nullptr;
}

// Works as periodInForce does, with the same limit on how long the pointer may be kept.
const FidoData* fidoInForce(const std::vector<FidoData>& fidi, long long serialDay) {
    const auto i = engine::indexInForce(fidi, serialDay, [](const FidoData& f) { return f.dataSeriale; });
    return i ? &fidi[*i] : nullptr;
}

// Finds the fields by name once, then writes by position. A failure part-way returns false, but
// the rows already written keep their new amounts.
bool RIC_AssegnaFidi(wa::WorkArea& dayTable, const std::vector<FidoData>& fidi, prompt::Prompt& prompt) {
    try {
        const int serial = dayTable.field(u"XXX_GiornoSeriale");
        const int vl = dayTable.field(u"XXX_VLFido");
        const int ve = dayTable.field(u"XXX_VEFido");
        for (int pos = 0; pos < dayTable.recordCount(); ++pos) {
            const FidoData* f = fidoInForce(fidi, dayTable.rowAt(pos).getInt(serial));
            if (!f) continue;
            dayTable.setValueAt(pos, vl, f->vlFido);
            dayTable.setValueAt(pos, ve, f->veFido);
        }
        return true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tabella Fidi"));
        return false;
    }
}

}  // namespace recalc
