/*
 * Loads an account's quarter rows into a work area, writes them back as a whole, and translates
 * the movement-type boxes to and from their mask. Accordato_Apri stamps the table and fills the
 * area; Update checks that stamp, replaces the rows and the mask in one transaction, then stamps
 * again so that the same area can be saved repeatedly. Loading and saving share kMappa, so the
 * order of its entries ties together work-area fields, stored columns and insert parameters. The
 * mask functions hold no state: the caller passes the boxes or the text and hands Update the mask
 * to store.
 */
#include "overdraft/accordato.h"

#include "platform/currency.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields_condizioni.h"
#include "schema/sql.h"

namespace overdraft {

namespace sql = schema::sql;
namespace A = schema::VOR_Accordato;

namespace {

constexpr int kMaschera = 32;
const vb::Date kDataZero{0};

std::shared_ptr<const db::TableStamp> tableStamp(db::Connection& conto) {
    // Keyed by quarter: the table holds one row per quarter serial.
    return std::make_shared<const db::TableStamp>(db::TableStamp::take(conto, sql::name(A::name), sql::name(A::VOA_ID)));
}

// Work-area field and stored column, in the order of both.
struct Mappa {
    Campo campo;
    const char* colonna;
};
// An entry's index equals its Campo value, and the load also takes value i of the record for entry
// i. A stored field added here therefore needs the same place in Campo, in WorkAreaAccordato and
// in the record's declaration.
constexpr Mappa kMappa[] = {
    {XXX_NTrimestre, A::VOA_Trimestre},   {XXX_DataInizio, A::VOA_DataInizio}, {XXX_DataFine, A::VOA_DataFine},
    {XXX_NGiorni, A::VOA_NGiorni},        {XXX_NMovimenti, A::VOA_NMovimenti}, {XXX_VLScoperto, A::VOA_VLScoperto},
    {XXX_VEScoperto, A::VOA_VEScoperto},  {XXX_VLAccordato, A::VOA_VLAccordato}, {XXX_VEAccordato, A::VOA_VEAccordato},
    {XXX_VLTotaleD, A::VOA_VLTotaleD},    {XXX_VETotaleD, A::VOA_VETotaleD},   {XXX_VLTotaleA, A::VOA_VLTotaleA},
    {XXX_VETotaleA, A::VOA_VETotaleA},    {XXX_NGiorniS, A::VOA_NGiorniS},     {XXX_DataS, A::VOA_DataS},
    {XXX_ID, A::VOA_ID},
};

QString colonne() {
    QString s;
    for (const Mappa& m : kMappa) s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + sql::name(m.colonna);
    return s;
}

}  // namespace

std::shared_ptr<wa::WorkArea> WorkAreaAccordato(Layout layout) {
    using wa::FieldType;
    // Fields are addressed by Campo value, so this list must follow the enum's order.
    std::vector<wa::FieldDef> f{
        {QStringLiteral("XXX_NTrimestre"), FieldType::Int32},  {QStringLiteral("XXX_DataInizio"), FieldType::Date},
        {QStringLiteral("XXX_DataFine"), FieldType::Date},     {QStringLiteral("XXX_NGiorni"), FieldType::Int32},
        {QStringLiteral("XXX_NMovimenti"), FieldType::Int32},  {QStringLiteral("XXX_VLScoperto"), FieldType::Double},
        {QStringLiteral("XXX_VEScoperto"), FieldType::Double}, {QStringLiteral("XXX_VLAccordato"), FieldType::Double},
        {QStringLiteral("XXX_VEAccordato"), FieldType::Double}, {QStringLiteral("XXX_VLTotaleD"), FieldType::Double},
        {QStringLiteral("XXX_VETotaleD"), FieldType::Double},  {QStringLiteral("XXX_VLTotaleA"), FieldType::Double},
        {QStringLiteral("XXX_VETotaleA"), FieldType::Double},  {QStringLiteral("XXX_NGiorniS"), FieldType::Int32},
        {QStringLiteral("XXX_DataS"), FieldType::Date},        {QStringLiteral("XXX_ID"), FieldType::Int64},
    };
    // The CMS fields come after the stored ones, so Campo values up to XXX_ID mean the same in
    // both layouts. hasCms tells the layouts apart by the field count alone.
    if (layout == Layout::CMS) {
        f.push_back({QStringLiteral("XXX_VLCms"), FieldType::Double});
        f.push_back({QStringLiteral("XXX_VECms"), FieldType::Double});
        f.push_back({QStringLiteral("XXX_VLNuovoCms"), FieldType::Double});
        f.push_back({QStringLiteral("XXX_VENuovoCms"), FieldType::Double});
    }
    return std::make_shared<wa::WorkArea>(std::move(f));
}

std::shared_ptr<wa::WorkArea> Accordato_Apri(db::Connection& conto, Layout layout) {
    auto w = WorkAreaAccordato(layout);
    // Stamped before the rows are read: a change made in between makes the later save refuse,
    // instead of passing unnoticed with old figures in the area.
    w->setLoadStamp(tableStamp(conto));
    // Every quarter through its declaration, in the work area's order of fields: one it
    // refuses is named and none is shown (a Null figure read as 0 was a credit nobody
    // granted).
    const schema::Tracciato& t = schema::tracciatoAccordato();
    // The loop below stops one entry short because the serial comes from the record's key, not
    // from its values; this holds only while XXX_ID is last.
    static_assert(kMappa[CampiAccordato - 1].campo == XXX_ID);
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC")
                             .arg(schema::Tracciato_Colonne(t), sql::name(A::name), sql::name(A::VOA_ID)));
    while (q.next()) {
        const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
        w->addLoaded();
        w->setInt(XXX_ID, r.chiave);
        for (int i = 0; i + 1 < CampiAccordato; ++i) {
            const Campo c = kMappa[i].campo;
            const vb::Variant& v = r[std::size_t(i)];
            switch (c) {
            case XXX_DataInizio:
            case XXX_DataFine:
                w->setDate(c, v.toDate());
                break;
            case XXX_DataS:
                // Stored as the zero day where the quarter had no maximum.
                if (!v.isNull() && v.toDate() != kDataZero) w->setDate(c, v.toDate());
                break;
            case XXX_NTrimestre:
            case XXX_NGiorni:
            case XXX_NMovimenti:
            case XXX_NGiorniS:
                w->setInt(c, v.isNull() ? 0 : v.toLongLong());
                break;
            default:
                w->setDouble(c, v.toDouble());
                break;
            }
        }
    }
    w->moveFirst();
    return w;
}

// Positions count from 1; "1" leaves a type out and "0" lets it in. With only cms ticked,
// positions 2 to 6, 18 and 19 hold "1", while 7, 8 and the rest hold "0".
QString Maschera_Costruisci(const Caselle& c) {
    QString m(kMaschera, QLatin1Char('0'));
    auto set = [&m](int pos, bool escluso) { m[pos - 1] = escluso ? QLatin1Char('1') : QLatin1Char('0'); };
    for (int pos : {2, 5, 6, 18}) set(pos, true);
    set(3, !c.speseVarie);
    set(4, !c.altriRapporti);
    set(7, !c.cms);
    set(8, !(c.cms || c.speseTrimestrali));
    set(19, !c.speseTrimestrali);
    return m;
}

// A position past the end of a short mask, or holding anything but "0", leaves its box unticked.
// The values are returned in the order of Caselle's members, which is not the order of the
// positions.
Caselle Maschera_Caselle(const QString& m) {
    auto incluso = [&m](int pos) { return m.size() >= pos && m[pos - 1] == QLatin1Char('0'); };
    return {incluso(3), incluso(7), incluso(19), incluso(4)};
}

QString Maschera_Calcolo(const QString& salvata, const Caselle& c) {
    // Pads a short mask with "1" and cuts a longer one to 32. A stored "000" becomes three "0" and
    // 29 "1"; the boxes then decide 3, 4, 7, 8 and 19, so 5, 6 and 18 stay out.
    QString m = salvata.leftJustified(kMaschera, QLatin1Char('1'), true);
    const QString caselle = Maschera_Costruisci(c);
    for (int pos : {3, 4, 7, 8, 19}) m[pos - 1] = caselle[pos - 1];
    return m;
}

QString Maschera_Leggi(db::Connection& conto, bool* mancante) {
    const QString m = modVORComune::Chiave_Leggi(conto, QString::fromLatin1(schema::key::ACCORDATO01), modVORComune::KeyText).toString();
    // Lets the caller tell the default apart from a stored mask that is itself all "0", since both
    // return the same text.
    if (mancante) *mancante = m.isEmpty();
    return m.isEmpty() ? QString(kMaschera, QLatin1Char('0')) : m;
}

void Update(db::Connection& conto, wa::WorkArea& w, bool lire, const QString& maschera, engine::ProgressSink& progress) {
    const bool cmsLayout = hasCms(w);
    db::Transaction tx(conto);
    // Checked inside the transaction and before the delete, so a refusal comes while the stored
    // rows are still untouched. An area without a stamp is saved unchecked.
    if (const db::TableStamp* stamp = w.loadStamp()) stamp->verifyAll(conto);
    // Removes every quarter, so one that is absent from the work area is gone after the save, and
    // an empty area empties the table.
    conto.exec(QStringLiteral("DELETE FROM %1").arg(sql::name(A::name)));
    QString marks;
    for (int i = 0; i < CampiAccordato; ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    db::Statement insert(conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sql::name(A::name), colonne(), marks));
    progress.progress(0, w.recordCount(), {});
    for (int pos = 0; pos < w.recordCount(); ++pos) {
        const wa::RowRef r = w.rowAt(pos);
        double vl = r.getDouble(XXX_VLAccordato), ve = r.getDouble(XXX_VEAccordato);
        // The CMS window takes no granted credit: both currencies go back as read. Derived
        // from the one shown, the other would be replaced by a conversion nobody typed.
        if (!cmsLayout) {
            // The currency shown wins: with lire set, the euro figure in the area is ignored and
            // computed again from the lire one, and the reverse otherwise. Only the stored values
            // change; the row keeps its own.
            if (lire)
                ve = currency::LireInEuro(vl);
            else
                vl = currency::EuroInLire(ve);
        }
        db::Params p;
        // Parameters bind by position to the columns listed by colonne(), so each case must push
        // exactly one value.
        for (const Mappa& m : kMappa) {
            switch (m.campo) {
            case XXX_VLAccordato: p.push_back(vl); break;
            case XXX_VEAccordato: p.push_back(ve); break;
            case XXX_DataInizio:
            case XXX_DataFine: p.push_back(r.isNull(m.campo) ? vb::Variant::null() : vb::Variant(r.getDate(m.campo))); break;
            // Turns the Null of a quarter without a maximum back into the zero day that the load
            // recognises; the first and last day above are passed on as Null instead.
            case XXX_DataS: p.push_back(r.isNull(m.campo) ? kDataZero : r.getDate(m.campo)); break;
            case XXX_NTrimestre:
            case XXX_NGiorni:
            case XXX_NMovimenti:
            case XXX_NGiorniS:
            case XXX_ID: p.push_back(r.getInt(m.campo)); break;
            default: p.push_back(r.getDouble(m.campo)); break;
            }
        }
        insert.exec(p);
        progress.progress(pos + 1, w.recordCount(), {});
    }
    // The mask goes with the rows, in the save's transaction, its failure the save's box:
    // written apart, a failure would leave the quarters stored without the types they
    // were computed with, the save half done.
    modVORComune::writeKey(conto, QString::fromLatin1(schema::key::ACCORDATO01), maschera, modVORComune::KeyText,
                           QStringLiteral("Maschera Tipi Movimenti Inclusi"));
    // The area's stamp is replaced only after this succeeds, so a failed save keeps the one from
    // the load and a retry is checked against it.
    tx.commit();
    // The next save checks against the table as now stored.
    w.setLoadStamp(tableStamp(conto));
}

}  // namespace overdraft
