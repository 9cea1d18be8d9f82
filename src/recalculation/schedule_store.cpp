/*
 * Turns an account's stored rate-table periods into an editable work area and back again. Loading
 * first needs the list of rate tables, because each period row is given the description its signed
 * reference has in that list. An account with nothing stored gets default periods instead, and new
 * rows count on from the latest start held in the Schedule. Edited day, month and year cells are
 * checked as plain texts without touching the work area, and the resulting start is handed back to
 * the caller. Saving deletes the stored rows and inserts the remaining ones in one transaction,
 * after checking the stamp taken at load.
 */
#include "recalculation/schedule_store.h"

#include "engine/rate_lookup.h"
#include "recalculation/conditions.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields_condizioni.h"
#include "schema/sql.h"

namespace recalc::periodi {

namespace sql = schema::sql;

std::shared_ptr<wa::WorkArea> Periodi_CreaWorkArea() {
    using wa::FieldType;
    // The order must follow the Field enum, since its values are used as field positions
    // throughout.
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_DataInizio"), FieldType::Date},
        {QStringLiteral("XXX_GGInizio"), FieldType::Int32},
        {QStringLiteral("XXX_MMInizio"), FieldType::Int32},
        {QStringLiteral("XXX_AAInizio"), FieldType::Int32},
        {QStringLiteral("XXX_IDTabellaD"), FieldType::Int64},
        {QStringLiteral("XXX_CodTabellaD"), FieldType::Text, 12},
        {QStringLiteral("XXX_TabellaDDesc"), FieldType::Text, 64},
        {QStringLiteral("XXX_IDTabellaC"), FieldType::Int64},
        {QStringLiteral("XXX_CodTabellaC"), FieldType::Text, 12},
        {QStringLiteral("XXX_TabellaCDesc"), FieldType::Text, 64},
        {QStringLiteral("XXX_ID"), FieldType::Int64},
    });
}

void TabelleTassi_Carica(db::Connection& conto, db::Connection& interno, std::shared_ptr<wa::WorkArea>& list,
                         bool soloGenerali) {
    namespace T = schema::VOR_InteressiT;
    list = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("Descrizione"), wa::FieldType::Text, 64},
        {QStringLiteral("ID"), wa::FieldType::Int64},
        {QStringLiteral("Codice"), wa::FieldType::Text, 12},
    });
    wa::WorkArea& l = *list;
    auto add = [&l](const QString& descrizione, long long id, const QString& codice) {
        l.addLoaded();
        l.setText(Descrizione, descrizione.left(64));
        l.setInt(ID, id);
        l.setText(Codice, codice.left(12));
    };
    const auto ordered = [&l] {
        l.sort({{Descrizione}});
        l.moveFirst();
    };
    // This row has reference 0, so a side without a table finds a description in
    // Periodi_Descrizioni and raises no warning box.
    add(kNessunCriterio, 0, kNessunaTabella);
    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC")
                               .arg(sql::list({T::Descrizione, T::TIN_ID, T::Codice}), sql::name(T::name),
                                    sql::name(T::Descrizione));
    try {
        // The sign keeps the two databases apart in one list: TIN_ID 7 becomes 7 when internal and
        // -7 when the account's. The internal pass has to come first, because soloGenerali simply
        // breaks off before the second.
        for (const int sign : {1, -1}) {
            if (sign < 0 && soloGenerali) break;
            auto q = (sign > 0 ? interno : conto).query(select);
            while (q.next()) add(q.getText(0), sign * q.getInt(1), q.getText(2));
        }
    } catch (const vb::Error&) {
        ordered();
        throw;
    }
    ordered();
}

std::shared_ptr<wa::WorkArea> TabelleTassi_Carica(db::Connection& conto, db::Connection& interno) {
    std::shared_ptr<wa::WorkArea> list;
    TabelleTassi_Carica(conto, interno, list);
    return list;
}

QString Periodi_Descrizioni(const wa::WorkArea& tabelle, long long riferimento, prompt::Prompt& prompt) {
    // The scan reads rows by position, so it works whatever the sort order is. The box is shown
    // per call: a load with the same unknown reference on both sides of a row warns twice.
    for (int pos = 0; pos < tabelle.recordCount(); ++pos)
        if (tabelle.rowAt(pos).getInt(ID) == riferimento) return tabelle.rowAt(pos).getText(Descrizione);
    prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!\r\nTabella Tassi (ID=") + QString::number(riferimento) +
                       QStringLiteral(")\r\nPresente in Tabella Ricalcolo non è Presente in Tabelle Tassi\r\n"));
    return kNonDefinita;
}

namespace {

// The start is held twice, as a date and as its three parts. Setting both here keeps them in step,
// which matters because the save reads the date alone.
void setStart(wa::WorkArea& w, vb::Date d) {
    w.setDate(XXX_DataInizio, d);
    w.setInt(XXX_GGInizio, d.day());
    w.setInt(XXX_MMInizio, d.month());
    w.setInt(XXX_AAInizio, d.year());
}

// The code comes as a Variant so that a text or a Null can pass through unchanged, while the
// description is cut to the width of its field.
void setSide(wa::WorkArea& w, bool debit, long long id, const vb::Variant& codice, const QString& descrizione) {
    w.setInt(debit ? XXX_IDTabellaD : XXX_IDTabellaC, id);
    w.setValue(debit ? XXX_CodTabellaD : XXX_CodTabellaC, codice);
    w.setText(debit ? XXX_TabellaDDesc : XXX_TabellaCDesc, descrizione.left(64));
}

long long standardId(db::Connection& interno, const char* codice) {
    return engine::TabellaTassi_ID(nullptr, interno, QLatin1String(codice)).toLongLong();
}

}  // namespace

// The else belongs to the second test alone. A first booking on 15/05/1998 fails both tests and
// gets a single row from 01/04/1997, so the schedule begins before the first movement and covers
// it.
void Periodi_Crea(Schedule& s, vb::Date primo, db::Connection& interno, const wa::WorkArea& tabelle,
                  prompt::Prompt& prompt) {
    wa::WorkArea& w = *s.periodi;
    auto row = [&](vb::Date from, const char* debit, const char* credit) {
        w.addNew();
        setStart(w, from);
        const long long idD = standardId(interno, debit), idC = standardId(interno, credit);
        setSide(w, true, idD, QString::fromLatin1(debit), Periodi_Descrizioni(tabelle, idD, prompt));
        setSide(w, false, idC, QString::fromLatin1(credit), Periodi_Descrizioni(tabelle, idC, prompt));
    };
    if (primo <= vb::DateSerial(1992, 7, 11)) row(primo, "TASSO_08", "TASSO_08");
    if (primo <= vb::DateSerial(1997, 3, 31)) row(primo, "TASSO_17", "TASSO_16");
    else row(vb::DateSerial(1997, 4, 1), "TASSO_08", "TASSO_08");
    // These rows exist only in the work area until a save, so the schedule already differs from
    // the stored one.
    s.modificati = true;
}

Schedule Periodi_Leggi(db::Connection& conto, db::Connection& interno, const wa::WorkArea& tabelle, vb::Date primo,
                       prompt::Prompt& prompt) {
    return Periodi_Leggi(conto, interno, tabelle, [primo] { return primo; }, prompt);
}

Schedule Periodi_Leggi(db::Connection& conto, db::Connection& interno, const wa::WorkArea& tabelle,
                       const std::function<vb::Date()>& primo, prompt::Prompt& prompt) {
    namespace R = schema::VOR_Ricalcolo;
    Schedule s;
    wa::WorkArea& w = *s.periodi;
    // The stamp is taken before the rows are read, so a change made by another copy in between is
    // still noticed at the save. Taken afterwards, it would match data this load never saw.
    w.setLoadStamp(std::make_shared<const db::TableStamp>(
        db::TableStamp::take(conto, sql::name(R::name), sql::name(R::RIC_ID))));
    // Every period through its declaration: one it refuses is named and none is shown.
    const schema::Tracciato& t = schema::tracciatoRicalcolo();
    auto q = conto.query(schema::Tracciato_Select(t, R::DataRuriridomento));
    // A debit code stored blank is shown, and written back, as one blank.
    auto code = [](const vb::Variant& v) -> vb::Variant {
        // The blank is not empty text, so the row passes the debit code test in Periodi_Scrivi.
        // Left Null or empty, it would be dropped at the next save.
        if (v.isNull() || v.toString().trimmed().isEmpty()) return QStringLiteral(" ");
        return v;
    };
    while (q.next()) {
        const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
        w.addLoaded();
        setStart(w, r[0].toDate());
        // The record has the credit side first: 1 and 2 are its reference and code, 3 and 4 those
        // of the debit side.
        const long long debito = r[3].toLongLong(), credito = r[1].toLongLong();
        setSide(w, true, debito, code(r[4]), Periodi_Descrizioni(tabelle, debito, prompt));
        setSide(w, false, credito, code(r[2]), Periodi_Descrizioni(tabelle, credito, prompt));
        w.setInt(XXX_ID, r.chiave);
    }
    if (w.recordCount() == 0) Periodi_Crea(s, primo(), interno, tabelle, prompt);
    // Sorting puts the latest start last, and that date is the one AddNew counts from.
    w.sort({{XXX_DataInizio}});
    w.moveLast();
    if (!w.eof()) s.ultimaDataInizio = w.getDate(XXX_DataInizio);
    return s;
}

int AddNew(Schedule& s, db::Connection& interno, const wa::WorkArea& tabelle, prompt::Prompt& prompt) {
    wa::WorkArea& w = *s.periodi;
    w.addNew();
    // The date moves on with every call, from the last one given out and not from the rows. A day
    // lost at a month's end does not come back: 30/11/2023 gives 29/02/2024, then 29/05/2024.
    s.ultimaDataInizio = vb::DateAddMonths(s.ultimaDataInizio, 3);
    setStart(w, s.ultimaDataInizio);
    // One lookup and one description serve both sides, so a missing table warns once.
    const long long id = standardId(interno, "TASSO_08");
    // The new row carries the code of the table it shows: without one the save would drop
    // a row the user typed and saw with its tables.
    const QString codice = id != 0 ? QStringLiteral("TASSO_08") : kNessunaTabella;
    const QString descrizione = Periodi_Descrizioni(tabelle, id, prompt);
    setSide(w, true, id, codice, descrizione);
    setSide(w, false, id, codice, descrizione);
    return w.absolutePosition();
}

CellaEsito Periodi_VerificaCella(int col, const std::array<QString, 3>& testi, vb::Date inizioContabile,
                                 vb::Date fineContabile, prompt::Prompt& prompt) {
    CellaEsito r;
    // Past this point col is 0, 1 or 2 and can index the three texts.
    if (col != ColGG && col != ColMM && col != ColAnno) return r;
    auto number = [](double v) { return QString::number(v, 'g', 15); };
    auto refuse = [&](const QString& text) {
        prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\n") + text);
        r.rifiuta = true;
        return r;
    };
    std::array<QString, 3> t = testi;
    for (QString& s : t) s = s.trimmed();
    double v = vb::Val(t[col]);
    // The value is tested before rounding, so 31.4 is refused although it would round to 31.
    if (col == ColGG && (v < 1 || v > 31)) return refuse(QStringLiteral("Giorno ") + number(v) + QStringLiteral(" NON Valido"));
    if (col == ColMM && (v < 1 || v > 12)) return refuse(QStringLiteral("Mese ") + number(v) + QStringLiteral(" NON Valido"));
    if (col == ColAnno) {
        if (v <= 100) {
            // For example, 10 becomes 2010, 95 becomes 1995 and 100 becomes 2000; 11 becomes 1911
            // and is then refused by the range test. The widened text stays in the result even
            // when the year is refused.
            r.nuovoTesto = QStringLiteral("%1").arg(static_cast<int>(v) + (v <= 10 ? 2000 : 1900), 4, 10, QLatin1Char('0'));
            t[ColAnno] = *r.nuovoTesto;
            v = vb::Val(t[ColAnno]);
        }
        // The accepted range ends in 2099: up to 2020 only, no period could start this year.
        const int da = inizioContabile.year(), a = fineContabile.year();
        // With bookings from 1995 to 2003, 1990 is refused while 2010 is accepted, so periods can
        // be prepared ahead of the movements.
        if (v < schema::kFirstAcceptedDate.year() || v > schema::kLastAcceptedDate.year() || (v < da && v <= a))
            return refuse(QStringLiteral("Anno ") + number(v) + QStringLiteral(" NON Valido\r\nDeve essere compreso tra ") +
                          QString::number(da) + QStringLiteral(" e ") + QString::number(a));
    }
    const int giorno = static_cast<int>(vb::Round(vb::Val(t[ColGG]), 0));
    const int mese = static_cast<int>(vb::Round(vb::Val(t[ColMM]), 0));
    const int anno = static_cast<int>(vb::Round(vb::Val(t[ColAnno]), 0));
    // Any of the three parts rewrites the start, not the year alone: a day or month changed
    // alone would be shown but the old start saved. A row's other parts were checked as
    // they were typed; a part still out of range (a row being filled in) leaves it for later.
    if (giorno < 1 || giorno > 31 || mese < 1 || mese > 12 || anno < schema::kFirstAcceptedDate.year() ||
        anno > schema::kLastAcceptedDate.year())
        return r;
    if (giorno > vb::DaysInMonth(anno, mese)) {
        // The returned copy is ignored: refuse has already marked r itself, which then also sends
        // the user to the day cell, whichever part was being left.
        refuse(QStringLiteral("Giorno ") + QString::number(giorno) + QStringLiteral(" NON Valido per il Mese ") +
               QString::number(mese));
        r.prossimaColonna = ColGG;
        return r;
    }
    r.data = vb::DateSerial(anno, mese, giorno);
    return r;
}

void Periodi_Scrivi(db::Connection& conto, const wa::WorkArea& periodi) {
    namespace R = schema::VOR_Ricalcolo;
    // Positions are sorted instead of the work area, which leaves the rows as the user sees them.
    // The sort is stable, so periods with equal starts are inserted in their present order.
    std::vector<int> order(static_cast<std::size_t>(periodi.recordCount()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&periodi](int a, int b) {
        return periodi.rowAt(a).getDate(XXX_DataInizio) < periodi.rowAt(b).getDate(XXX_DataInizio);
    });
    db::Transaction tx(conto);
    // The schedule is replaced as a whole: not over another copy's save since the load.
    if (const db::TableStamp* stamp = periodi.loadStamp()) stamp->verifyAll(conto);
    conto.exec(QStringLiteral("DELETE FROM %1").arg(sql::name(R::name)));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?)")
                               .arg(sql::name(R::name), sql::list({R::DataRuriridomento, R::RIC_IDTassiP, R::RIC_IDTassiA,
                                                                   R::RIC_CodTassiP, R::RIC_CodTassiA}));
    for (const int pos : order) {
        const wa::RowRef r = periodi.rowAt(pos);
        // Everything stored is already gone at this point, so skipping a row is what deletes it.
        if (r.status() == wa::StatusDeleted) continue;
        if (r.isNull(XXX_CodTabellaD) || r.getText(XXX_CodTabellaD).isEmpty()) continue;
        // The P columns take the debit side and the A columns the credit side. The credit code is
        // passed as a value, not as text, so a Null stays Null; the old key in XXX_ID is not
        // written.
        conto.exec(insert, {r.getDate(XXX_DataInizio), r.getInt(XXX_IDTabellaD), r.getInt(XXX_IDTabellaC),
                            r.getText(XXX_CodTabellaD), r.value(XXX_CodTabellaC)});
    }
    tx.commit();
}

}  // namespace recalc::periodi
