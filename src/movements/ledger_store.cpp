#include "movements/ledger_store.h"

#include "engine/movement_types.h"
#include "engine/progress.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/keystore.h"
#include "schema/layout.h"
#include "schema/record_fields.h"
#include "schema/sql.h"
#include "support/ambiente.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace movimenti {

namespace {

using schema::own;
using wa::FieldType;

constexpr schema::LayoutField kMovi[] = {
    own(Movi::XXX_ID, "XXX_ID", FieldType::Int64),
    own(Movi::XXX_IDTemp, "XXX_IDTemp", FieldType::Int64),
    own(Movi::XXX_Giorno, "XXX_Giorno", FieldType::Int32),
    own(Movi::XXX_GiornoV, "XXX_GiornoV", FieldType::Int32),
    own(Movi::XXX_MeseV, "XXX_MeseV", FieldType::Int32),
    own(Movi::XXX_AnnoV, "XXX_AnnoV", FieldType::Int32),
    own(Movi::XXX_VLTotaleD, "XXX_VLTotaleD", FieldType::Double),
    own(Movi::XXX_VLTotaleA, "XXX_VLTotaleA", FieldType::Double),
    own(Movi::XXX_VETotaleD, "XXX_VETotaleD", FieldType::Double),
    own(Movi::XXX_VETotaleA, "XXX_VETotaleA", FieldType::Double),
    own(Movi::XXX_VLTotaleDP, "XXX_VLTotaleDP", FieldType::Double),
    own(Movi::XXX_VLTotaleAP, "XXX_VLTotaleAP", FieldType::Double),
    own(Movi::XXX_VETotaleDP, "XXX_VETotaleDP", FieldType::Double),
    own(Movi::XXX_VETotaleAP, "XXX_VETotaleAP", FieldType::Double),
    own(Movi::XXX_TipoM, "XXX_TipoM", FieldType::Text, 12),
    own(Movi::XXX_CauDescrizione, "XXX_CauDescrizione", FieldType::Text, 64),
    own(Movi::XXX_CausaleID, "XXX_CausaleID", FieldType::Int64),
    own(Movi::XXX_Operazione, "XXX_Operazione", FieldType::Bool),
    own(Movi::Descrizione, "Descrizione", FieldType::Text, 32),
    own(Movi::XXX_IDCBX, "XXX_IDCBX", FieldType::Int64),
    own(Movi::XXX_NumeroOP, "XXX_NumeroOP", FieldType::Int64),
};
static_assert(schema::inOrder(kMovi, Movi::FieldCount));

constexpr schema::LayoutField kMoviCBX[] = {
    own(MoviCBX::XXX_IDTemp, "XXX_IDTemp", FieldType::Int64),
    own(MoviCBX::XXX_ID, "XXX_ID", FieldType::Int64),
    own(MoviCBX::XXX_IDRiga, "XXX_IDRiga", FieldType::Int64),
    own(MoviCBX::XXX_VEInteressiD, "XXX_VEInteressiD", FieldType::Double),
    own(MoviCBX::XXX_VLInteressiD, "XXX_VLInteressiD", FieldType::Double),
    own(MoviCBX::XXX_VEInteressiA, "XXX_VEInteressiA", FieldType::Double),
    own(MoviCBX::XXX_VLInteressiA, "XXX_VLInteressiA", FieldType::Double),
    own(MoviCBX::XXX_VESpese, "XXX_VESpese", FieldType::Double),
    own(MoviCBX::XXX_VLSpese, "XXX_VLSpese", FieldType::Double),
    own(MoviCBX::XXX_VECms, "XXX_VECms", FieldType::Double),
    own(MoviCBX::XXX_VLCms, "XXX_VLCms", FieldType::Double),
};
static_assert(schema::inOrder(kMoviCBX, MoviCBX::FieldCount));

constexpr int kAmounts[] = {Movi::XXX_VLTotaleD, Movi::XXX_VLTotaleA, Movi::XXX_VETotaleD, Movi::XXX_VETotaleA};
constexpr int kCounted[] = {Movi::XXX_VLTotaleDP, Movi::XXX_VLTotaleAP, Movi::XXX_VETotaleDP, Movi::XXX_VETotaleAP};

// Adds (sign 1) or takes off (-1) the current row's counted amounts.
void count(Mese& m, int sign) {
    const wa::WorkArea& r = m.rstMovi;
    m.tMese.vlDare += sign * r.getDouble(Movi::XXX_VLTotaleDP);
    m.tMese.vlAvere += sign * r.getDouble(Movi::XXX_VLTotaleAP);
    m.tMese.veDare += sign * r.getDouble(Movi::XXX_VETotaleDP);
    m.tMese.veAvere += sign * r.getDouble(Movi::XXX_VETotaleAP);
}

}  // namespace

wa::WorkArea WorkAreaMovi() { return wa::WorkArea(schema::fieldDefs(kMovi)); }
wa::WorkArea WorkAreaMoviCBX() { return wa::WorkArea(schema::fieldDefs(kMoviCBX)); }

Tipi tipiDaLista(wa::WorkArea& lista) {
    Tipi tipi;
    for (int i = 0; i < lista.recordCount(); ++i) {
        const wa::RowRef r = lista.rowAt(i);
        tipi.emplace(static_cast<int>(r.getInt(engine::TipiMov::TIM_ID)), r.getText(engine::TipiMov::Codice));
    }
    return tipi;
}

int tipoDaCodice(const Tipi& tipi, const QString& codice) {
    if (codice.trimmed().isEmpty())
        return schema::kTipoGenerico;
    // Codes compare without regard to case, as the stored column does.
    for (const auto& [id, c] : tipi)
        if (c.compare(codice, Qt::CaseInsensitive) == 0)
            return id;
    return schema::kTipoGenerico;
}

vb::Date primoGiorno(int anno, int mese) { return vb::DateSerial(anno, mese, 1); }
vb::Date ultimoGiorno(int anno, int mese) { return vb::DateSerial(anno, mese + 1, 1) - 1; }

namespace {

// Fingerprints of the month's movements and breakdowns as read, so that the save can
// refuse to write over another copy's changes to them. They are taken from the rows the
// read holds anyway; the save's check reads the month again the same way.
quint64 impronta(const schema::Movimento& mv) {
    db::TableStamp::Fingerprint i;
    i << static_cast<quint64>(mv.contabile.serial()) << static_cast<quint64>(mv.valuta.serial()) << mv.vl << mv.ve
      << mv.segno << static_cast<quint64>(mv.operazione) << static_cast<quint64>(mv.tipo)
      << static_cast<quint64>(mv.idCausale) << mv.causale << mv.documento << mv.descrizione
      << static_cast<quint64>(mv.attivo);
    return i.h;
}

quint64 impronta(const schema::Scomposizione& x) {
    db::TableStamp::Fingerprint i;
    i << static_cast<quint64>(x.idRiga) << x.veInteressiD << x.vlInteressiD << x.veInteressiA << x.vlInteressiA
      << x.veSpese << x.vlSpese << x.veCms << x.vlCms;
    return i.h;
}

// The breakdowns of the movements booked in the period as the ledger takes them: those
// read, by MvB_ID, and those refused, by MvB_ID, with their CBX_ID (the movement's first
// row, as the reader finds it) and the refusal.
struct ScomposizioniLette {
    std::unordered_map<long long, schema::Scomposizione> lette;
    std::unordered_map<long long, std::pair<long long, QString>> rifiutate;
};

ScomposizioniLette leggiScomposizioni(db::Connection& conto, vb::Date first, vb::Date last) {
    ScomposizioniLette out;
    std::unordered_map<long long, vb::Error> rifiuti;
    out.lette = schema::Scomposizioni_Periodo(conto, first, last, &rifiuti);
    for (const auto& [riga, e] : rifiuti)
        out.rifiutate.emplace(riga, std::pair{schema::Scomposizione_Id(conto, riga).value_or(0), e.description()});
    return out;
}

// A refused breakdown is taken as its refusal: the save, which may delete it, checks that
// it still reads so.
db::TableStamp::Rows improntaScomposizioni(const ScomposizioniLette& scomposizioni) {
    db::TableStamp::Rows rows;
    rows.reserve(scomposizioni.lette.size() + scomposizioni.rifiutate.size());
    for (const auto& [riga, x] : scomposizioni.lette) rows.emplace_back(x.id, impronta(x));
    for (const auto& [riga, rifiuto] : scomposizioni.rifiutate) {
        db::TableStamp::Fingerprint i;
        i << static_cast<quint64>(riga) << rifiuto.second;
        rows.emplace_back(rifiuto.first, i.h);
    }
    return rows;
}

namespace M = schema::VOR_Movimenti;

// The month's movements as the ledger reads them: first those whose booking date no
// month can take (`fuori`, by id), then those booked in the month, each read for
// correction (schema::Movimento_LeggiPerCorrezione).
std::vector<schema::MovimentoLetto> leggiMese(db::Connection& conto, vb::Date first, vb::Date last,
                                              const std::vector<long long>& fuori) {
    std::vector<schema::MovimentoLetto> out;
    const QString select = QStringLiteral("SELECT %1 FROM %2 ").arg(schema::movimentoColumns(), schema::sql::name(M::name));
    for (const long long id : fuori) {
        auto q = conto.query(select + QStringLiteral("WHERE %1=?").arg(schema::sql::name(M::MvB_ID)), {id});
        if (q.next()) out.push_back(schema::Movimento_LeggiPerCorrezione(q));
    }
    const std::set<long long> giaLetti(fuori.begin(), fuori.end());
    auto q = conto.query(select + QStringLiteral("WHERE %1>=? AND %1<=? ORDER BY %1, %2")
                                      .arg(schema::sql::name(M::DataRuriridomento), schema::sql::name(M::MvB_ID)),
                         {first, last});
    while (q.next())
        if (!giaLetti.count(q.getInt(0))) out.push_back(schema::Movimento_LeggiPerCorrezione(q));
    return out;
}

// The movements no month of the ledger reaches, by id: a booking date Null, not a text,
// or a text outside every month's range (before the first day the declaration takes,
// after its last, between a month's last day and the next month's first: "2024-02-30",
// "2024-01-31 10:00"). Along the booking-date index, one seek a month; without that index,
// every stored booking date the declaration refuses, in one pass.
std::vector<long long> fuoriDaOgniMese(db::Connection& conto) {
    std::vector<long long> out;
    if (!schema::Colonna_Indicizzata(conto, M::name, M::DataRuriridomento)) {
        for (const schema::RigaRifiutata& r :
             schema::Tracciato_RifiutiColonna(conto, schema::tracciatoMovimenti(), M::DataRuriridomento))
            out.push_back(r.chiave);
        return out;
    }
    schema::Movimenti_FuoriDaOgniMese(conto, [&](const db::Query& q) { out.push_back(q.getInt(0)); });
    // Sorted here: an ORDER BY turns the union into a scan of the whole table.
    std::sort(out.begin(), out.end());
    return out;
}

db::TableStamp::Rows improntaLetti(const std::vector<schema::MovimentoLetto>& letti) {
    db::TableStamp::Rows rows;
    rows.reserve(letti.size());
    for (const schema::MovimentoLetto& l : letti) rows.emplace_back(l.m.id, impronta(l.m));
    return rows;
}

}  // namespace

Mese Movimenti_Leggi(db::Connection& conto, const Tipi& tipi, int anno, int mese) {
    return Movimenti_Leggi(conto, tipi, anno, mese, engine::noProgress());
}

Mese Movimenti_Leggi(db::Connection& conto, const Tipi& tipi, int anno, int mese, engine::ProgressSink& progress,
                     std::optional<schema::SaldoMese>* riportato) {
    struct Fine {
        engine::ProgressSink& p;
        ~Fine() { p.finished(); }
    } fine{progress};
    Mese m;
    m.anno = anno;
    m.mese = mese;
    m.prec = schema::Saldi_Precedenti(conto, primoGiorno(anno, mese));
    if (riportato) *riportato = m.prec;
    wa::WorkArea& r = m.rstMovi;
    const vb::Date first = primoGiorno(anno, mese), last = ultimoGiorno(anno, mese);
    // A breakdown the runs would refuse is named in the month's box and left out of the
    // window, its stored row untouched by a save.
    const ScomposizioniLette lette = leggiScomposizioni(conto, first, last);
    const auto& scomposizioni = lette.lette;
    namespace X = schema::VOR_CBX;
    // The movements no month can take, named in the box and shown in every month: left
    // out of all, they could never be seen nor corrected.
    const std::vector<long long> fuori = fuoriDaOgniMese(conto);
    // Read once: the movements for the fingerprints, the checks of their values below.
    std::vector<schema::MovimentoLetto> movimenti = leggiMese(conto, first, last, fuori);
    for (const schema::MovimentoLetto& l : movimenti) {
        m.illeggibili << l.rifiuti;
        if (const auto d = lette.rifiutate.find(l.m.id); d != lette.rifiutate.end())
            m.illeggibili << d->second.second;
    }
    m.rstMovi.setLoadStamp(std::make_shared<const db::TableStamp>(db::TableStamp::ofRead(
        conto, schema::sql::name(M::name), schema::sql::name(M::MvB_ID), improntaLetti(movimenti),
        [first, last, fuori](db::Connection& c) { return improntaLetti(leggiMese(c, first, last, fuori)); })));
    m.rstMoviCBX.setLoadStamp(std::make_shared<const db::TableStamp>(db::TableStamp::ofRead(
        conto, schema::sql::name(X::name), schema::sql::name(X::CBX_ID), improntaScomposizioni(lette),
        [first, last](db::Connection& c) { return improntaScomposizioni(leggiScomposizioni(c, first, last)); })));
    const int n = static_cast<int>(movimenti.size());
    // The bar shown at 0 of the month's movements, then a step as each row is in.
    if (n > 0) progress.progress(0, n, QString());
    int letti = 0;
    // The fields' bits looked up once, not by name on every row.
    const unsigned bContabile = schema::Movimento_Campo(M::DataRuriridomento),
                   bValuta = schema::Movimento_Campo(M::MvB_DataValuta), bVl = schema::Movimento_Campo(M::MvB_VLImporto),
                   bVe = schema::Movimento_Campo(M::MvB_VEImporto), bSegno = schema::Movimento_Campo(M::MvB_Segno),
                   bTipo = schema::Movimento_Campo(M::MvB_TipoOperazione);
    m.caricati.reserve(movimenti.size());
    for (schema::MovimentoLetto& l : movimenti) {
        const schema::Movimento& mv = l.m;
        const auto letto = [&l](unsigned bit) { return !(l.rifiutati & bit); };
        struct {
            bool contabile, valuta, vl, ve, segno, tipo;
        } const ok{letto(bContabile), letto(bValuta), letto(bVl), letto(bVe), letto(bSegno), letto(bTipo)};
        // Counted in the month it is booked in: one of no month in none.
        if (ok.contabile) ++m.nMovimentiMese;
        r.addLoaded();
        const long long idTemp = r.recordCount();
        r.setInt(Movi::XXX_ID, mv.id);
        r.setInt(Movi::XXX_IDTemp, idTemp);
        r.setText(Movi::Descrizione, mv.descrizione);
        r.setText(Movi::XXX_CauDescrizione, mv.causale);
        r.setInt(Movi::XXX_CausaleID, mv.idCausale);
        for (int f : kAmounts)
            r.setDouble(f, 0);
        // A value the read could not take stays an empty cell, counted nowhere: the user
        // sees what to correct, and no total takes a 0 or an infinity for it.
        if (!ok.segno) {
            for (int f : kAmounts) r.setNull(f);
            r.setBool(Movi::XXX_Operazione, false);
        } else if (mv.isDebit()) {
            r.setDouble(Movi::XXX_VLTotaleD, mv.vl);
            r.setDouble(Movi::XXX_VETotaleD, mv.ve);
            if (!ok.vl) r.setNull(Movi::XXX_VLTotaleD);
            if (!ok.ve) r.setNull(Movi::XXX_VETotaleD);
            r.setBool(Movi::XXX_Operazione, false);
        } else {
            r.setDouble(Movi::XXX_VLTotaleA, mv.vl);
            r.setDouble(Movi::XXX_VETotaleA, mv.ve);
            if (!ok.vl) r.setNull(Movi::XXX_VLTotaleA);
            if (!ok.ve) r.setNull(Movi::XXX_VETotaleA);
            r.setBool(Movi::XXX_Operazione, mv.operazione);
        }
        for (int i = 0; i < 4; ++i)
            r.setDouble(kCounted[i], r.isNull(kAmounts[i]) ? 0.0 : r.getDouble(kAmounts[i]));
        // Both currencies are counted or neither: the Lire and Euro totals stay the same movements.
        if (ok.contabile && ok.segno && ok.vl && ok.ve) {
            (mv.isDebit() ? m.tMese.vlDare : m.tMese.vlAvere) += mv.vl;
            (mv.isDebit() ? m.tMese.veDare : m.tMese.veAvere) += mv.ve;
        } else {
            for (int f : kCounted) r.setDouble(f, 0);
        }
        if (ok.contabile) {
            r.setInt(Movi::XXX_Giorno, mv.contabile.day());
            m.nUltimoGiorno = mv.contabile.day();
        } else {
            r.setNull(Movi::XXX_Giorno);
        }
        if (ok.valuta) {
            r.setInt(Movi::XXX_GiornoV, mv.valuta.day());
            r.setInt(Movi::XXX_MeseV, mv.valuta.month());
            r.setInt(Movi::XXX_AnnoV, mv.valuta.year());
        } else {
            for (int f : {Movi::XXX_GiornoV, Movi::XXX_MeseV, Movi::XXX_AnnoV}) r.setNull(f);
        }
        r.setInt(Movi::XXX_IDCBX, 0);
        r.setInt(Movi::XXX_NumeroOP, mv.id);
        if (!ok.tipo) {
            r.setText(Movi::XXX_TipoM, QString());
        } else if (const auto t = tipi.find(mv.tipo); t != tipi.end()) {
            r.setText(Movi::XXX_TipoM, t->second);
            if (mv.tipo == schema::kTipoComplesso) {
                if (const auto found = scomposizioni.find(mv.id); found != scomposizioni.end()) {
                    const schema::Scomposizione* cbx = &found->second;
                    wa::WorkArea& d = m.rstMoviCBX;
                    d.addLoaded();
                    d.setInt(MoviCBX::XXX_IDTemp, idTemp);
                    d.setInt(MoviCBX::XXX_ID, cbx->id);
                    d.setInt(MoviCBX::XXX_IDRiga, mv.id);
                    d.setDouble(MoviCBX::XXX_VEInteressiD, cbx->veInteressiD);
                    d.setDouble(MoviCBX::XXX_VLInteressiD, cbx->vlInteressiD);
                    d.setDouble(MoviCBX::XXX_VEInteressiA, cbx->veInteressiA);
                    d.setDouble(MoviCBX::XXX_VLInteressiA, cbx->vlInteressiA);
                    d.setDouble(MoviCBX::XXX_VESpese, cbx->veSpese);
                    d.setDouble(MoviCBX::XXX_VLSpese, cbx->vlSpese);
                    d.setDouble(MoviCBX::XXX_VECms, cbx->veCms);
                    d.setDouble(MoviCBX::XXX_VLCms, cbx->vlCms);
                    r.setInt(Movi::XXX_IDCBX, cbx->id);
                } else if (const auto rifiutata = lette.rifiutate.find(mv.id); rifiutata != lette.rifiutate.end()) {
                    // Not shown, but still the movement's: a change of type deletes it as it
                    // deletes one read, any other change leaves it as stored.
                    r.setInt(Movi::XXX_IDCBX, rifiutata->second.first);
                    m.dettagliRifiutati.emplace(rifiutata->second.first, rifiutata->second.second);
                }
            }
        } else {
            r.setText(Movi::XXX_TipoM, QString());
        }
        Caricato& c = m.caricati.emplace_back();
        c.celle.reserve(Movi::FieldCount);
        for (int f = 0; f < Movi::FieldCount; ++f) c.celle.push_back(r.value(f));
        c.anno = anno;
        c.mese = mese;
        c.letto = std::move(l);  // its last use
        progress.progress(++letti, n, QString());
    }
    r.moveFirst();
    m.rstMoviCBX.moveFirst();
    return m;
}

vb::Error erroreIlleggibili(const Mese& m) {
    constexpr int kRighe = 10;  // a box the screen can hold
    QStringList righe = m.illeggibili.mid(0, kRighe);
    if (m.illeggibili.size() > kRighe) righe << QStringLiteral("(altri %1)").arg(m.illeggibili.size() - kRighe);
    return vb::Error(vb::ErrorCode::InvalidArgument, righe.join(QStringLiteral("\r\n")));
}

void Movimenti_ImpostaDataContabile(db::Connection& conto, engine::ProgressSink& progress) {
    namespace M = schema::VOR_Movimenti;
    struct Fine {
        engine::ProgressSink& p;
        ~Fine() { p.finished(); }
    } fine{progress};
    db::Transaction t(conto);
    std::vector<long long> ids;
    db::Query q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 ASC").arg(QLatin1String(M::MvB_ID), QLatin1String(M::name)));
    while (q.next())
        ids.push_back(q.getInt(0));
    const int n = int(ids.size());
    if (n > 0) progress.progress(0, n, QString());  // no bar for an account without movements
    // Every movement, a Null flag too: it would keep its value date as reference date.
    db::Statement azzera(conto, QStringLiteral("UPDATE %1 SET %2=0 WHERE %3=?")
                                    .arg(QLatin1String(M::name), QLatin1String(M::MvB_Operazione), QLatin1String(M::MvB_ID)));
    for (int i = 0; i < n; ++i) {
        azzera.exec({ids[std::size_t(i)]});
        progress.progress(i + 1, n, QString());
    }
    t.commit();
}

void cellaConfermata(Mese& m) {
    if (m.rstMovi.status() == wa::StatusDeleted)
        count(m, 1);
    m.rstMovi.setStatus(wa::StatusChanged);
}

void Rurirido(Mese& m, bool bLire) {
    wa::WorkArea& r = m.rstMovi;
    // What the row counted last is taken off also for a new row, and not for a removed
    // one (its amounts are off already): either way the month-end totals would count the
    // row twice, at a new row's second confirmation or at a removed row's.
    if (r.status() != wa::StatusDeleted)
        count(m, -1);
    // A new row confirmed is a row to store, as a read one is: left in state 0 it would be
    // counted in the month-end totals and then dropped by the save, unsaid.
    r.setStatus(wa::StatusChanged);
    if (bLire) {
        r.setDouble(Movi::XXX_VETotaleD, currency::LireInEuro(r.getDouble(Movi::XXX_VLTotaleD)));
        r.setDouble(Movi::XXX_VETotaleA, currency::LireInEuro(r.getDouble(Movi::XXX_VLTotaleA)));
    } else {
        r.setDouble(Movi::XXX_VLTotaleD, currency::EuroInLire(r.getDouble(Movi::XXX_VETotaleD)));
        r.setDouble(Movi::XXX_VLTotaleA, currency::EuroInLire(r.getDouble(Movi::XXX_VETotaleA)));
    }
    for (int i = 0; i < 4; ++i)
        r.setDouble(kCounted[i], r.getDouble(kAmounts[i]));
    count(m, 1);
    m.nUltimoGiorno = std::max<int>(m.nUltimoGiorno, static_cast<int>(r.getInt(Movi::XXX_Giorno)));
}

wa::RowStatus deletionToggle(Mese& m) {
    wa::WorkArea& r = m.rstMovi;
    if (r.status() == wa::StatusDeleted) {
        r.setStatus(wa::StatusChanged);
        count(m, 1);
    } else {
        count(m, -1);
        r.setStatus(wa::StatusDeleted);
    }
    return r.status();
}

Modello modelloDa(const Mese& m) {
    const wa::WorkArea& r = m.rstMovi;
    Modello t;
    t.vlDare = r.getDouble(Movi::XXX_VLTotaleD);
    t.vlAvere = r.getDouble(Movi::XXX_VLTotaleA);
    t.veDare = r.getDouble(Movi::XXX_VETotaleD);
    t.veAvere = r.getDouble(Movi::XXX_VETotaleA);
    t.tipo = r.getText(Movi::XXX_TipoM);
    t.causale = r.getText(Movi::XXX_CauDescrizione);
    t.idCausale = r.getInt(Movi::XXX_CausaleID);
    return t;
}

void Movimenti_AggiungiRiga(Mese& m, const Modello& modello, int giornoValuta, int meseValuta, int annoValuta) {
    wa::WorkArea& r = m.rstMovi;
    r.addNew();
    r.setInt(Movi::XXX_ID, 0);
    r.setInt(Movi::XXX_IDTemp, r.recordCount());
    r.setInt(Movi::XXX_Giorno, m.nUltimoGiorno);
    r.setInt(Movi::XXX_GiornoV, giornoValuta < 1 ? m.nUltimoGiorno : giornoValuta);
    r.setInt(Movi::XXX_MeseV, meseValuta);
    r.setInt(Movi::XXX_AnnoV, annoValuta);
    r.setDouble(Movi::XXX_VLTotaleD, modello.vlDare);
    r.setDouble(Movi::XXX_VLTotaleA, modello.vlAvere);
    r.setDouble(Movi::XXX_VETotaleD, modello.veDare);
    r.setDouble(Movi::XXX_VETotaleA, modello.veAvere);
    // Not counted until the row is confirmed.
    for (int f : kCounted)
        r.setDouble(f, 0);
    r.setText(Movi::XXX_TipoM, modello.tipo.trimmed().isEmpty() ? QStringLiteral("MGE") : modello.tipo);
    r.setText(Movi::XXX_CauDescrizione, modello.causale);
    r.setInt(Movi::XXX_CausaleID, modello.idCausale);
    r.setBool(Movi::XXX_Operazione, false);
    r.setInt(Movi::XXX_IDCBX, 0);
    r.setInt(Movi::XXX_NumeroOP, 0);
    r.setStatus(wa::StatusNew);
}

namespace {

// The current row's breakdown in rstMoviCBX: the detail area stands on it when found.
bool trovaDettaglio(Mese& m) {
    wa::WorkArea& d = m.rstMoviCBX;
    if (d.recordCount() == 0)
        return false;
    const long long idTemp = m.rstMovi.getInt(Movi::XXX_IDTemp);
    d.moveFirst();
    return d.find([idTemp](const wa::RowRef& x) { return x.getInt(MoviCBX::XXX_IDTemp) == idTemp; });
}

}  // namespace

Dettaglio dettaglioDi(Mese& m, bool bLire) {
    const int decimali = bLire ? 0 : support::Ambiente().DecimaliEuro();
    const auto round = [decimali](double v) { return vb::Round(v, decimali); };
    const wa::WorkArea& r = m.rstMovi;
    Dettaglio x;
    const double dare = r.getDouble(bLire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD);
    const double avere = r.getDouble(bLire ? Movi::XXX_VLTotaleA : Movi::XXX_VETotaleA);
    x.totale = dare != 0 ? round(dare) : round(-avere);
    // A stored breakdown the read refused is named, never shown as zeros to be confirmed.
    if (const auto rifiutata = m.dettagliRifiutati.find(r.getInt(Movi::XXX_IDCBX));
        rifiutata != m.dettagliRifiutati.end() && !trovaDettaglio(m))
        throw vb::Error(vb::ErrorCode::InvalidArgument, rifiutata->second);
    if (trovaDettaglio(m)) {
        const wa::WorkArea& d = m.rstMoviCBX;
        x.interessiD = round(d.getDouble(bLire ? MoviCBX::XXX_VLInteressiD : MoviCBX::XXX_VEInteressiD));
        x.interessiA = round(d.getDouble(bLire ? MoviCBX::XXX_VLInteressiA : MoviCBX::XXX_VEInteressiA));
        x.spese = round(d.getDouble(bLire ? MoviCBX::XXX_VLSpese : MoviCBX::XXX_VESpese));
        x.cms = round(d.getDouble(bLire ? MoviCBX::XXX_VLCms : MoviCBX::XXX_VECms));
    }
    return x;
}

void dettaglioScrivi(Mese& m, bool bLire, const Dettaglio& parti) {
    wa::WorkArea& d = m.rstMoviCBX;
    if (!trovaDettaglio(m)) {
        d.addNew();
        d.setInt(MoviCBX::XXX_IDTemp, m.rstMovi.getInt(Movi::XXX_IDTemp));
        d.setInt(MoviCBX::XXX_ID, 0);
        d.setInt(MoviCBX::XXX_IDRiga, m.rstMovi.getInt(Movi::XXX_ID));
    }
    const auto put = [&](int lire, int euro, double v) {
        d.setDouble(bLire ? lire : euro, v);
        d.setDouble(bLire ? euro : lire, bLire ? currency::LireInEuro(v) : currency::EuroInLire(v));
    };
    put(MoviCBX::XXX_VLInteressiD, MoviCBX::XXX_VEInteressiD, parti.interessiD);
    put(MoviCBX::XXX_VLInteressiA, MoviCBX::XXX_VEInteressiA, parti.interessiA);
    put(MoviCBX::XXX_VLSpese, MoviCBX::XXX_VESpese, parti.spese);
    put(MoviCBX::XXX_VLCms, MoviCBX::XXX_VECms, parti.cms);
}

namespace {

vb::Error rigaRifiutata(const QString& testo) { return vb::Error(vb::ErrorCode::InvalidArgument, testo); }

// The date of those parts, when the calendar has it (the range a movement may take is the
// writer's rule of the declaration).
std::optional<vb::Date> dataEsatta(long long anno, long long mese, long long giorno) {
    if (anno < 100 || anno > 9999 || mese < 1 || mese > 12 || giorno < 1 ||
        giorno > vb::DaysInMonth(static_cast<int>(anno), static_cast<int>(mese)))
        return std::nullopt;
    return vb::Date::fromYmd(static_cast<int>(anno), static_cast<int>(mese), static_cast<int>(giorno));
}

QString parti(long long giorno, long long mese, long long anno) {
    return QStringLiteral("%1/%2/%3")
        .arg(giorno, 2, 10, QLatin1Char('0'))
        .arg(mese, 2, 10, QLatin1Char('0'))
        .arg(anno, 4, 10, QLatin1Char('0'));
}

// What a changed row stores: the movement and the fields to write (schema::Movimento_Campo bits).
struct DaScrivere {
    schema::Movimento mv;
    unsigned campi = 0;
};

// The row as read, when it is a stored row of the month's read.
const Caricato* caricatoDi(const wa::RowRef& r, const Mese& m) {
    const long long id = r.getInt(Movi::XXX_ID), idTemp = r.getInt(Movi::XXX_IDTemp);
    if (id == 0 || idTemp < 1 || idTemp > static_cast<long long>(m.caricati.size())) return nullptr;
    const Caricato& c = m.caricati[static_cast<std::size_t>(idTemp - 1)];
    return c.letto.m.id == id ? &c : nullptr;
}

// The movement a changed row stores. Each field of a stored row whose cells are as read
// is left as stored; every other one is taken from its cells, and a row the cell checks
// would refuse is refused here too (vb::Error), rather than stored as another date or
// another amount: a booking day outside the month, a value date the calendar lacks, a
// negative amount, both amounts. The declaration's writer's rule follows when it is written.
DaScrivere movimentoDaRiga(const wa::RowRef& r, const Mese& m, const Tipi& tipi, bool bLire) {
    const Caricato* letto = caricatoDi(r, m);
    DaScrivere out;
    schema::Movimento& mv = out.mv;
    if (letto) mv = letto->letto.m;
    mv.id = r.getInt(Movi::XXX_ID);
    const auto cambiate = [&](std::initializer_list<int> celle) {
        if (!letto) return true;
        for (const int f : celle)
            if (r.value(f) != letto->celle[static_cast<std::size_t>(f)]) return true;
        return false;
    };
    const auto scrive = [&](const char* colonna) { out.campi |= schema::Movimento_Campo(colonna); };
    namespace M = schema::VOR_Movimenti;
    // The declaration's writer's rule on a value taken from the cells, named as this save
    // names its refusals.
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    const auto regola = [&](const char* colonna, const vb::Variant& v, const QString& dove) {
        if (const QString rifiuto = schema::Campo_Rifiuto(t.campo(colonna), v); !rifiuto.isEmpty())
            throw rigaRifiutata(rifiuto + dove);
    };
    if (cambiate({Movi::XXX_Giorno}) || (letto && (letto->anno != m.anno || letto->mese != m.mese))) {
        const long long giorno = r.getInt(Movi::XXX_Giorno);
        const auto contabile = dataEsatta(m.anno, m.mese, giorno);
        if (!contabile)
            throw rigaRifiutata(QStringLiteral("Data contabile %1 NON Valida").arg(parti(giorno, m.mese, m.anno)));
        regola(M::DataRuriridomento, *contabile, QString());
        mv.contabile = *contabile;
        scrive(M::DataRuriridomento);
    }
    const bool contabileNota = (out.campi & schema::Movimento_Campo(M::DataRuriridomento)) ||
                               (letto && letto->letto.letto(M::DataRuriridomento));
    const QString movimento =
        contabileNota ? QStringLiteral(" (movimento del %1)").arg(vb::Format(mv.contabile, QStringLiteral("dd/mm/yyyy")))
                      : QStringLiteral(" (movimento n. %1)").arg(mv.id);
    if (cambiate({Movi::XXX_GiornoV, Movi::XXX_MeseV, Movi::XXX_AnnoV})) {
        const long long giornoV = r.getInt(Movi::XXX_GiornoV), meseV = r.getInt(Movi::XXX_MeseV),
                        annoV = r.getInt(Movi::XXX_AnnoV);
        const auto valuta = dataEsatta(annoV, meseV, giornoV);
        if (!valuta)
            throw rigaRifiutata(QStringLiteral("Data valuta %1 NON Valida").arg(parti(giornoV, meseV, annoV)) + movimento);
        regola(M::MvB_DataValuta, *valuta, movimento);
        mv.valuta = *valuta;
        scrive(M::MvB_DataValuta);
    }
    if (cambiate({Movi::Descrizione})) {
        const QString nota = r.getText(Movi::Descrizione);
        mv.descrizione = nota.trimmed().isEmpty() ? QStringLiteral(" ") : nota;
        scrive(M::Descrizione);
    }
    if (cambiate({Movi::XXX_CauDescrizione, Movi::XXX_CausaleID})) {
        const QString causale = r.getText(Movi::XXX_CauDescrizione);
        mv.causale = causale.isEmpty() ? QStringLiteral(" ") : causale.left(32);
        mv.idCausale = r.getInt(Movi::XXX_CausaleID);
        scrive(M::MvB_Causale);
        scrive(M::MvB_IDCausale);
    }
    // A stored movement keeps its document and its active flag: blanking the one and
    // setting the other on every save would change stored data the user never touched.
    if (!letto) {
        mv.documento = QStringLiteral(" ");
        mv.attivo = true;
        scrive(M::MvB_Documento);
        scrive(M::Attivo);
    }
    // The amounts as entered decide: the other currency is derived from them.
    const int fD = bLire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD, fA = bLire ? Movi::XXX_VLTotaleA : Movi::XXX_VETotaleA;
    if (cambiate({fD, fA})) {
        double vlD = r.getDouble(Movi::XXX_VLTotaleD), vlA = r.getDouble(Movi::XXX_VLTotaleA);
        double veD = r.getDouble(Movi::XXX_VETotaleD), veA = r.getDouble(Movi::XXX_VETotaleA);
        const double dare = bLire ? vlD : veD, avere = bLire ? vlA : veA;
        if (dare < 0 || avere < 0) {
            const support::Ambiente env;
            throw rigaRifiutata(QStringLiteral("Importo ") +
                                vb::Format(std::min(dare, avere), bLire ? env.FormatoLire() : env.FormatoEuro()) +
                                (bLire ? QStringLiteral(" £ NON Valido") : QStringLiteral(" € NON Valido")) + movimento);
        }
        if (dare != 0 && avere != 0)
            throw rigaRifiutata(QStringLiteral("Ambedue gli Importi sono <>0") + movimento);
        // An amount the read could not take is an empty cell: the row is stored once one is entered.
        if ((r.isNull(fD) || r.isNull(fA)) && dare == 0 && avere == 0)
            throw rigaRifiutata(QStringLiteral("Importo mancante") + movimento);
        if (bLire) {
            veD = currency::LireInEuro(vlD);
            veA = currency::LireInEuro(vlA);
        } else {
            vlD = currency::EuroInLire(veD);
            vlA = currency::EuroInLire(veA);
        }
        const bool debito = veD > 0;
        mv.vl = debito ? vlD : vlA;
        mv.ve = debito ? veD : veA;
        regola(M::MvB_VLImporto, mv.vl, movimento);
        regola(M::MvB_VEImporto, mv.ve, movimento);
        mv.segno = debito ? QStringLiteral("D") : QStringLiteral("A");
        scrive(M::MvB_VLImporto);
        scrive(M::MvB_VEImporto);
        scrive(M::MvB_Segno);
        // A debit is never available from its value date.
        if (debito) {
            mv.operazione = false;
            scrive(M::MvB_Operazione);
        }
    }
    if (cambiate({Movi::XXX_Operazione}) && !mv.isDebit()) {
        mv.operazione = r.getBool(Movi::XXX_Operazione);
        scrive(M::MvB_Operazione);
    }
    if (cambiate({Movi::XXX_TipoM})) {
        mv.tipo = tipoDaCodice(tipi, r.getText(Movi::XXX_TipoM));
        scrive(M::MvB_TipoOperazione);
    }
    return out;
}

// The months other than first..last in which the stored movements `ids` are booked.
std::set<std::pair<int, int>> altriMesiDi(db::Connection& conto, const std::vector<long long>& ids, vb::Date first,
                                          vb::Date last) {
    namespace M = schema::VOR_Movimenti;
    std::set<std::pair<int, int>> mesi;
    constexpr std::size_t kBlocco = 500;  // bound values per statement, well under SQLite's limit
    for (std::size_t from = 0; from < ids.size(); from += kBlocco) {
        const std::size_t n = std::min(kBlocco, ids.size() - from);
        db::Params params{first, last};
        QStringList marks;
        for (std::size_t i = from; i < from + n; ++i) {
            params.emplace_back(ids[i]);
            marks << QStringLiteral("?");
        }
        db::Query q = conto.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE (%1<? OR %1>?) AND %3 IN (%4)")
                                      .arg(QLatin1String(M::DataRuriridomento), QLatin1String(M::name),
                                           QLatin1String(M::MvB_ID), marks.join(QLatin1Char(','))),
                                  params);
        // A booking date of no month (the ledger shows it in every month) leaves none.
        const schema::Campo& contabile = schema::tracciatoMovimenti().campo(M::DataRuriridomento);
        while (q.next()) {
            vb::Date d;
            try {
                d = schema::Campo_Leggi(q, 0, contabile, QString()).toDate();
            } catch (const vb::Error&) {
                continue;
            }
            mesi.emplace(d.year(), d.month());
        }
    }
    return mesi;
}

// The breakdown entered for the grid row idTemp, if any.
std::optional<schema::Scomposizione> scomposizioneDi(const wa::WorkArea& rstMoviCBX, long long idTemp) {
    for (int i = 0; i < rstMoviCBX.recordCount(); ++i) {
        const wa::RowRef d = rstMoviCBX.rowAt(i);
        if (d.getInt(MoviCBX::XXX_IDTemp) != idTemp)
            continue;
        schema::Scomposizione s;
        s.veInteressiD = d.getDouble(MoviCBX::XXX_VEInteressiD);
        s.vlInteressiD = d.getDouble(MoviCBX::XXX_VLInteressiD);
        s.veInteressiA = d.getDouble(MoviCBX::XXX_VEInteressiA);
        s.vlInteressiA = d.getDouble(MoviCBX::XXX_VLInteressiA);
        s.veSpese = d.getDouble(MoviCBX::XXX_VESpese);
        s.vlSpese = d.getDouble(MoviCBX::XXX_VLSpese);
        s.veCms = d.getDouble(MoviCBX::XXX_VECms);
        s.vlCms = d.getDouble(MoviCBX::XXX_VLCms);
        return s;
    }
    return std::nullopt;
}

}  // namespace

void Movimenti_Salva(db::Connection& conto, const Tipi& tipi, const Mese& m, const SaveOptions& options) {
    // A view of its own, so the window's order and cursor stay as they are.
    wa::WorkArea righe = m.rstMovi.clone();
    righe.sort({{Movi::XXX_Giorno}, {Movi::XXX_ID}});
    engine::ProgressSink& bar = options.progress ? *options.progress : engine::noProgress();
    struct Fine {
        engine::ProgressSink& bar;
        ~Fine() { bar.finished(); }
    } fine{bar};
    // One transaction, the month's balance rows with it: a failing row or rebuild undoes
    // the whole save, where going on would leave the month half written, or its movements
    // stored under a balance row that every later month's opening balance reads wrong.
    db::Transaction t(conto);
    // Another copy of the program may have saved the month since it was read: its
    // movements and breakdowns are not overwritten.
    {
        std::vector<long long> movimenti, scomposizioni;
        for (int i = 0; i < righe.recordCount(); ++i) {
            const wa::RowRef r = righe.rowAt(i);
            if (r.status() != wa::StatusDeleted && r.status() != wa::StatusChanged) continue;
            if (const long long id = r.getInt(Movi::XXX_ID); id != 0) movimenti.push_back(id);
            if (const long long id = r.getInt(Movi::XXX_IDCBX); id != 0) scomposizioni.push_back(id);
        }
        if (const db::TableStamp* stamp = m.rstMovi.loadStamp()) stamp->verify(conto, movimenti);
        if (const db::TableStamp* stamp = m.rstMoviCBX.loadStamp()) stamp->verify(conto, scomposizioni);
    }
    schema::ScritturaMovimenti scrittura(conto);
    const int n = righe.recordCount();
    // Other months that a stored movement leaves: their balance rows follow it.
    std::vector<long long> scritti;
    for (int i = 0; i < n; ++i) {
        const wa::RowRef r = righe.rowAt(i);
        if (r.getInt(Movi::XXX_ID) != 0 && (r.status() == wa::StatusDeleted || r.status() == wa::StatusChanged))
            scritti.push_back(r.getInt(Movi::XXX_ID));
    }
    const auto altriMesi = altriMesiDi(conto, scritti, primoGiorno(m.anno, m.mese), ultimoGiorno(m.anno, m.mese));
    for (int i = 0; i < n; ++i) {
        bar.progress(i, n, QString());
        const wa::RowRef r = righe.rowAt(i);
        const long long id = r.getInt(Movi::XXX_ID);
        const long long idCbx = r.getInt(Movi::XXX_IDCBX);
        if (r.status() == wa::StatusDeleted) {
            if (id != 0)
                schema::Movimento_Elimina(conto, id);
            if (idCbx != 0)
                schema::Scomposizione_Elimina(conto, idCbx);
            continue;
        }
        if (r.status() != wa::StatusChanged)
            continue;
        const DaScrivere riga = movimentoDaRiga(r, m, tipi, options.bLire);
        schema::Movimento mv = riga.mv;
        if (mv.id == 0 || !scrittura.riscrivi(mv, riga.campi))
            mv.id = scrittura.inserisci(mv);
        if (mv.tipo == schema::kTipoComplesso) {
            if (auto s = scomposizioneDi(m.rstMoviCBX, r.getInt(Movi::XXX_IDTemp))) {
                // The breakdown of the movement just stored, by its own id.
                s->id = schema::Scomposizione_Id(conto, mv.id).value_or(0);
                s->idRiga = mv.id;
                schema::Scomposizione_Scrivi(conto, *s);
            }
        } else if (idCbx != 0) {
            schema::Scomposizione_Elimina(conto, idCbx);
        }
    }
    if (n > 0) bar.progress(n, n, QString());
    // The balance rows and BADSI10 inside the same transaction, their failure failing the
    // save: stored without them, the month's balance row would not count the movements just
    // written (a wrong balance brought forward), and the maximum days typed would pass for
    // stored and never be written again.
    // Every month touched, the booking dates checked once for all of them.
    std::vector<std::pair<int, int>> mesi{{m.anno, m.mese}};
    for (const auto& [anno, mese] : altriMesi) mesi.emplace_back(anno, mese);
    schema::Movimenti_RuriridoSaldi(conto, mesi);
    if (options.nMaxGiorni)
        modVORComune::writeKey(conto, QStringLiteral("BADSI10"), *options.nMaxGiorni, 0);
    t.commit();
}

}  // namespace movimenti
