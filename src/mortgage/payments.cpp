/*
 * Loads, proposes and saves the payments made against a mortgage's plan. Loading reads the plan,
 * fills a work area from the payments table and keeps a stamp of that table; a proposal then adds
 * the next payment to the area, taken from the plan. Saving checks the stamp, empties the table
 * and writes the area's rows back in one transaction, then gives the area a new stamp for the next
 * save. A row's status decides whether it is written, so a proposal still marked new is left out.
 * Dates and amounts are read through their schema declarations, which name the row when they
 * refuse a value.
 */
#include "mortgage/payments.h"

#include "mortgage/plan_store.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/keys.h"
#include "schema/record_fields.h"
#include "schema/keystore.h"
#include "schema/layout.h"
#include "schema/row_writer.h"
#include "schema/sql.h"
#include "support/utilita.h"

#include <cmath>
#include <limits>
#include <optional>

namespace mortgage::payments {

namespace {

namespace P = schema::ZEL_Pagamenti;
namespace R = schema::ZEL_Rate;
namespace sql = schema::sql;
using schema::own;
using wa::FieldType;

// Areas are addressed by the enumeration's values, so an entry must sit at the index of its own
// enumerator; the assertion after the table holds the build to that.
constexpr schema::LayoutField kFields[] = {
    own(XXX_Rata, "XXX_Rata", FieldType::Int32),
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_DataPagamento, "XXX_DataPagamento", FieldType::Date),
    own(XXX_Giorno, "XXX_Giorno", FieldType::Int32),
    own(XXX_Mese, "XXX_Mese", FieldType::Int32),
    own(XXX_Anno, "XXX_Anno", FieldType::Int32),
    own(XXX_PMora, "XXX_PMora", FieldType::Float),
    own(XXX_VEImporto, "XXX_VEImporto", FieldType::Double),
    own(XXX_VLImporto, "XXX_VLImporto", FieldType::Double),
    own(XXX_VESpese, "XXX_VESpese", FieldType::Double),
    own(XXX_VLSpese, "XXX_VLSpese", FieldType::Double),
    own(XXX_Descrizione, "XXX_Descrizione", FieldType::Text, 64),
    own(XXX_Tipo, "XXX_Tipo", FieldType::Bool),
    own(XXX_ID, "XXX_ID", FieldType::Int64),
};
static_assert(schema::inOrder(kFields, FieldCount));

// The whole payments table, as the save checks it: every column of every row.
QString stampSql() { return QStringLiteral("SELECT %1, * FROM %2").arg(sql::name(P::PAG_ID), sql::name(P::name)); }

// save() calls this after its last insert and before the commit, so the stamp describes the rows
// just written.
std::shared_ptr<const db::TableStamp> stampOf(db::Connection& conn) {
    return std::make_shared<const db::TableStamp>(
        db::TableStamp::ofQuery(conn, sql::name(P::name), sql::name(P::PAG_ID), stampSql()));
}

// Keeps the date and its three parts in step. save() rebuilds the date from day, month and year
// and does not look at XXX_DataPagamento, so a change made to that field alone would not be
// stored.
void fillDate(wa::WorkArea& area, vb::Date d) {
    area.setDate(XXX_DataPagamento, d);
    area.setInt(XXX_Giorno, d.day());
    area.setInt(XXX_Mese, d.month());
    area.setInt(XXX_Anno, d.year());
}

}  // namespace

std::shared_ptr<wa::WorkArea> newArea() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields)); }

namespace {

// Where a query has each field of a payment.
struct PaymentColumns {
    // These defaults are the positions in the SELECT of readPayments(); a change to one needs the
    // same change in the other. load() selects the whole table and looks the positions up by name
    // instead.
    int id = 0, rata = 1, pagamento = 2, riferimento = 3, vlImporto = 4, veImporto = 5, vlSpese = 6, veSpese = 7,
        mora = 8, descrizione = 9, attivo = 10;
};

// The declared fields a payment's reader checks, found once.
struct PaymentFields {
    // Must stay the first member: the references below are initialised from it, in order of
    // declaration.
    const schema::Tracciato& t = schema::tracciatoPagamenti();
    const schema::Campo &rata = t.campo(P::PAG_NumeroRata), &pagamento = t.campo(P::PAG_DataPagamento),
                        &riferimento = t.campo(P::DataRuriridomento), &vlImporto = t.campo(P::PAG_VLImporto),
                        &veImporto = t.campo(P::PAG_VEImporto), &vlSpese = t.campo(P::PAG_VLSpese),
                        &veSpese = t.campo(P::PAG_VESpese), &mora = t.campo(P::PAG_PMORA);
};

Payment readPayment(const db::Query& q, const PaymentColumns& c, const PaymentFields& f) {
    Payment p;
    // Read first, because the errors raised for the later fields carry this number.
    p.id = q.getInt(c.id);
    // Every field through its declaration, naming the payment: an empty date read as day
    // 0 was stored by the next save as 30/12/1899, and a Null amount read as 0 made the
    // window's totals as if nothing had been paid. Charges and rate may be absent (0).
    const schema::RigaLetta riga = schema::RigaLetta::numerata(f.t.riga, p.id);
    p.rata = static_cast<int>(schema::Campo_Leggi(q, c.rata, f.rata, riga).toLongLong());
    p.pagamento = schema::Campo_Leggi(q, c.pagamento, f.pagamento, riga).toDate();
    p.riferimento = schema::Campo_Leggi(q, c.riferimento, f.riferimento, riga).toDate();
    p.vlImporto = schema::Campo_LeggiNumero(q, c.vlImporto, f.vlImporto, riga);
    p.veImporto = schema::Campo_LeggiNumero(q, c.veImporto, f.veImporto, riga);
    p.vlSpese = schema::Campo_LeggiNumero(q, c.vlSpese, f.vlSpese, riga);
    p.veSpese = schema::Campo_LeggiNumero(q, c.veSpese, f.veSpese, riga);
    p.mora = static_cast<float>(schema::Campo_LeggiNumero(q, c.mora, f.mora, riga));
    // A Null description becomes one blank, the same value save() writes for an empty one.
    p.descrizione = q.isNull(c.descrizione) ? QStringLiteral(" ") : q.getText(c.descrizione);
    p.daPiano = q.getInt(c.attivo) != 0;
    return p;
}

// The order every reader of the payments takes.
QString paymentOrder() {
    // By payment date, then by instalment number: of two payments made on the same day, number 4
    // comes before number 5 whatever order they were stored in.
    return QStringLiteral(" ORDER BY %1, %2").arg(sql::name(P::PAG_DataPagamento), sql::name(P::PAG_NumeroRata));
}

}  // namespace

std::vector<Payment> readPayments(db::Connection& conn) {
    std::vector<Payment> out;
    // Two rounds of arg: the first fills %1 to %11, the second the one marker left, %12.
    auto q = conn.query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12")
                            .arg(sql::name(P::PAG_ID), sql::name(P::PAG_NumeroRata), sql::name(P::PAG_DataPagamento),
                                 sql::name(P::DataRuriridomento), sql::name(P::PAG_VLImporto),
                                 sql::name(P::PAG_VEImporto), sql::name(P::PAG_VLSpese), sql::name(P::PAG_VESpese),
                                 sql::name(P::PAG_PMORA), sql::name(P::Descrizione), sql::name(P::Attivo))
                            .arg(sql::name(P::name)) +
                        paymentOrder());
    const PaymentFields fields;
    while (q.next()) out.push_back(readPayment(q, PaymentColumns{}, fields));
    return out;
}

std::vector<Instalment> readPlan(db::Connection& conn) {
    std::vector<Instalment> out;
    const schema::Tracciato& t = schema::tracciatoRate();
    // A proposal dates a payment on its instalment's due date: here both dates are required.
    const schema::Percorso& percorso = schema::percorsoRateProposta();
    const schema::Campo scadenza = percorso.campo(R::RAT_DataScadenza), riferimento = percorso.campo(R::DataRuriridomento);
    const schema::Campo &vl = t.campo(R::RAT_VLImporto), &ve = t.campo(R::RAT_VEImporto);
    // The row's ID settles ties, so the order is the same at each read. Where an instalment number
    // occurs twice the earlier due date comes first, and that is the one propose() finds.
    auto q = conn.query(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1, %2, %7")
                            .arg(sql::name(R::RAT_Rata), sql::name(R::RAT_DataScadenza), sql::name(R::DataRuriridomento),
                                 sql::name(R::RAT_VLImporto), sql::name(R::RAT_VEImporto), sql::name(R::name),
                                 sql::name(R::RAT_ID)));
    while (q.next()) {
        // The number is read before the other columns so that their errors can name the
        // instalment.
        const long long rata = schema::Tracciato_Chiave(q, 0, t);
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, rata);
        out.push_back({static_cast<int>(rata), schema::Campo_Leggi(q, 1, scadenza, riga).toDate(),
                       schema::Campo_Leggi(q, 2, riferimento, riga).toDate(),
                       schema::Campo_LeggiNumero(q, 3, vl, riga), schema::Campo_LeggiNumero(q, 4, ve, riga)});
    }
    return out;
}

// The caller's flag chooses the currency summed into `totale` and `rimborsato`; the flag handed
// back is replaced at the end by the stored one. With an empty plan the function returns early and
// reads no payment.
Loaded load(db::Connection& conn, bool lire) {
    Loaded out;
    out.lire = lire;
    out.plan = readPlan(conn);
    if (out.plan.empty()) return out;
    out.summary.rate = static_cast<int>(out.plan.size());
    for (const Instalment& i : out.plan) out.summary.totale += lire ? i.vlImporto : i.veImporto;

    auto area = newArea();
    area->reserve(static_cast<int>(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::name(P::name))).toLongLong()));
    // The rows come from the stamp's own reading of the table: one pass, and what the
    // window shows is exactly what the save checks against.
    std::optional<PaymentColumns> columns;
    const PaymentFields fields;
    int read = 0;
    // Receives the rows of the stamp's query. The positions are looked up on the first row, once
    // there is a query to ask, and reused for the rest. The defaults would not fit, because this
    // statement puts the ID in front of the whole table's columns.
    const auto fill = [&](const db::Query& q) {
        if (!columns) {
            auto at = [&](const char* name) { return q.columnIndex(sql::name(name)); };
            columns = PaymentColumns{at(P::PAG_ID),        at(P::PAG_NumeroRata), at(P::PAG_DataPagamento),
                                     at(P::DataRuriridomento), at(P::PAG_VLImporto), at(P::PAG_VEImporto),
                                     at(P::PAG_VLSpese),   at(P::PAG_VESpese),    at(P::PAG_PMORA),
                                     at(P::Descrizione),   at(P::Attivo)};
        }
        const Payment p = readPayment(q, *columns, fields);
        // A loaded row has to reach save() as read or changed, since rows of another status are
        // not written back.
        area->addLoaded();
        area->setInt(XXX_Rata, p.rata);
        area->setDate(XXX_DataRuriridomento, p.riferimento);
        fillDate(*area, p.pagamento);
        area->setDouble(XXX_PMora, p.mora);
        area->setDouble(XXX_VLImporto, p.vlImporto);
        area->setDouble(XXX_VEImporto, p.veImporto);
        area->setDouble(XXX_VESpese, p.veSpese);
        area->setDouble(XXX_VLSpese, p.vlSpese);
        area->setText(XXX_Descrizione, p.descrizione);
        area->setBool(XXX_Tipo, p.daPiano);
        area->setInt(XXX_ID, p.id);
        out.summary.rimborsato += lire ? p.vlImporto : p.veImporto;
        ++read;
    };
    area->setLoadStamp(std::make_shared<const db::TableStamp>(
        db::TableStamp::ofQuery(conn, sql::name(P::name), sql::name(P::PAG_ID), stampSql() + paymentOrder(), {}, fill)));
    area->moveFirst();
    out.summary.rimborsate = read;
    out.area = std::move(area);

    // The currency and capital as the parameters hold them now.
    bool ok = true;
    const vb::Variant flag = modVORComune::Chiave_Leggi(conn, QString::fromLatin1(schema::key::MUTUO01), modVORComune::KeyBoolean, &ok);
    const vb::Variant capital = modVORComune::Chiave_Leggi(conn, QString::fromLatin1(schema::key::MUTUO01), modVORComune::KeyText, &ok);
    if (!ok) throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Lettura Chiave MUTUO01"));
    out.lire = flag.isNumber() && flag.toBool();  // a missing key reads as an empty text: Euro
    out.summary.capitale = support::Utilita().TestoInDouble(capital.toString());
    return out;
}

void propose(wa::WorkArea& area, const std::vector<Instalment>& plan, const Defaults& defaults, bool lire,
             vb::Date today) {
    // The number follows the current row, not the highest in the area: standing on instalment 7
    // gives 8. With no rows, or no current one, it stays 1.
    int number = 1;
    if (area.recordCount() > 0 && !area.bof() && !area.eof()) {
        // Asking for another payment accepts the one just proposed. save() leaves out rows still
        // marked new, so without this step the earlier proposal would be lost.
        if (area.status() == wa::StatusNew) area.setStatus(wa::StatusChanged);
        number = static_cast<int>(area.getInt(XXX_Rata)) + 1;
    }
    area.addNew();
    area.setInt(XXX_Rata, number);
    // Takes the first match in plan order. Past the last instalment, say 121 in a plan numbered 1
    // to 120, nothing is found and the row gets today's date and zero amounts.
    const auto found = std::find_if(plan.begin(), plan.end(), [&](const Instalment& i) { return i.rata == number; });
    if (found != plan.end()) {
        area.setDate(XXX_DataRuriridomento, found->riferimento);
        fillDate(area, found->scadenza);
        area.setDouble(XXX_VLImporto, found->vlImporto);
        area.setDouble(XXX_VEImporto, found->veImporto);
    } else {
        area.setDate(XXX_DataRuriridomento, today);
        fillDate(area, today);
        area.setDouble(XXX_VLImporto, 0);
        area.setDouble(XXX_VEImporto, 0);
    }
    area.setDouble(XXX_PMora, defaults.mora);
    // The default charges are in the currency `lire` selects: they go into that side as they are
    // and into the other side converted.
    area.setDouble(lire ? XXX_VLSpese : XXX_VESpese, defaults.spese);
    area.setDouble(lire ? XXX_VESpese : XXX_VLSpese,
                   lire ? currency::LireInEuro(defaults.spese) : currency::EuroInLire(defaults.spese));
    // Not a stored payment yet. save() does not read this field and takes the numbers it writes
    // from its own counter.
    area.setInt(XXX_ID, 0);
    // Set last, so the row ends as new whatever the writes above did to its status.
    area.setStatus(wa::StatusNew);
}

// The table is replaced whole, not updated row by row: the rows to keep are inserted again, and
// one that is neither read nor changed is gone with the DELETE. An exception before the commit
// leaves the stored payments as they were.
void save(db::Connection& conn, wa::WorkArea& area) {
    std::shared_ptr<const db::TableStamp> stamp;
    {
        db::Transaction tx(conn);
        // Payments another window rewrote since the load (the plan's save) would be wiped by
        // this rewrite: refused before anything is written.
        if (const db::TableStamp* loaded = area.loadStamp()) loaded->verifyAll(conn);
        plan::PaymentIds ids(conn);
        conn.exec(QStringLiteral("DELETE FROM %1").arg(sql::name(P::name)));
        const schema::Scrittura& scrittura = schema::scritturaPagamenti();
        schema::RowWriter writer(conn, P::table, scrittura.conChiave());
        const schema::Tracciato& t = schema::tracciatoPagamenti();
        for (int pos = 0; pos < area.recordCount(); ++pos) {
            const wa::RowRef row = area.rowAt(pos);
            if (row.status() != wa::StatusRead && row.status() != wa::StatusChanged) continue;
            // The parts are tested before a date is built from them: 31, 2 and 2024 are refused,
            // and the message shows 31/02/2024.
            const int day = static_cast<int>(row.getInt(XXX_Giorno)), month = static_cast<int>(row.getInt(XXX_Mese)),
                      year = static_cast<int>(row.getInt(XXX_Anno));
            // An impossible date fails the save, which is undone whole: stored, it would be a corrupt row.
            if (!vb::Date::isValidYmd(year, month, day))
                throw vb::Error(vb::ErrorCode::TypeMismatch,
                                QStringLiteral("Data Pagamento non valida: %1/%2/%3")
                                    .arg(day, 2, 10, QLatin1Char('0'))
                                    .arg(month, 2, 10, QLatin1Char('0'))
                                    .arg(year, 4, 10, QLatin1Char('0')));
            const QString note = row.getText(XXX_Descrizione);
            const vb::Variant riferimento =
                row.isNull(XXX_DataRuriridomento) ? vb::Variant() : vb::Variant(row.getDate(XXX_DataRuriridomento));
            // A payment typed here has no type: it is one made by hand, never one the plan rebuilds.
            const db::Params values{ids.next(), row.getInt(XXX_Rata), row.getBool(XXX_Tipo),
                                    note.isEmpty() ? QStringLiteral(" ") : note, riferimento,
                                    vb::Date::fromYmd(year, month, day), row.getDouble(XXX_PMora),
                                    row.getDouble(XXX_VLImporto), row.getDouble(XXX_VEImporto),
                                    row.getDouble(XXX_VESpese), row.getDouble(XXX_VLSpese)};
            // What the readers would refuse is never stored: the next load would refuse the table.
            const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, values[0].toLongLong());
            // The first value is the payment's number, which `riga` already carries; the check
            // takes the ten values after it. Their order has to match the columns the schema
            // declares for writing.
            scrittura.controlla(db::Params(values.begin() + 1, values.end()), riga);
            writer.insert(values);
        }
        stamp = stampOf(conn);
        tx.commit();
    }
    // Handed over only once the commit has succeeded: after a failed save the area keeps its old
    // stamp, and the next attempt is still checked against the load it came from.
    area.setLoadStamp(std::move(stamp));
}

}  // namespace mortgage::payments
