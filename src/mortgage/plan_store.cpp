#include "mortgage/plan_store.h"

#include "mortgage/plan_builder.h"
#include "schema/record_fields.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace mortgage::plan {

namespace R = schema::ZEL_Rate;
namespace P = schema::ZEL_Pagamenti;
namespace sql = schema::sql;

std::vector<StoredInstalment> instalmentsOf(const std::vector<PlanRow>& rows) {
    std::vector<StoredInstalment> out;
    out.reserve(rows.size());
    for (const PlanRow& r : rows) {
        if (r.rata <= 0) continue;
        out.push_back({r.rata, r.scadenza.value_or(vb::Date()), r.interesse.value_or(0.0f), r.vlRata, r.veRata,
                       r.vlRataC, r.veRataC, r.stato.value_or(false), -1});
    }
    return out;
}

std::vector<StoredInstalment> instalmentsOf(const wa::WorkArea& rows) {
    std::vector<StoredInstalment> out;
    const int count = rows.recordCount();
    out.reserve(static_cast<std::size_t>(count));
    for (int pos = 0; pos < count; ++pos) {
        const wa::RowRef r = rows.rowAt(pos);
        if (r.status() == wa::StatusDeleted || r.getInt(field::Rata) <= 0) continue;
        out.push_back({static_cast<int>(r.getInt(field::Rata)), r.getDate(field::XXX_DataScadenza),
                       static_cast<float>(r.getDouble(field::XXX_PInteresse)), r.getDouble(field::XXX_VLRata),
                       r.getDouble(field::XXX_VERata), r.getDouble(field::XXX_VLRataC),
                       r.getDouble(field::XXX_VERataC), r.getBool(field::XXX_Stato), pos});
    }
    return out;
}

namespace {

// An instalment's values in the order of the plan writer's columns (schema::scritturaPiano),
// each handed to `f` as its type: the writer binds them so and Rata_Rifiuto checks them so,
// one list for both. The due date is stored as the reference too.
template <class F>
void valoriRata(const StoredInstalment& s, F&& f) {
    static const vb::Variant blank(QStringLiteral(" "));
    f(s.scadenza);
    f(s.scadenza);
    f(static_cast<double>(s.interesse));
    f(s.vlImporto);
    f(s.veImporto);
    f(s.vlQCapitale);
    f(s.veQCapitale);
    f(s.pagata ? schema::kRataPagata : 0LL);
    f(blank);
    f(vb::Variant(true));
    f(static_cast<long long>(s.rata));
}

db::Params paramsRata(const StoredInstalment& s) {
    db::Params out;
    out.reserve(schema::scritturaPiano(false).colonne.size());
    valoriRata(s, [&out](const auto& v) { out.emplace_back(v); });
    return out;
}

}  // namespace

QString Rata_Rifiuto(const StoredInstalment& s) {
    // Each field as the writer checks it; the typed rule, with no Variant made for a number:
    // a plan checks its every instalment whenever it is developed.
    static const std::vector<schema::Campo> campi = schema::scritturaPiano(false).campi();
    std::size_t k = 0;
    QString perche;
    valoriRata(s, [&](const auto& v) {
        const schema::Campo& campo = campi[k++];
        if (!perche.isEmpty()) return;
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, vb::Date>)
            perche = v == vb::Date() ? schema::Campo_Rifiuto(campo, vb::Variant()) : schema::Campo_Rifiuto(campo, v);
        else
            perche = schema::Campo_Rifiuto(campo, v);
    });
    return perche.isEmpty() ? perche : schema::tracciatoRate().rigaN(s.rata) + QStringLiteral(": ") + perche;
}

QString Piano_Rifiuto(const std::vector<StoredInstalment>& instalments) {
    for (const StoredInstalment& s : instalments)
        if (QString perche = Rata_Rifiuto(s); !perche.isEmpty()) return perche;
    return {};
}

PaymentIds::PaymentIds(db::Connection& conn) {
    m_last = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(sql::name(P::PAG_ID), sql::name(P::name)))
                 .toLongLong();
}

PlanStore::PlanStore(db::ConnectionPtr conn, const schema::Table& planTable)
    : m_conn(std::move(conn)), m_table(planTable) {
    takeStamps();
}

namespace {

// A whole table read back in one pass when the save checks it (not one query per row).
db::TableStamp wholeTable(db::Connection& conn, const char* table, const char* key) {
    return db::TableStamp::ofQuery(conn, sql::name(table), sql::name(key),
                                   QStringLiteral("SELECT %1, * FROM %2").arg(sql::name(key), sql::name(table)));
}

}  // namespace

bool PlanStore::writesPayments() const { return &m_table == &schema::ZEL_Rate::table; }

void PlanStore::takeStamps() {
    m_planStamp = wholeTable(*m_conn, m_table.name, R::RAT_ID);
    if (writesPayments()) m_paymentStamp = wholeTable(*m_conn, P::name, P::PAG_ID);
}

int PlanStore::paidCount() {
    // A state none of the plan's writers stores would be counted as paid, or left out, by
    // the selection: refused by name first.
    schema::Tracciato_ControllaColonna(*m_conn, schema::tracciatoPiano(!writesPayments()), R::RAT_Stato);
    return static_cast<int>(
        m_conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2<>0").arg(sql::name(m_table.name), sql::name(R::RAT_Stato)))
            .toLongLong());
}

PlanStore::Result PlanStore::Piano_Scrivi(const std::vector<StoredInstalment>& instalments, prompt::Prompt& prompt,
                                          const std::function<void(db::Connection&)>& alsoWrite,
                                          engine::ProgressSink& progress, int sourceRows) {
    // What the readers would refuse is never stored: the next opening would refuse the plan.
    if (const QString perche = Piano_Rifiuto(instalments); !perche.isEmpty())
        throw vb::Error(vb::ErrorCode::InvalidArgument, perche);
    db::Connection& conn = *m_conn;
    const QString table = sql::name(m_table.name);
    const bool filled = !conn.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isEmpty();
    if (filled &&
        prompt.message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("ZEL"),
                       QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? ")) !=
            prompt::Yes)
        return Result::NotConfirmed;

    // One transaction: a failure after the delete would leave the mortgage a part of its
    // plan and of its paid instalments.
    db::Transaction tx(conn);
    m_planStamp->verifyAll(conn);
    if (m_paymentStamp) m_paymentStamp->verifyAll(conn);
    conn.exec(QStringLiteral("DELETE FROM %1").arg(table));
    const auto colonne = schema::scritturaPiano(!writesPayments()).colonne;
    schema::RowWriter plan(conn, m_table, std::vector<const char*>(colonne.begin(), colonne.end()));
    const int n = static_cast<int>(instalments.size());
    const bool byWorkArea = sourceRows >= 0;
    const int steps = byWorkArea ? sourceRows : n;
    progress.progress(0, steps, {});
    for (int i = 0; i < n; ++i) {
        const StoredInstalment& s = instalments[std::size_t(i)];
        plan.insert(paramsRata(s));
        progress.progress(byWorkArea ? std::min(s.source + 1, steps) : i + 1, steps, {});
    }
    if (byWorkArea) progress.progress(steps, steps, {});  // the rows after the last stored, totals included

    std::optional<db::TableStamp> paymentStamp;
    if (writesPayments()) {
        PaymentIds ids(conn);
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2<>0").arg(sql::name(P::name), sql::name(P::Attivo)));
        const vb::Variant blank(QStringLiteral(" "));
        schema::RowWriter payments(conn, P::table, schema::scritturaPagamenti().conChiave());
        for (const StoredInstalment& s : instalments) {
            if (!s.pagata) continue;
            // In the payments writer's order: made by the plan (Attivo), paid on the due
            // date, which is its reference too, at no late interest and no charges.
            payments.insert({ids.next(), s.rata, true, blank, s.scadenza, s.scadenza, 0.0, s.vlImporto, s.veImporto,
                             0.0, 0.0});
        }
        paymentStamp = wholeTable(conn, P::name, P::PAG_ID);
    }
    if (alsoWrite) alsoWrite(conn);
    // What this save wrote is what the next one checks against.
    db::TableStamp planStamp = wholeTable(conn, m_table.name, R::RAT_ID);
    tx.commit();
    m_planStamp = std::move(planStamp);
    if (paymentStamp) m_paymentStamp = std::move(paymentStamp);
    progress.finished();
    return Result::Saved;
}

}  // namespace mortgage::plan
