#include "refdate/day_loop.h"

#include "engine/error_boxes.h"
#include "platform/calendar.h"

namespace refdate {

namespace {

// The movements taking part, by day: indices into `movements`, in their order.
struct PerGiorno {
    std::vector<int> start;  // days + 1 offsets
    std::vector<int> index;
};

PerGiorno bucket(const std::vector<GiornoRD>& days, const std::vector<MovimentoRD>& movements) {
    PerGiorno b;
    b.start.assign(days.size() + 1, 0);
    if (days.empty()) return b;
    const vb::Date first = days.front().data;
    const int n = static_cast<int>(days.size());
    auto dayOf = [&](const MovimentoRD& m) {
        const int i = m.riferimento - first;
        return m.status && i >= 0 && i < n ? i : -1;
    };
    for (const MovimentoRD& m : movements)
        if (const int i = dayOf(m); i >= 0) ++b.start[static_cast<std::size_t>(i) + 1];
    for (std::size_t i = 1; i < b.start.size(); ++i) b.start[i] += b.start[i - 1];
    b.index.resize(static_cast<std::size_t>(b.start.back()));
    std::vector<int> fill(b.start.begin(), b.start.end() - 1);
    for (int k = 0; k < static_cast<int>(movements.size()); ++k)
        if (const int i = dayOf(movements[static_cast<std::size_t>(k)]); i >= 0)
            b.index[static_cast<std::size_t>(fill[static_cast<std::size_t>(i)]++)] = k;
    return b;
}

}  // namespace

CicloRD RICD_CicloGiorni(const std::vector<GiornoRD>& days, const std::vector<MovimentoRD>& movements,
                         const std::vector<bool>& markers, const OpzioniCiclo& o, engine::ProgressSink& progress,
                         prompt::Prompt& prompt) {
    CicloRD r;
    r.giorni.resize(days.size());
    const PerGiorno perGiorno = bucket(days, movements);
    Pendenze pendenze;
    double saldo = 0;
    double saldoMinimo = 0;
    double periodoD = 0, periodoC = 0, periodoExtra = 0;
    double progD = 0, progC = 0;
    std::optional<std::size_t> previous;  // the last day that closed an interval
    const int total = static_cast<int>(days.size());
    progress.progress(0, total, QStringLiteral("Elaborazione Movimenti"));

    for (std::size_t i = 0; i < days.size(); ++i) {
        const GiornoRD& g = days[i];
        ChiusuraGiorno& c = r.giorni[i];
        const int from = perGiorno.start[i], to = perGiorno.start[i + 1];
        // The day's count is a 16-bit one: past it the run stops. A change day's flag counts
        // as its marker movement (kept out of the movements, see the run).
        c.operazioni = to - from + (markers.size() > i && markers[i] ? 1 : 0);
        if (c.operazioni > 32767) throw vb::RuntimeError(vb::ErrorCode::Overflow);
        if (c.operazioni > 0) {
            // Postings.
            for (int k = from; k < to; ++k) {
                const MovimentoRD& m = movements[static_cast<std::size_t>(perGiorno.index[static_cast<std::size_t>(k)])];
                if (m.tipo == 1) {
                    if (m.segno == QLatin1String("A")) c.avere += m.ve;
                    else c.dare += m.ve;
                } else if (m.tipo == 3 || m.tipo == kTipoSpeseTrimestrali) {
                    // Posted here only: the movement keeps its amount, or the day's list and
                    // the viewer would show every charge at 0.
                    c.spese += m.ve;
                    pendenze.item[Pendenze::Spese].outstanding += m.ve;
                }
            }
            saldo = saldo - c.dare + c.avere;
            c.pagamenti = RICD_Liquida(pendenze, saldo, g.veFido(), c.avere, o.pagamentoPerSaldoAttivo);
            saldo -= c.pagamenti;
            c.saldo = saldo;
            r.pagamenti += c.pagamenti;

            // The interval since the previous closing day, at the balance and terms that
            // opened it and the length of the year it ends in (also when it starts in the
            // year before). Valued at the closing day's own, a debit repaid after 30 days
            // would bear no interest, and the days before a change would take the new terms.
            c.giorniAnno = calendar::Giorni_Anno(g.data.year(), o.annoCivile);
            const GiornoRD& opening = previous ? days[*previous] : g;
            const double valuedAt = previous ? r.giorni[*previous].saldo : saldo;
            c.giorni = previous ? g.data - days[*previous].data : 0;
            if (valuedAt != 0 && !opening.periodo && !opening.rate[valuedAt > 0 ? 0 : 1]) {
                // A day before the first rate table of the schedule has no bands: the
                // numbers' box says so and the interval bears nothing, the run going on.
                engine::showStandardError(prompt, vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull),
                                          QStringLiteral("Elaborazione Numeri"));
            } else if (valuedAt != 0) {
                c.bande = opening.rate[valuedAt > 0 ? 0 : 1];
                c.fido = opening.veFido();
                c.numeri = RICD_ElaboraNumeri(valuedAt, c.giorni, c.bande ? c.bande->terms : engine::BandTerms{},
                                              c.fido, o.divisore, c.giorniAnno);
                if (c.numeri.side == 0) {
                    periodoC += c.numeri.interesse;
                } else {
                    periodoD += c.numeri.interesse;
                    periodoExtra += c.numeri.interesseExtra;
                }
            }
            // Under "Applica Ritenuta Fiscale" the withholding is shown (never posted): left
            // empty, the day panel would give the credit interest as capitalised with no tax
            // under an option that applies it.
            if (o.nRitenutaFiscale > 0) {
                const double net = periodoC - periodoD - periodoExtra;
                if (net > 0) c.ritenuta = net - engine::netOfWithholding(net, g.data + 1, o.ritenute);
            }
            // The deepest balance that bore interest in the period: the closing day's own
            // balance opens the next interval, and taken here it would charge this period's
            // CMS on an overdraft of the next one, and an overdraft carried into a period
            // and repaid there would bear none.
            if (c.giorni > 0 && valuedAt < 0 && valuedAt < saldoMinimo) saldoMinimo = valuedAt;
            previous = i;

            // The quarter closes.
            if (g.capitalizzazione == 1) {
                c.interessiCap = periodoD;
                progD += periodoD;
                progC += periodoC;
                c.interesseDProg = progD;
                c.interesseCProg = progC;
                pendenze.item[Pendenze::InteresseExtra].outstanding += periodoExtra;
                periodoD = periodoC = periodoExtra = 0;
                if (saldoMinimo < 0) {
                    c.cms = RICD_CalcolaCMS(saldoMinimo, g.cms, prompt);
                    pendenze.item[Pendenze::CMS].outstanding += c.cms;
                }
                saldoMinimo = 0;
            }
            c.pendenze = pendenze;
        }
        progress.progress(static_cast<int>(i) + 1, total, QString());
    }
    r.saldo = saldo;
    r.interesseDProg = progD;
    r.interesseCProg = progC;
    r.interesseDPeriodo = periodoD;
    r.interesseCPeriodo = periodoC;
    r.interesseExtraPeriodo = periodoExtra;
    return r;
}

}  // namespace refdate
