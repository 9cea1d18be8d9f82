#include "movements/listing_data.h"

#include "engine/movement_types.h"
#include "schema/columns.h"
#include "schema/ddl.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/record_fields_causali.h"
#include "schema/sql.h"

#include <algorithm>
#include <vector>

namespace movimenti {

namespace {

namespace M = schema::VOR_Movimenti;
namespace CP = schema::VOR_CausaliPrint;
namespace SD = schema::VOR_SaldiDisponibilita;

using schema::sql::name;

// Every movement a listing prints, booked from `di` to `df` and of a type the selection
// keeps (or none of the program's, for the reader to refuse), read once, each through
// the movement's reader before `f` sees it. The listings select by booking date in
// SQL: every stored booking date is checked first, so none is left out in silence.
template <class F>
void movimentiStampati(db::Connection& conto, vb::Date di, vb::Date df, QString selezione, bool valutaFacoltativa,
                       F&& f) {
    schema::Tracciato_ControllaColonna(conto, schema::tracciatoMovimenti(), M::DataRuriridomento);
    const engine::TipoMovimentiFiltro filtro = engine::TipoMovimenti_Filtro(selezione);
    db::Params params{di, df};
    for (const vb::Variant& v : filtro.params()) params.push_back(v);
    db::Query q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 <= ?%4")
                                  .arg(schema::movimentoColumns(), name(M::name), name(M::DataRuriridomento),
                                       filtro.clause()),
                              params);
    while (q.next()) f(schema::readMovimento(q, 0, valutaFacoltativa));
}

}  // namespace

void Tabulato_Controlla(db::Connection& conto, db::Connection& interno, int nStampa, int nTipo, vb::Date di,
                        vb::Date df, QString selezione) {
    // A "0" keeps a type: by reason every type is printed, the breakdowns' listing only type 8.
    if (nStampa == 1) selezione = QString(30, QLatin1Char('0'));
    if (nStampa == 2) {
        selezione = QString(30, QLatin1Char('1'));
        selezione[schema::kTipoComplesso - 1] = QLatin1Char('0');
    }
    movimentiStampati(conto, di, df, selezione, nTipo == 0, [](const schema::Movimento&) {});
    if (nStampa == 2) schema::Scomposizioni_Periodo(conto, di, df);
    // The listings by reason look up each movement's quick code in the reason codes: a
    // row their reader refuses would be printed as stored.
    if (nStampa == 1) schema::Causali_Leggi(interno, name(schema::VOR_Causali::TMB_ID));
}

Tabulato Movimenti_Tabulato(int nStampa, int nTipo, bool compatto) {
    Tabulato t;
    // Tables 0 and 1 always: the internal and the account database.
    t.tableSource[0] = 0;
    t.tableSource[1] = 1;
    switch (nStampa) {
    case 0:
        t.titolo = 0;
        t.codice = nTipo == 0   ? (compatto ? QStringLiteral("VOR_MOVIMENTI08") : QStringLiteral("VOR_MOVIMENTI01"))
                   : nTipo == 1 ? (compatto ? QStringLiteral("VOR_MOVIMENTI07") : QStringLiteral("VOR_MOVIMENTI02"))
                                : QStringLiteral("VOR_MOVIMENTI09");
        t.tableSource[2] = 0;
        t.tableSource[3] = 0;
        if (nTipo != 0 && nTipo != 1) t.tableSource[4] = 1;
        break;
    case 1:
        t.titolo = 1;
        t.codice = nTipo == 0 ? QStringLiteral("VOR_MOVIMENTI05") : QStringLiteral("VOR_MOVIMENTI06");
        t.tableSource[2] = 0;
        t.tableSource[3] = 0;
        t.tableSource[4] = 1;
        break;
    case 2:
        t.titolo = 2;
        t.codice = nTipo == 0 ? QStringLiteral("VOR_MOVIMENTI03") : QStringLiteral("VOR_MOVIMENTI04");
        t.tableSource[2] = 1;
        break;
    default:
        break;
    }
    return t;
}

wa::WorkArea WorkAreaCausaliStampa() {
    wa::WorkArea w;
    w.appendField(QStringLiteral("Descrizione"), wa::FieldType::Text, 64);
    w.appendField(QStringLiteral("Selezionato"), wa::FieldType::Int32);
    return w;
}

wa::WorkArea Causali_Leggi(db::Connection& conto) {
    wa::WorkArea lista = WorkAreaCausaliStampa();
    Causali_Leggi(conto, lista);
    return lista;
}

void Causali_Leggi(db::Connection& conto, wa::WorkArea& lista) {
    db::Query q = conto.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1 ASC").arg(name(M::MvB_Causale), name(M::name)));
    while (q.next()) {
        lista.addNew();
        // Null stays Null, so the listing's match finds the movements without a reason.
        lista.setValue(CausaliStampa::Descrizione, q.value(0));
        lista.setInt(CausaliStampa::Selezionato, 1);
    }
    lista.sort({{CausaliStampa::Descrizione}});
    lista.moveFirst();
}

void CausaliPrint_Scrivi(db::Connection& conto, const wa::WorkArea& lista, int registrazioni) {
    db::PrintFill t(conto, name(CP::name));
    db::Statement insert(conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (?, %3, ?)")
                                    .arg(name(CP::name),
                                         schema::sql::list({CP::CAP_Descrizione, CP::CAP_Registrazioni, CP::CAP_Causali}))
                                    .arg(registrazioni));
    for (int i = 0; i < lista.recordCount(); ++i) {
        const wa::RowRef r = lista.rowAt(i);
        // A ticked box may have stored -1: the table holds 1 or 0.
        insert.exec({r.value(CausaliStampa::Descrizione), r.getDouble(CausaliStampa::Selezionato) != 0 ? 1 : 0});
    }
    t.commit();
}

long DataDisponibilita_Ordina(db::Connection& conto, vb::Date di, vb::Date df, QString selezione,
                              engine::ProgressSink& progress) {
    struct Riga {
        vb::Date disponibile;
        long long id;
        bool operazione;
    };
    struct Letto {
        vb::Date contabile, valuta;
        long long id;
        bool operazione;
    };
    std::vector<Letto> letti;
    // Every field the listing prints is read through the movement's reader, before the
    // table is touched: a Null amount would print as 0, an infinite one as "inf", a
    // value date out of the calendar as a day of no year.
    movimentiStampati(conto, di, df, std::move(selezione), false, [&](const schema::Movimento& m) {
        letti.push_back({m.contabile, m.valuta, m.id, m.operazione});
    });
    struct Fine {
        engine::ProgressSink& p;
        ~Fine() { p.finished(); }
    } fine{progress};
    // A step per movement taken, then a step per row written.
    const int total = int(letti.size());
    std::vector<Riga> righe;
    righe.reserve(letti.size());
    {
        // Gathered in memory with the bar moving and no yield; the rows written yield.
        const engine::NoYield noYield(progress);
        for (int i = 0; i < total; ++i) {
            const Letto& l = letti[std::size_t(i)];
            righe.push_back({l.operazione ? l.valuta : l.contabile, l.id, l.operazione});
            progress.progress(i + 1, total, {});
        }
    }
    std::sort(righe.begin(), righe.end(), [](const Riga& a, const Riga& b) {
        return a.disponibile != b.disponibile ? a.disponibile < b.disponibile : a.id < b.id;
    });

    QString create = schema::createTableSql(schema::VOR_SaldiDisponibilita::table);
    create.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS"));
    conto.exec(create);
    // Emptied also when no movement is found: the listing would print another period's rows
    // as this one's.
    db::PrintFill t(conto, name(SD::name));
    db::Statement insert(conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, 0, 0, 0, 0)")
                                    .arg(name(SD::name),
                                         schema::sql::list({SD::DataRuriridomento, SD::SAL_ID, SD::SAL_Movimenti,
                                                            SD::SAL_VEDare, SD::SAL_VLDare, SD::SAL_VEAvere,
                                                            SD::SAL_VLAvere})));
    for (int i = 0; i < total; ++i) {
        const Riga& r = righe[std::size_t(i)];
        insert.exec({r.disponibile, r.id, r.operazione ? -1 : 0});
        progress.progress(i + 1, total, {});
    }
    t.commit();
    return total;
}

}  // namespace movimenti
