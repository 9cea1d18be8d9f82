#include "teg/quarterly.h"

#include "engine/average_rate.h"
#include "engine/dayrows.h"
#include "engine/error_boxes.h"
#include "engine/quarter.h"
#include "engine/usury.h"
#include "platform/currency.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace teg {

namespace {

const vb::Date kLegge108 = vb::Date::fromYmd(1997, 4, 1);

bool componente(const MovimentiTEG& t, size_t i) { return i < t.altri.size() && t.altri[i].componente; }

// The movements of `basis` dated within [dal, al], in that date's order.
template <class F>
void perData(const MovimentiTEG& t, DateBasis basis, vb::Date dal, vb::Date al, F f) {
    const std::vector<int>& order = t.perData[static_cast<size_t>(basis)];
    auto it = std::partition_point(order.begin(), order.end(), [&](int i) {
        const MovimentoTEG& m = t.rows[static_cast<size_t>(i)];
        return m.dateNull(basis) || m.date(basis) < dal;
    });
    for (; it != order.end(); ++it) {
        const MovimentoTEG& m = t.rows[static_cast<size_t>(*it)];
        if (m.date(basis) > al) break;
        f(m, static_cast<size_t>(*it));
    }
}

// The day table's movement pass as its bar counts it: over every movement kept by the
// extraction, from 0, those booked on a day without a row included. The pass itself goes
// over the movements placed on a row only; each of its steps stands for the place of that
// movement among all of them.
class PassoMovimenti : public engine::ProgressSink {
public:
    PassoMovimenti(engine::ProgressSink& bar, std::vector<int> posto, int totale)
        : bar_(bar), posto_(std::move(posto)), totale_(totale) {}
    void progress(int value, int, const QString& text) override {
        if (value <= 0) return;  // the caller has set the bar to 0 over every movement kept
        fatto_ = posto_[static_cast<size_t>(std::min<int>(value, static_cast<int>(posto_.size())) - 1)] + 1;
        bar_.progress(fatto_, totale_, text);
    }
    // The movements after the last one placed, which the pass does not reach.
    void compi() {
        if (fatto_ < totale_) bar_.progress(fatto_ = totale_, totale_, QString());
    }
    void label(const QString& text) override { bar_.label(text); }
    void overall(int value, int max) override { bar_.overall(value, max); }
    void log(const QString& line) override { bar_.log(line); }
    void finished() override { bar_.finished(); }
    void stopped() override { bar_.stopped(); }
    void hourglass(bool on) override { bar_.hourglass(on); }
    bool cancelled() override { return bar_.cancelled(); }
    void yield() override { bar_.yield(); }
    void setYielding(bool on) override { bar_.setYielding(on); }

private:
    engine::ProgressSink& bar_;
    std::vector<int> posto_;
    int totale_;
    int fatto_ = 0;
};

void setEuro(GiornoTEG& row, int veField, double euro) {
    row[veField] = euro;
    row[veField - 1] = currency::EuroInLire(euro);
}

bool confineTrimestre(vb::Date d) {
    const int m = d.month();
    return (d.day() == 1 && m % 3 == 1) || (m % 3 == 0 && d.day() == vb::DaysInMonth(d.year(), m));
}

vb::Date fineTrimestre(vb::Date d) {
    const int m = engine::Trimestre_MeseFine(engine::Trimestre_Seriale(d));
    return vb::Date::fromYmd(d.year(), m, vb::DaysInMonth(d.year(), m));
}

vb::Date inizioTrimestre(vb::Date d) {
    return vb::Date::fromYmd(d.year(), engine::Trimestre_MeseInizio(engine::Trimestre_Seriale(d)), 1);
}

void warnNoRecords(prompt::Prompt& prompt, const QString& titolo) {
    prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n'") +
                       titolo.toUpper().trimmed() + QStringLiteral("'\r\nElaborazione Impossibile"));
}

}  // namespace

double TEGT_SaldoIniziale(const MovimentiTEG& movimenti, vb::Date dal, engine::ProgressSink& progress) {
    std::vector<const MovimentoTEG*> righe;
    perData(movimenti, DateBasis::Booking, dal, kLegge108 - 1, [&](const MovimentoTEG& m, size_t i) {
        if (componente(movimenti, i) || m.tipoNull || (m.tipo != 1 && m.tipo != 4)) return;
        righe.push_back(&m);
    });
    double saldo = 0;
    const int n = static_cast<int>(righe.size());
    if (n > 0) progress.progress(0, n, QString());
    for (int i = 0; i < n; ++i) {
        const MovimentoTEG& m = *righe[static_cast<size_t>(i)];
        saldo += m.segno == 'D' ? m.ve : -m.ve;
        progress.progress(i + 1, n, QString());
    }
    return vb::Round(saldo, 3);
}

EstrazioneTrimestrale TEGT_EstraiPeriodo(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al,
                                         std::optional<double> saldoIniziale, engine::ProgressSink& progress,
                                         prompt::Prompt& prompt, const std::function<void(int)>& righeLette) {
    EstrazioneTrimestrale e;
    if (saldoIniziale && *saldoIniziale != 0) {
        MovimentoTEG& o = e.rows.emplace_back();
        o.contabile = o.valuta = dal;
        o.contabileNull = o.valutaNull = o.tipoNull = o.veNull = false;
        o.tipo = 5;
        o.segno = *saldoIniziale > 0 ? 'D' : 'A';
        o.ve = std::fabs(*saldoIniziale);
        o.vl = currency::EuroInLire(o.ve);
        e.apertura = true;
    }
    const std::vector<int>& order = movimenti.perData[static_cast<size_t>(DateBasis::Booking)];
    const int n = static_cast<int>(order.size());
    // What each movement is to the extraction: read by the first phase (generic movements
    // by booking date), by the second (the other types by value date; a closing movement
    // once, as its components), kept or not, or a type below 1, which stops the reading.
    enum : unsigned char { Fuori, Letto, Tenuto, Estraneo };
    std::vector<unsigned char> fase(static_cast<size_t>(n), 0), stato(static_cast<size_t>(n), Fuori);
    std::unordered_set<long long> complessi;
    for (int k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(order[static_cast<size_t>(k)]);
        const MovimentoTEG& m = movimenti.rows[i];
        if (componente(movimenti, i)) {
            if (!m.valutaNull && m.valuta >= dal && m.valuta <= al && complessi.insert(movimenti.altri[i].mvbId).second) {
                fase[static_cast<size_t>(k)] = 2;
                ++e.letti2;
            }
            continue;
        }
        if (m.tipoNull) continue;
        const int tipo = m.tipo;
        const DateBasis basis = tipo == 1 ? DateBasis::Booking : DateBasis::Value;
        if (m.dateNull(basis) || m.date(basis) < dal || m.date(basis) > al) continue;
        fase[static_cast<size_t>(k)] = tipo == 1 ? 1 : 2;
        ++(tipo == 1 ? e.letti1 : e.letti2);
        const bool tenuto = tipo >= 1 && tipo <= 20 && tipo != 5 && tipo != 6 && tipo != 8;
        stato[static_cast<size_t>(k)] = tipo < 1 ? Estraneo : tenuto ? Tenuto : Letto;
    }
    // Each phase with rows has its own bar and hourglass; a confirmed cancel ends the
    // extraction there, the second phase unread.
    bool cancelled = false, fallita = false;
    std::vector<bool> letto(static_cast<size_t>(n), false);
    for (const int f : {1, 2}) {
        const int letti = f == 1 ? e.letti1 : e.letti2;
        if (letti == 0 || cancelled || fallita) continue;
        progress.progress(0, letti, QString());
        progress.hourglass(true);
        if (righeLette) righeLette(letti);
        progress.yield();
        int done = 0;
        for (int k = 0; k < n && !cancelled; ++k) {
            if (fase[static_cast<size_t>(k)] != f) continue;
            if (stato[static_cast<size_t>(k)] == Estraneo) {
                // A type below 1 names no place in the type mask: the reading stops with its
                // box, the movements read before it kept.
                progress.hourglass(false);
                engine::showStandardError(
                    prompt, vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Chiamata di routine o argomento non validi")),
                    QStringLiteral("Estrazione Movimenti"));
                fallita = true;
                break;
            }
            letto[static_cast<size_t>(k)] = true;
            progress.progress(++done, letti, QString());
            cancelled = progress.cancelled();
        }
        if (!fallita) progress.hourglass(false);
    }
    // The rows kept, in booking order: the order the day table places them in.
    for (int k = 0; k < n; ++k) {
        if (stato[static_cast<size_t>(k)] != Tenuto || !letto[static_cast<size_t>(k)]) continue;
        const MovimentoTEG& m = movimenti.rows[static_cast<size_t>(order[static_cast<size_t>(k)])];
        e.rows.push_back(m);
        (m.segno == 'D' ? e.veDare : e.veAvere) += m.ve;
        (m.segno == 'D' ? e.vlDare : e.vlAvere) += m.vl;
        ++e.count;
    }
    if (cancelled || fallita) e.count = 0;
    progress.finished();
    return e;
}

TabellaGiorniTEGT TEGT_CalcolaPeriodo(const std::vector<MovimentoTEG>& movimenti, vb::Date dal, vb::Date al,
                                      engine::ProgressSink& progress, prompt::Prompt& prompt, const QString& titolo) {
    using Stato = TabellaGiorniTEGT::Stato;
    TabellaGiorniTEGT t;
    // The caller has set the bar to 0 over the movements kept; the pass only adds to it.
    const int totale = static_cast<int>(movimenti.size());
    if (movimenti.empty()) {
        prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Nessun Movimento Estratto nel Periodo ") + engine::dayText(dal) + u'-' +
                           engine::dayText(al) + QStringLiteral("\r\nElaborazione Impossibile"));
        return t;
    }
    const vb::Date fine = fineTrimestre(al);
    if (dal > fine) {
        warnNoRecords(prompt, titolo);
        return t;
    }
    // Movements booked on a day without a row change nothing.
    std::vector<const MovimentoTEG*> posti;
    std::vector<int> posto;
    bool ultimoGiorno = false;
    for (size_t i = 0; i < movimenti.size(); ++i) {
        const MovimentoTEG& m = movimenti[i];
        if (m.contabileNull || m.contabile < dal || m.contabile > fine) continue;
        posti.push_back(&m);
        posto.push_back(static_cast<int>(i));
        ultimoGiorno = ultimoGiorno || m.contabile == fine;
    }
    GiorniTEG& rows = t.rows;
    PassoMovimenti passo(progress, std::move(posto), totale);
    if (!posti.empty()) {
        SaldiResult s = TEG_SaldiGiornalieri(posti, DateBasis::Booking, fine, false, passo, prompt, {},
                                             QStringLiteral("Elaborazione Movimenti"), true);
        if (s.count == 0) {
            t.stato = Stato::Interrotta;
            return t;
        }
        rows = std::move(s.rows);
        // The closing row stands on the balance in force only when nothing was booked on it.
        if (!ultimoGiorno) {
            rows.back().dataOperazione.reset();
            rows.back().hasBalance = false;
        }
    }
    passo.compi();
    // The days before the first movement, which stand on no balance.
    const vb::Date primo = rows.empty() ? fine + 1 : rows.front().date;
    GiorniTEG prima;
    for (vb::Date d = dal; d < primo; ++d) {
        GiornoTEG& r = prima.emplace_back();
        r.date = d;
        r[G::XXX_GiornoSeriale] = d.serial();
    }
    rows.insert(rows.begin(), std::make_move_iterator(prima.begin()), std::make_move_iterator(prima.end()));

    // A quarter's first and last day carry the balance in force and the latest day totals,
    // a balance brought to 0 by movements included: the last nonzero one would give the
    // days after a repayment numbers they do not have.
    double saldo = 0, dare = 0, avere = 0, netto = 0;
    const int calendario = static_cast<int>(rows.size());
    int fatti = 0;
    // The pass moves the bar over the calendar rows; it asks for no cancellation.
    progress.progress(0, calendario, QString());
    for (GiornoTEG& row : rows) {
        if (row.hasBalance) {
            saldo = row[G::XXX_VESaldi];
            dare = row[G::XXX_VETotaliD];
            avere = row[G::XXX_VETotaliC];
            netto = row[G::XXX_VETotali];
        }
        if (confineTrimestre(row.date)) {
            setEuro(row, G::XXX_VESaldi, saldo);
            setEuro(row, G::XXX_VETotaliD, dare);
            setEuro(row, G::XXX_VETotaliC, avere);
            setEuro(row, G::XXX_VETotali, netto);
            if (row[G::XXX_Operazioni] == 0) row[G::XXX_Operazioni] = -1;
        }
        progress.progress(++fatti, calendario, QString());
    }
    // Only the first day, the boundaries and the days with a balance or movements stay.
    std::erase_if(rows, [first = rows.front().date](const GiornoTEG& r) {
        return r.date != first && r[G::XXX_VESaldi] == 0 && r[G::XXX_Operazioni] == 0;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i][G::XXX_Giorni] = i + 1 < rows.size() ? rows[i + 1].date - rows[i].date : 0;

    const int n = static_cast<int>(rows.size());
    progress.progress(0, n, QString());
    for (int i = 0; i < n; ++i) {
        GiornoTEG& row = rows[static_cast<size_t>(i)];
        const double s = row[G::XXX_VESaldi];
        const double numeri = std::fabs(s) * row[G::XXX_Giorni];
        if (s > 0) {
            setEuro(row, G::XXX_VENumeriC, numeri);
            t.veNumeriC += row[G::XXX_VENumeriC];
            t.vlNumeriC += row[G::XXX_VLNumeriC];
        } else if (s < 0) {
            setEuro(row, G::XXX_VENumeriD, numeri);
            t.veNumeriD += row[G::XXX_VENumeriD];
            t.vlNumeriD += row[G::XXX_VLNumeriD];
        }
        row[G::XXX_VENumeriS] = t.veNumeriD;
        row[G::XXX_VLNumeriS] = t.vlNumeriD;
        progress.progress(i + 1, n, QString());
        if (progress.cancelled()) {
            progress.finished();
            t.stato = Stato::Interrotta;
            return t;
        }
    }
    progress.finished();
    t.stato = Stato::Completa;
    return t;
}

NumeriTEGT numeriPrima(const GiorniTEG& rows, vb::Date giorno) {
    auto it = std::lower_bound(rows.begin(), rows.end(), giorno,
                               [](const GiornoTEG& r, vb::Date d) { return r.date < d; });
    if (it == rows.begin()) return {};
    const size_t i = static_cast<size_t>(it - rows.begin()) - 1;
    NumeriTEGT n;
    if (i > 0) n = {rows[i - 1][G::XXX_VENumeriS], rows[i - 1][G::XXX_VLNumeriS]};
    const GiornoTEG& r = rows[i];
    if (r[G::XXX_VESaldi] < 0) {
        const double numeri = -r[G::XXX_VESaldi] * (giorno - r.date);
        n.ve += numeri;
        n.vl += currency::EuroInLire(numeri);
    }
    return n;
}

CompetenzeTrimestre TEGT_CompetenzeTrimestre(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al) {
    CompetenzeTrimestre c;
    perData(movimenti, DateBasis::Value, dal, al, [&](const MovimentoTEG& m, size_t i) {
        if (!componente(movimenti, i)) return;
        double* vl = nullptr;
        double* ve = nullptr;
        if (m.tipo == 2 && m.segno == 'D') vl = &c.interessiDL, ve = &c.interessiDE;
        else if (m.tipo == 2) vl = &c.interessiAL, ve = &c.interessiAE;
        else if (m.tipo == 7) vl = &c.cmsL, ve = &c.cmsE;
        else if (m.tipo == 19) vl = &c.speseL, ve = &c.speseE;
        if (!ve) return;
        *vl += m.vl;
        *ve += m.ve;
    });
    return c;
}

void TEGT_TotaliTrimestre(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al, TotaliTipo& dare,
                          TotaliTipo& avere) {
    // A type outside the arrays counts nowhere; stopping at it would leave the quarter's
    // later interest, charges and CMS out of its figures.
    perData(movimenti, DateBasis::Booking, dal, al, [&](const MovimentoTEG& m, size_t i) {
        if (componente(movimenti, i) || m.tipoNull || m.tipo < 0 || m.tipo > 20) return;
        (m.segno == 'D' ? dare : avere)[static_cast<size_t>(m.tipo)] += m.ve;
    });
}

std::vector<TrimestreTEGT> TEGT_Trimestri(vb::Date dal, vb::Date al) {
    std::vector<TrimestreTEGT> out;
    if (al < dal) return out;
    long long id = 1;
    for (int s = engine::Trimestre_Seriale(dal); s <= engine::Trimestre_Seriale(al); ++s) {
        TrimestreTEGT& q = out.emplace_back();
        const int anno = engine::Trimestre_Anno(s), mese = engine::Trimestre_MeseFine(s);
        q.trimestre = QString::number(s - 4 * anno + 1) + u'/' + QString::number(anno);
        q.dataInizioV = vb::Date::fromYmd(anno, engine::Trimestre_MeseInizio(s), 1);
        q.dataFineV = vb::Date::fromYmd(anno, mese, vb::DaysInMonth(anno, mese));
        q.dataInizioC = std::max(q.dataInizioV, dal);
        q.dataFineC = std::min(q.dataFineV, al);
        // The last quarter counts both ends as the others do, because its numbers do too: they
        // run to the end of the period's last day (TEGT_CalcolaTrimestre). Counted one day
        // less, its average overdraft would divide the numbers of n days by n - 1 and come
        // out too high.
        q.giorniC = q.giorniA = q.dataFineC - q.dataInizioC + 1;
        q.giorniV = q.dataFineV - q.dataInizioV + 1;
        q.id = id++;
    }
    return out;
}

std::vector<TrimestreTEGT> TEGT_PreparaTabella(vb::Date dal, vb::Date al, prompt::Prompt& prompt) {
    if (al < dal)
        engine::showStandardError(prompt, vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente")),
                                  QStringLiteral("Preparazione Tabella"));
    return TEGT_Trimestri(dal, al);
}

std::optional<float> mediaTrimestre(const MediaUfficiale& media, vb::Date inizio, vb::Date fine) {
    const auto within = [&](vb::Date d) { return d >= inizio && d <= fine; };
    // The rates are published quarter by quarter: an earlier quarter's rate carried into one
    // with no row of its own would give it a usury threshold never published for it, and a
    // verdict on that threshold.
    if (!media.elenco && std::none_of(media.tabella.rows.begin(), media.tabella.rows.end(),
                                      [&](const engine::RateRow& r) { return within(r.from); }))
        return std::nullopt;
    return mediaInVigore(media, inizio, fine + 1).rate;
}

void TEGT_CalcolaTrimestre(TrimestreTEGT& q, const GiorniTEG& giorni, const MovimentiTEG& movimenti,
                           const MediaUfficiale* media, const OpzioniTEGT& o, ProgressiviTEGT& p) {
    const auto round = [&o](double v) { return vb::Round(v, o.tabRound); };
    const auto cur = [&o](const Coppia& c) { return o.lire ? c.vl : c.ve; };
    const vb::Date inizio = inizioTrimestre(q.dataInizioC);
    q.calcolato = true;

    // The official average and its threshold, over the quarter's days that have a rate
    // (the analysis' own rule): asking the table's first row to be dated by the quarter's
    // start would leave a quarter that begins before it without average and threshold.
    q.pTEGMedioGU.reset();
    q.pTEGMedioGUSU.reset();
    if (media) {
        if (const std::optional<float> m = mediaTrimestre(*media, inizio, q.dataFineC)) {
            q.pTEGMedioGU = *m;
            if (inizio >= kLegge108) q.pTEGMedioGUSU = round(engine::SogliaUsura_Calcola(*m, inizio));
        }
    }

    // Competences, amounts and running totals.
    const CompetenzeTrimestre c = TEGT_CompetenzeTrimestre(movimenti, q.dataInizioV, q.dataFineV);
    TotaliTipo dare{}, avere{};
    TEGT_TotaliTrimestre(movimenti, inizio, q.dataFineC, dare, avere);
    const auto inEuro = [](double ve) { return Coppia{currency::EuroInLire(ve), ve}; };
    const struct {
        Coppia importo;
        Coppia* campo;
        Coppia* totale;
        Coppia* progressivo;
    } componenti[] = {
        {inEuro(c.interessiDE + dare[2]), &q.interessiD, &p.interessiD, &q.interessiDP},
        {inEuro(c.cmsE + dare[7]), &q.cms, &p.cms, &q.cmsP},
        {Coppia{c.speseL, c.speseE}, &q.speseT, &p.speseT, &q.speseTP},
        {inEuro(dare[3]), &q.speseV, &p.speseV, &q.speseVP},
        {inEuro(c.interessiAE + avere[2]), &q.interessiC, &p.interessiC, nullptr},
    };
    for (const auto& k : componenti) {
        *k.campo = k.importo;
        k.totale->vl += k.importo.vl;
        k.totale->ve += k.importo.ve;
        if (k.progressivo) *k.progressivo = *k.totale;
    }

    // Carried progressive values.
    q.pTEGP = p.tTAB;
    q.pTEGInteressiDP = p.tTEG;
    q.pTEGCMSP = p.tTEGCMS;
    q.pTEGSpeseTP = p.tTEGSpeseT;
    q.pTEGSpeseVP = p.tTEGSpeseV;
    q.pTEBP = p.tTEBP;
    q.pTEGNettoP = q.pTEGP - q.pTEGCMSP;
    q.scopertoMedioP = p.scopertoMedioP;

    // Numbers: the quarter's days, its last day included, under the staircase. Read off
    // the rows dated on the quarter's ends, a period ending on a day without movements
    // inside a quarter would give that quarter 0 numbers, one ending on a day with
    // movements would count its balance on to the quarter's end, and the last quarter
    // would lose its last day (the table's last row has 0 days) that its days count.
    const NumeriTEGT primaInizio = numeriPrima(giorni, q.dataInizioC);
    const NumeriTEGT primaFine = numeriPrima(giorni, q.dataFineC + 1);
    q.numeriDV = {primaFine.vl - primaInizio.vl, primaFine.ve - primaInizio.ve};
    q.numeriDC = {primaFine.vl, primaFine.ve};
    {
        auto it = std::upper_bound(giorni.begin(), giorni.end(), q.dataInizioC,
                                   [](vb::Date d, const GiornoTEG& r) { return d < r.date; });
        const double s = it == giorni.begin() ? 0.0 : std::prev(it)->v[G::XXX_VESaldi];
        q.saldo = {currency::EuroInLire(s), s};
    }

    // Average overdraft.
    q.scopertoMedio = {};
    if (q.giorniC > 0) {
        if (o.lire) {
            q.scopertoMedio.vl = round(q.numeriDV.vl / q.giorniC);
            q.scopertoMedio.ve = vb::Round(currency::LireInEuro(q.scopertoMedio.vl), 0);
        } else {
            q.scopertoMedio.ve = round(q.numeriDV.ve / q.giorniC);
            q.scopertoMedio.vl = round(currency::EuroInLire(q.scopertoMedio.ve));
        }
    }
    const double numeriAccordato = q.giorniA > 0 ? std::fabs(round(cur(q.accordato) * q.giorniA)) : 0.0;

    // TEG of each component on the debit numbers.
    const double numeri = cur(q.numeriDV);
    const double numeriP = cur(q.numeriDC);
    if (numeri > 0) {
        q.pTEGInteressiD = round(cur(q.interessiD) * 365 * 100 / numeri);
        q.pTEGCMS = round(cur(q.cms) * 365 * 100 / numeri);
        q.pTEGSpeseT = round(cur(q.speseT) * 365 * 100 / numeri);
        q.pTEGSpeseV = round(cur(q.speseV) * 365 * 100 / numeri);
    }
    // On the credit.
    const struct {
        bool scelto;
        const Coppia* importo;
        double* teg;
    } sulCredito[] = {{o.accCMS, &q.cms, &q.pTEGCMS},
                      {o.accSPT, &q.speseT, &q.pTEGSpeseT},
                      {o.accSPV, &q.speseV, &q.pTEGSpeseV}};
    if (o.accordato) {
        for (const auto& k : sulCredito) {
            *k.teg = 0;
            if (!k.scelto) continue;
            if (o.base == Accordato::Utilizzato) {
                const double utilizzato = q.giorniA > 0 ? numeri / q.giorniA : 0.0;
                // Both currencies take the credit used: the other's column would otherwise
                // show the typed credit beside a TEG not computed on it.
                q.accordato = o.lire ? Coppia{utilizzato, currency::LireInEuro(utilizzato)}
                                     : Coppia{currency::EuroInLire(utilizzato), utilizzato};
                if (utilizzato > 0) *k.teg = round(cur(*k.importo) * 100 / utilizzato);
            } else if (numeriAccordato != 0) {
                *k.teg = round(cur(*k.importo) * 365 * 100 / numeriAccordato);
            }
        }
    }
    q.pTEG = q.pTEGInteressiD + q.pTEGCMS + q.pTEGSpeseT + q.pTEGSpeseV;

    // Progressive figures, always on the debit numbers.
    q.pTEGCMSP = q.pTEGSpeseTP = q.pTEGSpeseVP = 0;
    p.durataTotale += q.giorniC;
    // The other currency follows by conversion: left as carried, it would show the previous
    // quarter's average overdraft as this quarter's.
    if (p.durataTotale > 0) {
        if (o.lire) {
            q.scopertoMedioP.vl = round(numeriP / p.durataTotale);
            q.scopertoMedioP.ve = vb::Round(currency::LireInEuro(q.scopertoMedioP.vl), 0);
        } else {
            q.scopertoMedioP.ve = round(numeriP / p.durataTotale);
            q.scopertoMedioP.vl = round(currency::EuroInLire(q.scopertoMedioP.ve));
        }
    }
    if (numeriP > 0) {
        q.pTEGInteressiDP = round(cur(p.interessiD) * 365 * 100 / numeriP);
        q.pTEGCMSP = round(cur(p.cms) * 365 * 100 / numeriP);
        q.pTEGSpeseTP = round(cur(p.speseT) * 365 * 100 / numeriP);
        q.pTEGSpeseVP = round(cur(p.speseV) * 365 * 100 / numeriP);
        if (o.accordato) {
            if (!o.accCMS) q.pTEGCMSP = 0;
            if (!o.accSPT) q.pTEGSpeseTP = 0;
            if (!o.accSPV) q.pTEGSpeseVP = 0;
        }
    }
    q.pTEGP = q.pTEGInteressiDP + q.pTEGCMSP + q.pTEGSpeseTP + q.pTEGSpeseVP;
    q.pTEGNettoP = q.pTEGP - q.pTEGCMSP;

    // The verdict on the quarter's TEG.
    if (!q.pTEGMedioGUSU || *q.pTEGMedioGUSU <= 0 || q.pTEG <= 0)
        q.soglia = kSogliaNonDeterminata;
    else
        q.soglia = q.pTEG > *q.pTEGMedioGUSU ? kSopraSoglia : kEntroSoglia;

    p.tTAB = q.pTEGP;
    p.tTEG = q.pTEGInteressiDP;
    p.tTEGCMS = q.pTEGCMSP;
    p.tTEGSpeseT = q.pTEGSpeseTP;
    p.tTEGSpeseV = q.pTEGSpeseVP;
    p.scopertoMedioP = q.scopertoMedioP;
}

RisultatoTEGT TEGT_Elabora(const ContestoTEGT& ctx, const MovimentiTEG& movimenti, engine::ProgressSink& progress,
                           prompt::Prompt& prompt) {
    using Stato = RisultatoTEGT::Stato;
    RisultatoTEGT r;
    r.dal = ctx.legge108 ? std::max(ctx.dal, kLegge108) : ctx.dal;
    // A law start after the period's end leaves no quarter and no movement: the run finds
    // nothing to compute (its caller's preparation has already reported the empty table).
    r.trimestri = TEGT_Trimestri(r.dal, ctx.al);
    for (size_t i = 0; i < r.trimestri.size() && i < ctx.accordati.size(); ++i) r.trimestri[i].accordato = ctx.accordati[i];

    const std::optional<double> saldo =
        ctx.legge108 ? std::optional<double>(TEGT_SaldoIniziale(movimenti, ctx.saldoDal, progress)) : std::nullopt;
    progress.log(QStringLiteral("Estrazione Movimenti"));
    const EstrazioneTrimestrale e = TEGT_EstraiPeriodo(movimenti, r.dal, ctx.al, saldo, progress, prompt, ctx.righeLette);
    r.movimenti = e.count;
    r.letti1 = e.letti1;
    r.letti2 = e.letti2;
    if (e.count == 0) {
        r.stato = Stato::Vuoto;
        return r;
    }
    progress.log(QStringLiteral("Elaborazione Movimenti"));
    progress.progress(0, static_cast<int>(e.rows.size()), QString());
    // The table's totals of numbers stay this run's own: put in the interest elaboration's
    // totals, its summaries would show them as the elaboration's figures.
    TabellaGiorniTEGT giorni = TEGT_CalcolaPeriodo(e.rows, r.dal, ctx.al, progress, prompt, ctx.titoloElaborazione);
    r.giorni = std::move(giorni.rows);
    if (giorni.stato != TabellaGiorniTEGT::Stato::Completa) {
        r.stato = giorni.stato == TabellaGiorniTEGT::Stato::Vuota ? Stato::Vuoto : Stato::Interrotto;
        return r;
    }

    progress.log(QStringLiteral("Elaborazione TEG Trimestrale"));
    ProgressiviTEGT p;
    const MediaUfficiale* media = ctx.media ? &*ctx.media : nullptr;
    r.stato = Stato::Completo;
    const int n = static_cast<int>(r.trimestri.size());
    // The bar counts the quarters from 0; the window serves its events after every one, so
    // that a cancel is taken between two quarters.
    progress.progress(0, n, QString());
    for (int i = 0; i < n; ++i) {
        if (progress.cancelled()) {
            r.stato = Stato::Interrotto;
            break;
        }
        TrimestreTEGT& q = r.trimestri[static_cast<size_t>(i)];
        if (ctx.mediaNonLetta) {
            // The quarter's threshold comes first: without it nothing of the quarter is
            // written. The pointer is the arrow while the box shows.
            progress.hourglass(false);
            engine::showStandardError(prompt, *ctx.mediaNonLetta, QStringLiteral("Elaborazione TEG Trimestrale"));
        } else {
            TEGT_CalcolaTrimestre(q, r.giorni, movimenti, media, ctx.opzioni, p);
            if (ctx.trimestreCalcolato) ctx.trimestreCalcolato(static_cast<std::size_t>(i), q);
        }
        progress.progress(i + 1, n, QString());
        progress.yield();
    }
    progress.finished();
    return r;
}

}  // namespace teg
