/*
 * Loads a table of periods, each a starting year and month with a capitalisation code, into an
 * editable list and writes it back. Cap_Apri fills the Editor, Cap_Conferma accepts a row and
 * moves on, proposing a new one at the end of the list, and Cap_VerificaCella judges typed text
 * without storing it. The Editor's row fields carry the last copied row and are what the next
 * proposal counts from. Update replaces the whole table, guarded by the stamp taken when it was
 * loaded.
 */
#include "recalculation/capitalisation_store.h"

#include "schema/columns.h"
#include "schema/sql.h"

#include <algorithm>

namespace recalc::capitalizzazione {

namespace sql = schema::sql;
namespace C = schema::VOR_Capitalizzazione;

// A code outside 0 to 3 is shown as its number, so an unexpected value stays visible.
QString testoPeriodicita(int codice) {
    switch (codice) {
    case 0: return QStringLiteral("Nessuna");
    case 1: return QStringLiteral("Annuale");
    case 2: return QStringLiteral("6 mesi");
    case 3: return QStringLiteral("3 Mesi");
    default: return QString::number(codice);
    }
}

std::shared_ptr<wa::WorkArea> WorkAreaPeriodiCap() {
    // Year, month and code come from the table; the date is computed from year and month on
    // loading and is not stored by Update. It is Int64 because it holds a date serial.
    auto w = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_DataRuriridomento"), wa::FieldType::Int64},
        {QStringLiteral("XXX_AnnoPartenza"), wa::FieldType::Int32},
        {QStringLiteral("XXX_MesePartenza"), wa::FieldType::Int32},
        {QStringLiteral("XXX_Capitalizzazione"), wa::FieldType::Int32},
    });
    // An edited row read from the table stays Read: both are stored alike.
    w->setTrackChanges(false);
    return w;
}

namespace {

long long firstOfMonth(int anno, int mese) { return vb::DateSerial(anno, mese, 1).serial(); }

// Fifteen significant digits without padding, so messages show 13 as "13" and 12.5 as "12.5".
QString number(double v) { return QString::number(v, 'g', 15); }

// The table as read, for the save to tell another copy's changes; it has no key column.
std::shared_ptr<const db::TableStamp> tableStamp(db::Connection& conto) {
    return std::make_shared<const db::TableStamp>(db::TableStamp::take(conto, sql::name(C::name), QStringLiteral("rowid")));
}

void error(prompt::Prompt& prompt, const QString& text) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!\r\n") + text);
}

}  // namespace

Editor Cap_Apri(db::Connection& conto, int annoInizio, int meseInizio, int annoFine, int meseFine) {
    Editor e;
    Cap_Apri(conto, e, annoInizio, meseInizio, annoFine, meseFine);
    return e;
}

// Resets the whole Editor, so edits not yet saved in e are lost.
void Cap_Apri(db::Connection& conto, Editor& e, int annoInizio, int meseInizio, int annoFine, int meseFine) {
    e = Editor{};
    e.annoInizio = annoInizio;
    e.meseInizio = meseInizio;
    e.annoFine = annoFine;
    e.meseFine = meseFine;
    e.lDataInizio = firstOfMonth(annoInizio, meseInizio);
    e.periodi = WorkAreaPeriodiCap();
    wa::WorkArea& w = *e.periodi;
    // Taken before the rows are read: a change by another copy between the two steps then differs
    // from the stamp and is noticed on saving, instead of being overwritten.
    w.setLoadStamp(tableStamp(conto));
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4 ASC")
                             .arg(sql::list({C::VOC_AnnoPartenza, C::VOC_MesePartenza, C::VOC_NCapitalizzazione}),
                                  sql::name(C::name), sql::name(C::VOC_AnnoPartenza), sql::name(C::VOC_MesePartenza)));
    while (q.next()) {
        // The row is read whole before it is added: one that cannot be read adds nothing.
        const int anno = static_cast<int>(q.getInt(0)), mese = static_cast<int>(q.getInt(1));
        const long long codice = q.getInt(2);
        w.addLoaded();
        w.setInt(XXX_AnnoPartenza, anno);
        w.setInt(XXX_MesePartenza, mese);
        w.setInt(XXX_Capitalizzazione, codice);
        w.setInt(XXX_DataRuriridomento, firstOfMonth(anno, mese));
    }
    // An empty table gets one proposed row. With code 0 the step is 3 months, so a start of
    // January 2020 proposes April 2020. The proposal also sets modificata, though nothing has been
    // typed yet.
    if (w.recordCount() == 0) {
        e.lDataRiga = e.lDataInizio;
        e.nCapitalizzazioneRiga = 0;
        Cap_AggiungiRiga(e);
    } else {
        w.moveFirst();
    }
    Cap_CopiaRiga(e, w.absolutePosition());
}

// Proposes a row one period after lDataRiga, with the same code: 1 adds 12 months, 2 adds 6,
// anything else 3. From July 2020 with code 2 it gives January 2021. The Editor's row fields must
// be set first, by Cap_CopiaRiga or, for an empty table, by Cap_Apri. The row counts as new, and
// Update leaves it out until Cap_Conferma accepts it.
void Cap_AggiungiRiga(Editor& e) {
    wa::WorkArea& w = *e.periodi;
    const int mesi = e.nCapitalizzazioneRiga == 1 ? 12 : e.nCapitalizzazioneRiga == 2 ? 6 : 3;
    const vb::Date d = vb::DateAddMonths(vb::Date(e.lDataRiga), mesi);
    w.addNew();
    w.setInt(XXX_Capitalizzazione, e.nCapitalizzazioneRiga);
    w.setInt(XXX_DataRuriridomento, d.serial());
    w.setInt(XXX_MesePartenza, d.month());
    w.setInt(XXX_AnnoPartenza, d.year());
    e.modificata = true;
}

// Brings the row at pos into the Editor's fields, so that the next proposal starts from its date
// and code.
void Cap_CopiaRiga(Editor& e, int pos) {
    const wa::RowRef r = e.periodi->rowAt(pos);
    e.nCapitalizzazioneRiga = static_cast<int>(r.getInt(XXX_Capitalizzazione));
    e.nMeseRiga = static_cast<int>(r.getInt(XXX_MesePartenza));
    e.nAnnoRiga = static_cast<int>(r.getInt(XXX_AnnoPartenza));
    e.lDataRiga = r.getInt(XXX_DataRuriridomento);
}

// Returns the position to go to next. With three rows, confirming 0 returns 1, while confirming 2
// adds a proposal and returns 3.
int Cap_Conferma(Editor& e, int pos) {
    wa::WorkArea& w = *e.periodi;
    // Turning New into Changed is what lets Update store the row; rows with another status keep
    // it.
    if (w.rowAt(pos).status() == wa::StatusNew) w.setStatusAt(pos, wa::StatusChanged);
    // Must precede Cap_AggiungiRiga, which reads these fields.
    Cap_CopiaRiga(e, pos);
    if (pos + 1 < w.recordCount()) return pos + 1;
    Cap_AggiungiRiga(e);
    return w.recordCount() - 1;
}

// Only the list changes here; the table follows when Update runs.
void Cap_Elimina(Editor& e, int pos) {
    wa::WorkArea& w = *e.periodi;
    w.setAbsolutePosition(pos);
    w.deleteRow();
    e.modificata = true;
}

CellaEsito Cap_VerificaCella(Editor& e, int pos, int col, const QString& testo, prompt::Prompt& prompt) {
    CellaEsito r;
    const wa::WorkArea& w = *e.periodi;
    const QString t = testo.trimmed();
    double v = vb::Val(t);
    if (col == ColMese) {
        if (v < 1 || v > 12) {
            error(prompt, QStringLiteral("Mese ") + number(v) + QStringLiteral(" NON Valido"));
            r.rifiuta = true;
            return r;
        }
    } else if (col == ColAnno) {
        // Short years are completed: 5 becomes 2005, 10 becomes 2010, 95 becomes 1995 and 100
        // becomes 2000. nuovoTesto is filled only in this case, to give the caller the full year.
        if (v <= 100) {
            v = static_cast<int>(v) + (v <= 10 ? 2000 : 1900);
            r.nuovoTesto = QStringLiteral("%1").arg(static_cast<int>(v), 4, 10, QLatin1Char('0'));
        }
        // The month comes from the list, not from the text being checked, so the row must already
        // hold it.
        const long long mese = w.rowAt(pos).getInt(XXX_MesePartenza);
        const long long inizio = firstOfMonth(static_cast<int>(v), static_cast<int>(mese));
        if (inizio < e.lDataInizio) {
            r.rifiuta = true;
            // Decides which cell to blame for a date before the start. With a start of March 2020,
            // February 2020 has an acceptable year, so the month is reported and prossimaColonna
            // points to it; for 2019 the year itself is reported.
            if (v >= e.annoInizio && v <= e.annoFine) {
                error(prompt, QStringLiteral("Mese ") + QString::number(mese) + QStringLiteral(" NON Valido"));
                r.prossimaColonna = ColMese;
            } else {
                error(prompt, QStringLiteral("Anno ") + number(v) + QStringLiteral(" NON Valido"));
            }
            return r;
        }
        // The row keeps the date it was proposed or loaded with: the next proposal counts
        // from it.
    }
    return r;
}

void Update(db::Connection& conto, Editor& e) {
    const wa::WorkArea& w = *e.periodi;
    // The save starts from the list's first row: with every row deleted there is none,
    // and the stored spans stay.
    if (w.recordCount() == 0) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente"));
    // Collects positions rather than moving rows, so the list on screen keeps its order. Proposals
    // not confirmed and deleted rows are left out.
    std::vector<int> order;
    for (int pos = 0; pos < w.recordCount(); ++pos) {
        const wa::RowStatus s = w.rowAt(pos).status();
        if (s != wa::StatusNew && s != wa::StatusDeleted) order.push_back(pos);
    }
    // Rows are inserted by ascending date; the stable sort keeps those with equal dates in list
    // order.
    std::stable_sort(order.begin(), order.end(), [&w](int a, int b) {
        return w.rowAt(a).getInt(XXX_DataRuriridomento) < w.rowAt(b).getInt(XXX_DataRuriridomento);
    });
    // The stamp check, the delete and the inserts share one transaction, so the table is not
    // committed empty or half filled.
    db::Transaction tx(conto);
    // The spans are replaced as a whole: not over another copy's save since the load.
    if (const db::TableStamp* stamp = w.loadStamp()) stamp->verifyAll(conto);
    conto.exec(QStringLiteral("DELETE FROM %1").arg(sql::name(C::name)));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?)")
                               .arg(sql::name(C::name),
                                    sql::list({C::VOC_MesePartenza, C::VOC_AnnoPartenza, C::VOC_NCapitalizzazione}));
    for (const int pos : order) {
        const wa::RowRef r = w.rowAt(pos);
        // The values follow the insert's column list, month before year, while the query in
        // Cap_Apri reads year before month.
        conto.exec(insert, {r.getInt(XXX_MesePartenza), r.getInt(XXX_AnnoPartenza), r.getInt(XXX_Capitalizzazione)});
    }
    tx.commit();
    // Cleared only after the commit, so a save that raises leaves the edits marked as unsaved.
    e.modificata = false;
    // The next save checks against the table as now stored.
    e.periodi->setLoadStamp(tableStamp(conto));
}

}  // namespace recalc::capitalizzazione
