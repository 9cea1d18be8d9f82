#include "schema/movement_record.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <tuple>

namespace schema {

namespace M = VOR_Movimenti;
namespace X = VOR_CBX;
namespace S = VOR_Saldi;
using sql::name;

namespace {

// Every column but the key, in the order the writers bind them.
QString movimentoValues() {
    return sql::list({M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VLImporto, M::MvB_VEImporto, M::MvB_Segno,
                      M::MvB_Operazione, M::MvB_TipoOperazione, M::MvB_IDCausale, M::MvB_Causale, M::MvB_Documento,
                      M::Descrizione, M::Attivo});
}

db::Params movimentoParams(const Movimento& m) {
    return {m.contabile, m.valuta,   m.vl,        m.ve,          m.segno, m.operazione,
            m.tipo,      m.idCausale, m.causale, m.documento, m.descrizione, m.attivo};
}

QString scomposizioneAmounts() {
    return sql::list({X::CBX_VEInteressiD, X::CBX_VLInteressiD, X::CBX_VEInteressiA, X::CBX_VLInteressiA,
                      X::CBX_VESpese, X::CBX_VLSpese, X::CBX_VECMS, X::CBX_VLCMS});
}

db::Params scomposizioneParams(const Scomposizione& s) {
    return {s.veInteressiD, s.vlInteressiD, s.veInteressiA, s.vlInteressiA, s.veSpese, s.vlSpese, s.veCms, s.vlCms};
}

vb::Date lastOfMonth(int anno, int mese) { return vb::DateSerial(anno, mese + 1, 1) - 1; }

}  // namespace

QString movimentoColumns() {
    return name(M::MvB_ID) + QStringLiteral(", ") + movimentoValues();
}

namespace {

// A value no reader can take reads as `nessuno`: the ledger shows such a movement for
// correction, and a check of its stored fields must not stop at it.
template <typename T, typename Read>
T orDefault(Read read, T nessuno) {
    try {
        return read();
    } catch (const vb::Error&) {
        return nessuno;
    }
}

}  // namespace

Movimento readMovimento(const db::Query& q, int c) {
    Movimento m;
    m.id = q.getInt(c);
    m.contabile = orDefault([&] { return q.getDate(c + 1); }, vb::Date(0));
    m.valuta = orDefault([&] { return q.getDate(c + 2); }, vb::Date(0));
    m.vl = orDefault([&] { return q.getDouble(c + 3); }, 0.0);
    m.ve = orDefault([&] { return q.getDouble(c + 4); }, 0.0);
    m.segno = q.getText(c + 5);
    m.operazione = orDefault([&] { return q.getInt(c + 6); }, 0LL) != 0;
    m.tipo = orDefault([&] { return static_cast<int>(q.getInt(c + 7)); }, -1);
    m.idCausale = orDefault([&] { return q.getInt(c + 8); }, 0LL);
    m.causale = q.getText(c + 9);
    m.documento = q.getText(c + 10);
    m.descrizione = q.getText(c + 11);
    m.attivo = orDefault([&] { return q.getInt(c + 12); }, 0LL) != 0;
    return m;
}

void Movimento_Controlla(const db::Query& q, int c, bool valutaFacoltativa) {
    const Tracciato& t = tracciatoMovimenti();
    Tracciato_Controlla(q, c, t);
    if (!valutaFacoltativa && q.isNull(c + t.posizione(M::MvB_DataValuta)))
        Campo_Controlla(q, c + t.posizione(M::MvB_DataValuta), giorno(M::MvB_DataValuta, "Data Valuta"),
                        RigaLetta::movimento(q.getInt(c)));
}

void Movimenti_ControllaDateContabili(db::Connection& conto) {
    // Each booking date once, walked along the booking-date index, checked as the runs'
    // reader checks it. A text of another form ("10/02/2024", "2025-02-30") sorts among
    // the days too, so no range of the index sets it apart: a selection by period would
    // leave its movement out without a word wherever its text falls outside the period.
    auto q = conto.query(QStringLiteral("SELECT MIN(%1), %2 FROM %3 GROUP BY %2")
                             .arg(name(M::MvB_ID), name(M::DataRuriridomento), name(M::name)));
    std::optional<long long> primo;
    std::optional<vb::Error> rifiuto;
    while (q.next()) {
        if (q.isStoredIsoDate(1) || (primo && q.getInt(0) > *primo)) continue;
        primo = q.getInt(0);
        try {
            DataSelezioneLetta(q, 1, RigaLetta::movimento(*primo), QStringLiteral("Data Contabile"));
            // No value that is not a stored day passes the reader; the refusal stands all the same.
            rifiuto.emplace(vb::ErrorCode::InvalidArgument,
                            QStringLiteral("%1: Data Contabile non valida").arg(movimentoN(*primo)));
        } catch (const vb::Error& e) {
            rifiuto = e;
        }
    }
    if (rifiuto) throw *rifiuto;
}

std::vector<Movimento> Movimenti_Periodo(db::Connection& conto, vb::Date from, vb::Date to, bool controlla) {
    std::vector<Movimento> out;
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3>=? AND %3<=? ORDER BY %3, %4")
                             .arg(movimentoColumns(), name(M::name), name(M::DataRuriridomento), name(M::MvB_ID)),
                         {from, to});
    while (q.next()) {
        if (controlla) Movimento_Controlla(q);
        out.push_back(readMovimento(q));
    }
    return out;
}

namespace {

QString updateSql() {
    QString set;
    for (const QString& c : movimentoValues().split(QStringLiteral(", ")))
        set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral("=?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(name(M::name), set, name(M::MvB_ID));
}

QString insertSql() {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(name(M::name), movimentoValues());
}

// The breakdown on the query's row, selected as Tracciato_Colonne lists it: every field
// through its declaration, refused by name ("Dettaglio n. <CBX_ID>: ...").
Scomposizione readScomposizione(const db::Query& q) {
    const Tracciato& t = tracciatoScomposizioni();
    const RigaLetta riga = RigaLetta::numerata(t.riga, q.getInt(0));
    // The declaration's fields in its order: CBX_IDRiga, then the amounts as
    // scomposizioneAmounts lists them.
    const auto leggi = [&](int k) { return Campo_Leggi(q, k + 1, t.campi[static_cast<std::size_t>(k)], riga); };
    Scomposizione s;
    s.id = q.getInt(0);
    s.idRiga = leggi(0).toLongLong();
    double* amounts[] = {&s.veInteressiD, &s.vlInteressiD, &s.veInteressiA, &s.vlInteressiA,
                         &s.veSpese,      &s.vlSpese,      &s.veCms,        &s.vlCms};
    for (int k = 0; k < 8; ++k) *amounts[k] = leggi(k + 1).toDouble();
    return s;
}

// What the writer stores, checked as the reader checks it.
void controllaScomposizione(const Scomposizione& s) {
    const Tracciato& t = tracciatoScomposizioni();
    const RigaLetta riga = s.id != 0 ? RigaLetta::numerata(t.riga, s.id) : RigaLetta::movimento(s.idRiga);
    const db::Params valori = scomposizioneParams(s);
    for (std::size_t k = 0; k < valori.size(); ++k)
        Campo_ControllaScrittura(t.campi[k + 1], valori[k], riga);
}

}  // namespace

ScritturaMovimenti::ScritturaMovimenti(db::Connection& conto)
    : m_conto(conto), m_insert(conto, insertSql()), m_update(conto, updateSql()) {}

long long ScritturaMovimenti::inserisci(const Movimento& m) {
    m_insert.exec(movimentoParams(m));
    return m_conto.lastInsertId();
}

bool ScritturaMovimenti::riscrivi(const Movimento& m) {
    db::Params p = movimentoParams(m);
    p.push_back(m.id);
    return m_update.exec(p) > 0;
}

long long Movimento_Inserisci(db::Connection& conto, const Movimento& m) {
    return ScritturaMovimenti(conto).inserisci(m);
}

bool Movimento_Riscrivi(db::Connection& conto, const Movimento& m) { return ScritturaMovimenti(conto).riscrivi(m); }

void Movimento_Elimina(db::Connection& conto, long long mvbId) {
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(name(X::name), name(X::CBX_IDRiga)), {mvbId});
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(name(M::name), name(M::MvB_ID)), {mvbId});
}

std::optional<Scomposizione> Scomposizione_Leggi(db::Connection& conto, long long mvbId) {
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4 LIMIT 1")
                             .arg(Tracciato_Colonne(tracciatoScomposizioni()), name(X::name), name(X::CBX_IDRiga),
                                  name(X::CBX_ID)),
                         {mvbId});
    if (!q.next())
        return std::nullopt;
    return readScomposizione(q);
}

std::optional<long long> Scomposizione_Id(db::Connection& conto, long long mvbId) {
    const vb::Variant id = conto.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1 LIMIT 1")
                                            .arg(name(X::CBX_ID), name(X::name), name(X::CBX_IDRiga)),
                                        {mvbId});
    if (id.isEmpty() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

std::unordered_map<long long, Scomposizione> Scomposizioni_Periodo(db::Connection& conto, vb::Date from, vb::Date to,
                                                                   std::unordered_map<long long, vb::Error>* rifiuti) {
    std::unordered_map<long long, Scomposizione> out;
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %4 FROM %5 WHERE %6>=? AND %6<=?) "
                                        "ORDER BY %7")
                             .arg(Tracciato_Colonne(tracciatoScomposizioni()), name(X::name), name(X::CBX_IDRiga),
                                  name(M::MvB_ID), name(M::name), name(M::DataRuriridomento), name(X::CBX_ID)),
                         {from, to});
    while (q.next()) {
        const long long riga = q.getInt(1);
        if (out.contains(riga) || (rifiuti && rifiuti->contains(riga))) continue;  // the first by CBX_ID stays
        if (!rifiuti) {
            out.emplace(riga, readScomposizione(q));
            continue;
        }
        try {
            out.emplace(riga, readScomposizione(q));
        } catch (const vb::Error& e) {
            rifiuti->emplace(riga, e);
        }
    }
    return out;
}

long long Scomposizione_Scrivi(db::Connection& conto, const Scomposizione& s) {
    controllaScomposizione(s);
    db::Params p = scomposizioneParams(s);
    p.push_back(s.idRiga);
    if (s.id != 0) {
        QString set;
        for (const QString& c : scomposizioneAmounts().split(QStringLiteral(", ")))
            set += c + QStringLiteral("=?, ");
        p.push_back(s.id);
        if (conto.exec(QStringLiteral("UPDATE %1 SET %2%3=? WHERE %4=?")
                           .arg(name(X::name), set, name(X::CBX_IDRiga), name(X::CBX_ID)),
                       p) > 0)
            return s.id;
        p.pop_back();
    }
    conto.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?,?,?,?,?,?,?,?,?)")
                   .arg(name(X::name), scomposizioneAmounts(), name(X::CBX_IDRiga)),
               p);
    return conto.lastInsertId();
}

void Scomposizione_Elimina(db::Connection& conto, long long cbxId) {
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(name(X::name), name(X::CBX_ID)), {cbxId});
}

void Movimenti_RuriridoSaldi(db::Connection& conto, int anno, int mese) {
    const vb::Date first = vb::DateSerial(anno, mese, 1);
    const vb::Date last = lastOfMonth(anno, mese);
    std::vector<VoceSaldo> voci;
    // What cannot be read is refused by name: a Null summed as 0, or an unknown sign
    // taken as credit, would store a wrong month that every later month brings forward.
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3>=? AND %3<=? ORDER BY %3, %4")
                             .arg(sql::list({M::MvB_Segno, M::MvB_VEImporto, M::MvB_VLImporto, M::MvB_ID,
                                             M::DataRuriridomento}),
                                  name(M::name), name(M::DataRuriridomento), name(M::MvB_ID)),
                         {first, last});
    while (q.next()) {
        VoceSaldo v;
        v.id = q.getInt(3);
        const RigaLetta riga = RigaLetta::movimento(v.id);
        v.dare = SegnoLetto(q, 0, riga);
        v.ve = ImportoLetto(q, 1, riga, campoImportoEuro());
        v.vl = ImportoLetto(q, 2, riga, campoImportoLire());
        // The day the month was selected by, read from its stored bytes as the readers do.
        const std::optional<vb::Date> giorno = q.storedIsoDay(4);
        v.data = giorno ? *giorno : q.getDate(4);
        voci.push_back(v);
    }
    Saldi_ScriviMese(conto, anno, mese, std::move(voci));
}

void Saldi_ScriviMese(db::Connection& conto, int anno, int mese, std::vector<VoceSaldo> voci) {
    const vb::Date first = vb::DateSerial(anno, mese, 1);
    // Summed row by row in booking order, as doubles: the same figures the ledger adds up.
    const auto inOrdine = [](const VoceSaldo& a, const VoceSaldo& b) {
        return std::tie(a.data, a.id) < std::tie(b.data, b.id);
    };
    // A month read from the table comes in that order already.
    if (!std::is_sorted(voci.begin(), voci.end(), inOrdine)) std::sort(voci.begin(), voci.end(), inOrdine);
    SaldoMese s;
    for (const VoceSaldo& v : voci) {
        ++s.movimenti;
        (v.dare ? s.veDare : s.veAvere) += v.ve;
        (v.dare ? s.vlDare : s.vlAvere) += v.vl;
    }
    const vb::Variant id = conto.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1 LIMIT 1")
                                            .arg(name(S::SAL_ID), name(S::name), name(S::DataRuriridomento)),
                                        {first});
    const db::Params values = {first, s.movimenti, s.veDare, s.vlDare, s.veAvere, s.vlAvere};
    const QString cols = sql::list(
        {S::DataRuriridomento, S::SAL_Movimenti, S::SAL_VEDare, S::SAL_VLDare, S::SAL_VEAvere, S::SAL_VLAvere});
    if (id.isEmpty() || id.isNull()) {
        conto.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?)").arg(name(S::name), cols), values);
    } else {
        db::Params p = values;
        p.push_back(id);
        conto.exec(QStringLiteral("UPDATE %1 SET %2=?, %3=?, %4=?, %5=?, %6=?, %7=? WHERE %8=?")
                       .arg(name(S::name), name(S::DataRuriridomento), name(S::SAL_Movimenti), name(S::SAL_VEDare),
                            name(S::SAL_VLDare), name(S::SAL_VEAvere), name(S::SAL_VLAvere), name(S::SAL_ID)),
                   p);
    }
}

void Movimenti_RuriridoSaldi(db::Connection& conto, vb::Date from, vb::Date to) {
    if (to < from)
        return;
    db::Transaction t(conto);
    for (int k = from.year() * 12 + from.month() - 1; k <= to.year() * 12 + to.month() - 1; ++k)
        Movimenti_RuriridoSaldi(conto, k / 12, k % 12 + 1);
    t.commit();
}

void Saldi_Ricostruisci(db::Connection& conto) {
    // One pass in booking order, summed as the month rebuild sums, so either gives the
    // same figures to the last bit.
    std::vector<std::pair<vb::Date, SaldoMese>> mesi;
    {
        // Every value through the reader, before anything is deleted: a booking date no
        // month can take, a Null amount or an unknown sign refuses the rebuild by name.
        auto q = conto.query(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                .arg(sql::list({M::DataRuriridomento, M::MvB_Segno, M::MvB_VEImporto, M::MvB_VLImporto, M::MvB_ID}),
                     name(M::name), name(M::DataRuriridomento), name(M::MvB_ID)));
        while (q.next()) {
            const RigaLetta riga = RigaLetta::movimento(q.getInt(4));
            const vb::Date data = DataSelezioneLetta(q, 0, riga, QStringLiteral("Data Contabile"));
            const bool dare = SegnoLetto(q, 1, riga);
            const double ve = ImportoLetto(q, 2, riga, campoImportoEuro());
            const double vl = ImportoLetto(q, 3, riga, campoImportoLire());
            const vb::Date first = vb::DateSerial(data.year(), data.month(), 1);
            if (mesi.empty() || mesi.back().first != first)
                mesi.emplace_back(first, SaldoMese{});
            SaldoMese& s = mesi.back().second;
            ++s.movimenti;
            (dare ? s.veDare : s.veAvere) += ve;
            (dare ? s.vlDare : s.vlAvere) += vl;
        }
    }
    db::Transaction t(conto);
    conto.exec(QStringLiteral("DELETE FROM %1").arg(name(S::name)));
    db::Statement insert(
        conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?)")
            .arg(name(S::name), sql::list({S::DataRuriridomento, S::SAL_Movimenti, S::SAL_VEDare, S::SAL_VLDare,
                                            S::SAL_VEAvere, S::SAL_VLAvere})));
    for (const auto& [first, s] : mesi)
        insert.exec({first, s.movimenti, s.veDare, s.vlDare, s.veAvere, s.vlAvere});
    t.commit();
}

SaldoMese Saldi_Precedenti(db::Connection& conto, vb::Date first) {
    const Tracciato& t = tracciatoSaldi();
    // A month's totals brought forward into every later month: refused by name when they
    // cannot be read (the balance check rebuilds them), and selected by a date the
    // declaration takes, else a row would be left out or taken by where its text sorts.
    Tracciato_ControllaColonna(conto, t, S::DataRuriridomento, true);
    SaldoMese s;
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3<? ORDER BY %3")
                             .arg(Tracciato_Colonne(t), name(S::name), name(S::DataRuriridomento)),
                         {first});
    while (q.next()) {
        const RigaLetta riga = RigaLetta::numerata(t.riga, q.getInt(0));
        // The declaration's fields in its order: the date, the four amounts, the count.
        const auto leggi = [&](int k) { return Campo_Leggi(q, k + 1, t.campi[static_cast<std::size_t>(k)], riga); };
        leggi(0);
        s.veDare += leggi(1).toDouble();
        s.veAvere += leggi(2).toDouble();
        s.vlDare += leggi(3).toDouble();
        s.vlAvere += leggi(4).toDouble();
        s.movimenti += leggi(5).toLongLong();
    }
    return s;
}

void Movimenti_IndiceData(db::Connection& conto) {
    conto.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(QStringLiteral("MvB_DataRuriridomento"), name(M::name), name(M::DataRuriridomento)));
}

}  // namespace schema
