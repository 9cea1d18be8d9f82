#include "overdraft/quarters.h"

#include "engine/movement_types.h"
#include "engine/quarter.h"
#include "overdraft/accordato.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace overdraft {

ParteComplessa MovimentiComplessi_Estrai(const schema::Scomposizione* s, bool speseTrimestrali, bool cms) {
    ParteComplessa p;
    if (!s) return p;
    // A positive debit part is a debit and a negative one a credit of its size; the
    // other way round for the credit interest. Added with its sign to the other side, a
    // negative part (a refund) would raise the overdraft that it lowers in every other
    // computation of the movements: a wrong maximum overdraft.
    auto debito = [&p](double v) { (v > 0 ? p.dare : p.avere) += std::fabs(v); };
    if (speseTrimestrali) debito(s->veSpese);
    if (cms) debito(s->veCms);
    debito(s->veInteressiD);
    (s->veInteressiA > 0 ? p.avere : p.dare) += std::fabs(s->veInteressiA);
    p.cms = s->veCms;
    return p;
}

Massimo greatestDailyNetDebit(const std::vector<GiornoNetto>& giorni) {
    Massimo m;
    for (std::size_t i = 0; i < giorni.size(); ++i) {
        const bool ultimo = i + 1 == giorni.size();
        const long long span = ultimo ? 0 : giorni[i + 1].data - giorni[i].data;
        if (giorni[i].netto > m.importo) {
            m.importo = giorni[i].netto;
            m.data = giorni[i].data;
            m.giorni = ultimo ? 1 : span;
        } else if (giorni[i].netto == m.importo) {
            m.giorni += span;
        }
    }
    return m;
}

namespace {

Trimestre quarterOf(long long serial) {
    Trimestre t;
    t.id = serial;
    t.numero = static_cast<int>(serial % 4) + 1;
    const int anno = engine::Trimestre_Anno(static_cast<int>(serial));
    const int meseFine = engine::Trimestre_MeseFine(static_cast<int>(serial));
    t.inizio = vb::Date::fromYmd(anno, engine::Trimestre_MeseInizio(static_cast<int>(serial)), 1);
    t.fine = vb::Date::fromYmd(anno, meseFine, vb::DaysInMonth(anno, meseFine));
    t.giorni = t.fine - t.inizio + 1;
    return t;
}

struct Giorno {
    vb::Date data;
    double dare = 0, avere = 0, cms = 0;
    long long movimenti = 0;
};

// A movement as the quarters read it: the booking date, the type, the sign and the Euro
// amount, nothing else (the value date plays no part).
struct Letto {
    long long id = 0;
    vb::Date contabile;
    int tipo = 0;
    bool dare = false;
    double ve = 0;
};

namespace M = schema::VOR_Movimenti;

// The movements of the types the mask includes, and every closing movement (whose CMS
// counts whatever the mask: left out with its type, the bank's CMS would read 0 and the
// recalculated CMS be set against none charged), by booking date and id, and every
// movement of a type none of the program's, to be refused. Only what is read is
// checked: a booking date the order cannot place, the type, the sign, an amount that
// counts and cannot be read.
std::vector<Letto> leggiMovimenti(db::Connection& conto, const QString& maschera) {
    QString tipi;
    const auto aggiungi = [&tipi](int tipo) {
        tipi += (tipi.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(tipo);
    };
    for (int tipo : engine::tipiMemorizzati(maschera, 8))
        if (tipo != schema::kTipoComplesso) aggiungi(tipo);
    aggiungi(schema::kTipoComplesso);
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE (%3 IN (%4) OR %7) ORDER BY %5, %6")
                             .arg(schema::sql::list({M::MvB_ID, M::DataRuriridomento, M::MvB_TipoOperazione,
                                                     M::MvB_Segno, M::MvB_VEImporto}),
                                  schema::sql::name(M::name), schema::sql::name(M::MvB_TipoOperazione), tipi,
                                  schema::sql::name(M::DataRuriridomento), schema::sql::name(M::MvB_ID),
                                  engine::tipoEstraneoSql()));
    std::vector<Letto> out;
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    const schema::Campo &cData = t.campo(M::DataRuriridomento), &cTipo = t.campo(M::MvB_TipoOperazione),
                        &cSegno = t.campo(M::MvB_Segno), &cVe = t.campo(M::MvB_VEImporto);
    while (q.next()) {
        Letto m;
        m.id = q.getInt(0);
        const schema::RigaLetta riga = schema::RigaLetta::movimento(m.id);
        // The order of the rows is the order of the days only for dates stored as days.
        m.contabile = schema::Campo_Leggi(q, 1, cData, riga).toDate();
        m.tipo = static_cast<int>(schema::Campo_Leggi(q, 2, cTipo, riga).toLongLong());  // a stored 0 reads 1
        m.dare = schema::Campo_Leggi(q, 3, cSegno, riga).toString() == QLatin1String("D");
        const bool conta = m.tipo != 5 && m.tipo != 6 && m.tipo != schema::kTipoComplesso;
        if (conta) m.ve = schema::Campo_Leggi(q, 4, cVe, riga).toDouble();
        out.push_back(m);
    }
    return out;
}

}  // namespace

std::vector<Trimestre> Scoperto_Calcola(db::Connection& conto, const Opzioni& o, engine::ProgressSink& progress) {
    {
        // The text stands over the reading; the first yield comes once the bar is set up.
        const engine::NoYield quiet(progress);
        progress.progress(0, 0, QStringLiteral("Estrazione Movimenti"));
    }
    const vb::Date primo(0), ultimo = vb::Date::fromYmd(9999, 12, 31);
    const std::vector<Letto> tutti = leggiMovimenti(conto, o.maschera);
    // Read once for the whole run. A failed read stops the run where each movement's own
    // read would go on: it would go on with no breakdown at all, every closing movement's
    // interest and charges left out of a maximum overdraft shown as computed.
    std::unordered_map<long long, schema::Scomposizione> scomposizioni;
    try {
        scomposizioni = schema::Scomposizioni_Periodo(conto, primo, ultimo);
    } catch (const vb::Error& e) {
        throw ComplessiIlleggibili(e);
    }
    auto incluso = [&o](const Letto& m) { return m.tipo >= 1 && m.tipo <= 8 && engine::tipoIncluso(o.maschera, m.tipo); };
    // The period runs over the included movements; the bank's CMS is read within it.
    const Letto* first = nullptr;
    const Letto* last = nullptr;
    for (const auto& m : tutti)
        if (incluso(m)) {
            if (!first) first = &m;
            last = &m;
        }
    std::vector<Trimestre> out;
    if (!first) return out;
    const long long s0 = engine::Trimestre_Seriale(first->contabile), s1 = engine::Trimestre_Seriale(last->contabile);
    out.reserve(static_cast<std::size_t>(s1 - s0 + 1));
    progress.progress(0, static_cast<int>(s1 - s0 + 1), QString());  // yields once
    std::size_t next = 0;  // movements are in booking-date order
    for (long long s = s0; s <= s1; ++s) {
        const int k = static_cast<int>(s - s0 + 1);
        progress.progress(std::max(k - 2, 0), static_cast<int>(s1 - s0 + 1),
                          QStringLiteral("Elaborazione Trimestre ") + QString::number(k));
        Trimestre t = quarterOf(s);
        while (next < tutti.size() && tutti[next].contabile < t.inizio) ++next;
        std::size_t end = next;
        while (end < tutti.size() && tutti[end].contabile <= t.fine) ++end;
        std::vector<Giorno> giorni;  // days with movements, in date order
        const int n = static_cast<int>(end - next);
        for (std::size_t i = next; i < end; ++i) {
            const Letto& m = tutti[i];
            progress.overall(static_cast<int>(i - next), n);
            const schema::Scomposizione* s = nullptr;
            if (m.tipo == schema::kTipoComplesso) {
                const auto it = scomposizioni.find(m.id);
                if (it != scomposizioni.end()) s = &it->second;
                t.veCms += s ? s->veCms : 0.0;
            }
            if (!incluso(m) || m.tipo == 5 || m.tipo == 6) continue;
            if (giorni.empty() || giorni.back().data != m.contabile) giorni.push_back({m.contabile});
            Giorno& g = giorni.back();
            ++g.movimenti;
            if (m.tipo == schema::kTipoComplesso) {
                const ParteComplessa p = MovimentiComplessi_Estrai(s, o.speseTrimestrali, o.cms);
                g.dare += p.dare;
                g.avere += p.avere;
            } else {
                (m.dare ? g.dare : g.avere) += m.ve;
            }
        }
        if (n > 0) progress.overall(n, n);  // a quarter without movements leaves the bar as it was
        {
            // The quarters' bar stands at the quarters before this one, set without a yield.
            const engine::NoYield quiet(progress);
            progress.progress(k - 1, static_cast<int>(s1 - s0 + 1), QString());
        }
        next = end;
        std::vector<GiornoNetto> netti;
        netti.reserve(giorni.size());
        for (const Giorno& g : giorni) {
            t.veDare += g.dare;
            t.veAvere += g.avere;
            t.movimenti += g.movimenti;
            netti.push_back({g.data, g.dare - g.avere});
        }
        t.massimo = greatestDailyNetDebit(netti);
        out.push_back(t);
    }
    return out;
}

void Trimestri_Unisci(wa::WorkArea& w, const std::vector<Trimestre>& trimestri, engine::ProgressSink& progress) {
    const bool cms = hasCms(w);
    const int n = static_cast<int>(trimestri.size());
    int scritte = 0;
    {
        // Set up without a yield: the run yields after each row written.
        const engine::NoYield quiet(progress);
        progress.progress(0, n, QString());
    }
    w.clearSort();
    std::unordered_map<long long, int> posizione;
    for (int pos = 0; pos < w.recordCount(); ++pos) posizione.emplace(w.rowAt(pos).getInt(XXX_ID), pos);
    for (const Trimestre& t : trimestri) {
        const auto it = posizione.find(t.id);
        int pos;
        if (it == posizione.end()) {
            w.addLoaded();
            pos = w.absolutePosition();
            for (Campo c : {XXX_VLAccordato, XXX_VEAccordato}) w.setDouble(c, 0);
            if (cms)
                for (Campo c : {XXX_VLNuovoCms, XXX_VENuovoCms}) w.setDouble(c, 0);
        } else {
            pos = it->second;
            w.setAbsolutePosition(pos);
        }
        w.setInt(XXX_NTrimestre, t.numero);
        w.setDate(XXX_DataInizio, t.inizio);
        w.setDate(XXX_DataFine, t.fine);
        w.setInt(XXX_NGiorni, t.giorni);
        w.setInt(XXX_NMovimenti, t.movimenti);
        w.setDouble(XXX_VEScoperto, t.massimo.importo);
        w.setDouble(XXX_VLScoperto, currency::EuroInLire(t.massimo.importo));
        w.setDouble(XXX_VETotaleD, t.veDare);
        w.setDouble(XXX_VLTotaleD, currency::EuroInLire(t.veDare));
        w.setDouble(XXX_VETotaleA, t.veAvere);
        w.setDouble(XXX_VLTotaleA, currency::EuroInLire(t.veAvere));
        // Stored rows too: a new maximum would stand beside the day and days of an old one.
        w.setInt(XXX_NGiorniS, t.massimo.giorni);
        if (t.massimo.data)
            w.setDate(XXX_DataS, *t.massimo.data);
        else
            w.setNull(XXX_DataS);
        w.setInt(XXX_ID, t.id);
        if (cms) {
            w.setDouble(XXX_VECms, t.veCms);
            w.setDouble(XXX_VLCms, currency::EuroInLire(t.veCms));
        }
        w.setStatusAt(pos, wa::StatusRead);
        progress.progress(++scritte, n, QString());
    }
    w.moveFirst();
}

}  // namespace overdraft
