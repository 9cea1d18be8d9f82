#include "schema/movement_record.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

namespace schema {

namespace M = VOR_Movimenti;
namespace X = VOR_CBX;
namespace S = VOR_Saldi;
using sql::name;

namespace {

db::Params movimentoParams(const Movimento& m) {
    return {m.contabile, m.valuta,   m.vl,        m.ve,          m.segno, m.operazione,
            m.tipo,      m.idCausale, m.causale, m.documento, m.descrizione, m.attivo};
}

// In the order of scritturaScomposizioni(): the amounts, then the movement.
db::Params scomposizioneParams(const Scomposizione& s) {
    return {s.veInteressiD, s.vlInteressiD, s.veInteressiA, s.vlInteressiA, s.veSpese,
            s.vlSpese,      s.veCms,        s.vlCms,        s.idRiga};
}

vb::Date lastOfMonth(int anno, int mese) { return vb::DateSerial(anno, mese + 1, 1) - 1; }

}  // namespace

QString movimentoColumns() { return Tracciato_Colonne(tracciatoMovimenti()); }

namespace {

// The fields of the declaration in the order of movimentoValues().
enum Posto : int { kContabile, kValuta, kVl, kVe, kSegno, kOperazione, kTipo, kIdCausale, kCausale, kDocumento,
                   kDescrizione, kAttivo, kCampi };

// A flag or a number no run decides by, as the program always took it: a value that is
// none reads as 0.
long long numeroLibero(const db::Query& q, int i) {
    try {
        return q.getInt(i);
    } catch (const vb::Error&) {
        return 0;
    }
}

// Fills `m` from the row, each decided field through its declaration; `leggi(k, colonna)`
// hands back the field's value, or nothing for one it leaves at its default.
template <typename Leggi>
void riempi(Movimento& m, const db::Query& q, int c, Leggi leggi) {
    m.id = q.getInt(c);
    if (const vb::Variant v = leggi(kContabile); v.type() == vb::Variant::Type::Date) m.contabile = v.toDate();
    if (const vb::Variant v = leggi(kValuta); v.type() == vb::Variant::Type::Date) m.valuta = v.toDate();
    if (const vb::Variant v = leggi(kVl); v.isNumber()) m.vl = v.toDouble();
    if (const vb::Variant v = leggi(kVe); v.isNumber()) m.ve = v.toDouble();
    if (const vb::Variant v = leggi(kSegno); v.type() == vb::Variant::Type::String) m.segno = v.toString();
    if (const vb::Variant v = leggi(kOperazione); v.type() == vb::Variant::Type::Bool) m.operazione = v.toBool();
    if (const vb::Variant v = leggi(kTipo); v.isNumber()) m.tipo = static_cast<int>(v.toLongLong());
    m.idCausale = numeroLibero(q, c + 1 + kIdCausale);
    m.causale = q.getText(c + 1 + kCausale);
    m.documento = q.getText(c + 1 + kDocumento);
    m.descrizione = q.getText(c + 1 + kDescrizione);
    m.attivo = numeroLibero(q, c + 1 + kAttivo) != 0;
}

}  // namespace

Movimento readMovimento(const db::Query& q, int c, bool valutaFacoltativa) {
    // Each path's fields made once: a run reads a hundred thousand movements.
    static const std::vector<Campo> perValuta = percorsoMovimentiValuta().campi();
    static const std::vector<Campo> perContabile = percorsoMovimentiContabile().campi();
    const std::vector<Campo>& campi = valutaFacoltativa ? perContabile : perValuta;
    const RigaLetta riga = RigaLetta::movimento(q.getInt(c));
    Movimento m;
    riempi(m, q, c, [&](int k) { return Campo_Leggi(q, c + 1 + k, campi[static_cast<std::size_t>(k)], riga); });
    return m;
}

void Movimento_Controlla(const db::Query& q, int c, bool valutaFacoltativa) { (void)readMovimento(q, c, valutaFacoltativa); }

MovimentoLetto Movimento_LeggiPerCorrezione(const db::Query& q, int c) {
    // A movement of the ledger has its value date.
    static const std::vector<Campo> campi = percorsoMovimentiValuta().campi();
    const RigaLetta riga = RigaLetta::movimento(q.getInt(c));
    MovimentoLetto out;
    riempi(out.m, q, c, [&](int k) -> vb::Variant {
        try {
            return Campo_Leggi(q, c + 1 + k, campi[static_cast<std::size_t>(k)], riga);
        } catch (const vb::Error& e) {
            out.rifiutati |= 1u << k;
            out.rifiuti << e.description();
            return {};
        }
    });
    if (out.rifiutati & (1u << kTipo)) out.m.tipo = -1;
    return out;
}

bool MovimentoLetto::letto(std::string_view colonna) const {
    const int p = tracciatoMovimenti().posizione(colonna);
    return p > 0 && !(rifiutati & (1u << (p - 1)));
}

unsigned Movimento_Campo(std::string_view colonna) {
    const int p = tracciatoMovimenti().posizione(colonna);
    if (p <= 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("%1: campo non dichiarato").arg(QLatin1String(M::name)));
    return 1u << (p - 1);
}

std::vector<Movimento> Movimenti_Periodo(db::Connection& conto, vb::Date from, vb::Date to, bool controlla) {
    std::vector<Movimento> out;
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3>=? AND %3<=? ORDER BY %3, %4")
                             .arg(movimentoColumns(), name(M::name), name(M::DataRuriridomento), name(M::MvB_ID)),
                         {from, to});
    while (q.next()) out.push_back(controlla ? readMovimento(q) : Movimento_LeggiPerCorrezione(q).m);
    return out;
}

namespace {

// The columns of the bits `campi` alone, in the writer's order.
std::vector<const char*> colonneDi(unsigned campi) {
    std::vector<const char*> out;
    const auto colonne = scritturaMovimenti().colonne;
    for (std::size_t k = 0; k < colonne.size(); ++k)
        if (campi & (1u << k)) out.push_back(colonne[k]);
    return out;
}

QString updateSql(unsigned campi) {
    const std::vector<const char*> colonne = colonneDi(campi);
    return Scrittura{&tracciatoMovimenti, colonne}.updateSql();
}

// The writer's rule of the declaration on every decided field it stores: what the
// program writes, every run reads.
void controllaScrittura(const Movimento& m, unsigned campi) {
    const RigaLetta riga = m.id != 0 ? RigaLetta::movimento(m.id) : RigaLetta(QStringLiteral("Movimento nuovo"));
    const db::Params tutti = movimentoParams(m);
    const std::vector<const char*> colonne = colonneDi(campi);
    db::Params p;
    for (std::size_t k = 0; k < tutti.size(); ++k)
        if (campi & (1u << k)) p.push_back(tutti[k]);
    Scrittura{&tracciatoMovimenti, colonne}.controlla(p, riga);
}

QString insertSql() { return scritturaMovimenti().insertSql(); }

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
    db::Params valori = scomposizioneParams(s);
    valori.pop_back();  // the movement's own id, which names the row
    scritturaScomposizioni().controlla(valori, riga);
}

}  // namespace

ScritturaMovimenti::ScritturaMovimenti(db::Connection& conto) : m_conto(conto), m_insert(conto, insertSql()) {}

ScritturaMovimenti::~ScritturaMovimenti() = default;

long long ScritturaMovimenti::inserisci(const Movimento& m) {
    controllaScrittura(m, kTuttiICampi);
    m_insert.exec(movimentoParams(m));
    return m_conto.lastInsertId();
}

bool ScritturaMovimenti::riscrivi(const Movimento& m, unsigned campi) {
    campi &= kTuttiICampi;
    controllaScrittura(m, campi);
    if (campi == 0)
        return m_conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(name(M::name), name(M::MvB_ID)),
                              {m.id})
                   .toLongLong() > 0;
    std::unique_ptr<db::Statement>& update = m_update[campi];
    if (!update) update = std::make_unique<db::Statement>(m_conto, updateSql(campi));
    const db::Params tutti = movimentoParams(m);
    db::Params p;
    for (std::size_t k = 0; k < tutti.size(); ++k)
        if (campi & (1u << k)) p.push_back(tutti[k]);
    p.push_back(m.id);
    return update->exec(p) > 0;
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
    // A join along both indexes: an IN list would first be copied into a table of its own.
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %5 JOIN %2 ON %3 = %4 WHERE %6>=? AND %6<=? ORDER BY %7")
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
    const Scrittura& w = scritturaScomposizioni();
    db::Params p = scomposizioneParams(s);
    if (s.id != 0) {
        p.push_back(s.id);
        if (conto.exec(w.updateSql(), p) > 0) return s.id;
        p.pop_back();
    }
    conto.exec(w.insertSql(), p);
    return conto.lastInsertId();
}

void Scomposizione_Elimina(db::Connection& conto, long long cbxId) {
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(name(X::name), name(X::CBX_ID)), {cbxId});
}

namespace {

// The declaration's fields of a VOR_Saldi row, looked up once.
struct CampiSaldo {
    const Campo *veDare, *veAvere, *vlDare, *vlAvere, *movimenti;
    CampiSaldo() {
        const Tracciato& t = tracciatoSaldi();
        veDare = &t.campo(S::SAL_VEDare);
        veAvere = &t.campo(S::SAL_VEAvere);
        vlDare = &t.campo(S::SAL_VLDare);
        vlAvere = &t.campo(S::SAL_VLAvere);
        movimenti = &t.campo(S::SAL_Movimenti);
    }
};
const CampiSaldo& campiSaldo() {
    static const CampiSaldo c;
    return c;
}

// Adds one movement to its month's totals. Each total is checked with the declaration the
// balance brought forward reads it by: movements every reader takes may still sum to what
// no row can hold, refused here naming the movement that carried it out, before anything
// of the month is written.
void aggiungiVoce(SaldoMese& s, bool dare, double ve, double vl, long long id) {
    const CampiSaldo& c = campiSaldo();
    ++s.movimenti;
    double& totVe = dare ? s.veDare : s.veAvere;
    double& totVl = dare ? s.vlDare : s.vlAvere;
    totVe += ve;
    totVl += vl;
    const RigaLetta riga = RigaLetta::movimento(id);
    Campo_ControllaScrittura(dare ? *c.veDare : *c.veAvere, totVe, riga);
    Campo_ControllaScrittura(dare ? *c.vlDare : *c.vlAvere, totVl, riga);
    Campo_ControllaScrittura(*c.movimenti, s.movimenti, riga);
}

// The row's values in the order of scritturaSaldi().
db::Params valoriSaldo(vb::Date first, const SaldoMese& s) {
    return {first, s.movimenti, s.veDare, s.vlDare, s.veAvere, s.vlAvere};
}

}  // namespace

namespace {

// The month's row rebuilt from its movements, each field it sums read through its
// declaration as the whole rebuild reads it, the booking date too (the dates no month
// reaches checked first, controllaDate). Only those: a movement the ledger keeps for
// correction, its other fields as stored, is saved and counted in its month.
void ricostruisciMese(db::Connection& conto, int anno, int mese) {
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
    const Tracciato& t = tracciatoMovimenti();
    const Campo &segno = t.campo(M::MvB_Segno), &ve = t.campo(M::MvB_VEImporto), &vl = t.campo(M::MvB_VLImporto);
    // Any real day, its range aside: the purge rebuilds the months of the movements it
    // keeps outside it, as the opening offered.
    const Campo data = Tracciato_CampoControllato(t, M::DataRuriridomento, Limiti::Qualsiasi);
    while (q.next()) {
        VoceSaldo v;
        v.id = q.getInt(3);
        const RigaLetta riga = RigaLetta::movimento(v.id);
        v.dare = Campo_Leggi(q, 0, segno, riga).toString() == QLatin1String("D");
        v.ve = Campo_Leggi(q, 1, ve, riga).toDouble();
        v.vl = Campo_Leggi(q, 2, vl, riga).toDouble();
        v.data = Campo_Leggi(q, 4, data, riga).toDate();
        voci.push_back(v);
    }
    Saldi_ScriviMese(conto, anno, mese, std::move(voci));
}

// Every stored booking date the selection by month could misplace, refused by name: one
// stored with a time, or in another form, would sort out of its month, or into it, and the
// month would be written a movement short or long.
// Any real day stored as one passes, its range aside (the purge rebuilds the months of the
// movements it keeps outside it); one refused is named in the words of the field's own rule.
// Only the dates no month's selection reaches are sought here, a seek a month along the
// index: those are the ones a month could miss. A text inside a month's own range begins
// with that month's "yyyy-mm-", so only that month's selection takes it, and that month's
// rebuild refuses it as it reads it (ricostruisciMese). So "2011-03-15 10:00" stops the
// rebuild of March alone, no longer every other month's too: no other month could count
// it, and a pass over the whole account's dates at every save cost more than the save.
void controllaDate(db::Connection& conto) {
    const Tracciato& t = tracciatoMovimenti();
    ControlloColonna collocabile(t, M::DataRuriridomento, Limiti::Qualsiasi);
    ControlloColonna campo(t, M::DataRuriridomento, Limiti::DelCampo);
    Movimenti_FuoriDaOgniMese(conto, [&](const db::Query& q) {
        if (!collocabile.riga(q, 0, 1)) campo.riga(q, 0, 1);
    });
    campo.concludi();
    collocabile.concludi();
}

}  // namespace

void Movimenti_RuriridoSaldi(db::Connection& conto, int anno, int mese) {
    controllaDate(conto);
    ricostruisciMese(conto, anno, mese);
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
    for (const VoceSaldo& v : voci) aggiungiVoce(s, v.dare, v.ve, v.vl, v.id);
    const vb::Variant id = conto.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1 LIMIT 1")
                                            .arg(name(S::SAL_ID), name(S::name), name(S::DataRuriridomento)),
                                        {first});
    const db::Params values = valoriSaldo(first, s);
    if (id.isEmpty() || id.isNull()) {
        conto.exec(scritturaSaldi().insertSql(), values);
    } else {
        db::Params p = values;
        p.push_back(id);
        conto.exec(scritturaSaldi().updateSql(), p);
    }
}

void Movimenti_RuriridoSaldi(db::Connection& conto, const std::vector<std::pair<int, int>>& mesi,
                             const std::function<void(int)>& fatto) {
    if (mesi.empty()) return;
    controllaDate(conto);
    int n = 0;
    for (const auto& [anno, mese] : mesi) {
        ricostruisciMese(conto, anno, mese);
        if (fatto) fatto(++n);
    }
}

void Movimenti_RuriridoSaldi(db::Connection& conto, vb::Date from, vb::Date to) {
    if (to < from)
        return;
    controllaDate(conto);
    db::Transaction t(conto);
    for (int k = from.year() * 12 + from.month() - 1; k <= to.year() * 12 + to.month() - 1; ++k)
        ricostruisciMese(conto, k / 12, k % 12 + 1);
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
        const Tracciato& tr = tracciatoMovimenti();
        const Campo &cData = tr.campo(M::DataRuriridomento), &cSegno = tr.campo(M::MvB_Segno),
                    &cVe = tr.campo(M::MvB_VEImporto), &cVl = tr.campo(M::MvB_VLImporto);
        while (q.next()) {
            const RigaLetta riga = RigaLetta::movimento(q.getInt(4));
            const vb::Date data = Campo_Leggi(q, 0, cData, riga).toDate();
            const bool dare = Campo_Leggi(q, 1, cSegno, riga).toString() == QLatin1String("D");
            const double ve = Campo_Leggi(q, 2, cVe, riga).toDouble();
            const double vl = Campo_Leggi(q, 3, cVl, riga).toDouble();
            const vb::Date first = vb::DateSerial(data.year(), data.month(), 1);
            if (mesi.empty() || mesi.back().first != first)
                mesi.emplace_back(first, SaldoMese{});
            aggiungiVoce(mesi.back().second, dare, ve, vl, q.getInt(4));
        }
    }
    db::Transaction t(conto);
    conto.exec(QStringLiteral("DELETE FROM %1").arg(name(S::name)));
    db::Statement insert(conto, scritturaSaldi().insertSql());
    for (const auto& [first, s] : mesi)
        insert.exec(valoriSaldo(first, s));
    t.commit();
}

SaldoMese Saldi_Precedenti(db::Connection& conto, vb::Date first) {
    const Tracciato& t = tracciatoSaldi();
    // A month's totals brought forward into every later month: refused by name when they
    // cannot be read (the balance check rebuilds them), and selected by a date the
    // declaration takes, else a row would be left out or taken by where its text sorts.
    Tracciato_ControllaColonna(conto, t, S::DataRuriridomento);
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

void Movimenti_FuoriDaOgniMese(db::Connection& conto, const std::function<void(const db::Query&)>& riga) {
    const Campo& c = tracciatoMovimenti().campo(M::DataRuriridomento);
    const vb::Date primo(static_cast<std::int32_t>(c.minimo)), ultimo(static_cast<std::int32_t>(c.massimo));
    const QString d = name(M::DataRuriridomento), tabella = name(M::name), id = name(M::MvB_ID);
    // Only the months the stored dates span: from the month before the first one's
    // "yyyy-mm" (a text such as "2024-03-00" sorts before that month's first day) to the
    // last one's month. Two seeks instead of one a month of the whole range.
    const int mesePrimo = primo.year() * 12 + primo.month() - 1, meseUltimo = ultimo.year() * 12 + ultimo.month() - 1;
    int da = mesePrimo, a = meseUltimo;
    {
        auto estremi = conto.query(QStringLiteral("SELECT (SELECT MIN(%1) FROM %2 WHERE %1 >= ?1 AND %1 <= ?2), "
                                                  "(SELECT MAX(%1) FROM %2 WHERE %1 >= ?1 AND %1 <= ?2)")
                                       .arg(d, tabella),
                                   {primo, ultimo});
        // The "yyyy-mm" a stored text begins with, as a count of months; nothing for another form.
        const auto mese = [&](int i) -> std::optional<int> {
            const QString t = estremi.getText(i);
            if (t.size() < 7 || t[4] != u'-') return std::nullopt;
            bool annoOk = false, meseOk = false;
            const int anno = t.left(4).toInt(&annoOk), m = t.mid(5, 2).toInt(&meseOk);
            if (!annoOk || !meseOk || !t[0].isDigit() || !t[5].isDigit() || !t[6].isDigit() || m < 1 || m > 12)
                return std::nullopt;
            return anno * 12 + m - 1;
        };
        if (estremi.next()) {
            if (estremi.isNull(0)) {
                a = da - 1;  // nothing stored in the range: no month to look between
            } else {
                if (const auto m = mese(0)) da = std::max(da, *m - 1);
                if (const auto m = mese(1)) a = std::min(a, *m);
            }
        }
    }
    auto q = conto.query(
        QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 WHERE ?4 >= 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?4), "
                       "g(a, b) AS (SELECT date(?3, '+' || n || ' months', '-1 day'), "
                       "date(?3, '+' || n || ' months') FROM k) "
                       "SELECT m.%1, m.%3 FROM g JOIN %2 m ON m.%3 > g.a AND m.%3 < g.b "
                       "UNION SELECT %1, %3 FROM %2 WHERE %3 IS NULL OR %3 < ?1 OR %3 > ?2")
            .arg(id, tabella, d),
        {primo, ultimo, vb::DateSerial(da / 12, da % 12 + 1, 1), a - da + 1});
    while (q.next()) riga(q);
}

}  // namespace schema
