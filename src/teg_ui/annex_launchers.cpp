#include "teg_ui/annex_launchers.h"

#include "teg_ui/annex_launch.h"
#include "teg_ui/frmVORAnalisiTEG.h"

#include "engine/usury.h"
#include "movements/listing_data.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "teg/analysis.h"

#include <QRadioButton>
#include <QWidget>

#include <cstdlib>

namespace tegui {

namespace {

constexpr int I = 0;   // a template table read from the internal database
constexpr int A = 1;   // from the account database
constexpr int N = -1;  // none

// The launch of an annex as every launcher starts it: the code, the annex title and
// number, the currency given, the annex window's caption, maximised.
shell::DirectLaunch launchOf(const AnnexLaunch& a, const QString& code, std::array<int, 10> sources, bool lire) {
    shell::DirectLaunch d;
    d.codiceReport = code;
    d.codiceInizio = d.codiceFine = QStringLiteral(" ");
    d.values.x = {a.annex.title, a.annex.number, QString()};
    d.values.valutaLire = lire;
    d.tableSource = sources;
    d.windowTitle = a.window ? a.window->windowTitle() : QString();
    // Owned by the annex window, so the preview takes input while that modal window stays open.
    d.parent = a.window;
    d.maximised = true;
    return d;
}

// The currency flag of the header row: -1 for Lire, 0 for Euro.
double currencyFlag(bool lire) { return lire ? -1.0 : 0.0; }

// The account's movement listings over the booking period the analysis window showed when
// the annex window opened, in the run's currency, SAI and COC left out
// (nStampa as movimenti::Tabulato_Controlla takes it: 0 by type, 1 by reason, 2 the
// breakdowns), each read by the declared readers before it prints: a movement they refuse
// (a debit stored "d") would otherwise be listed as a credit.
void movementListing(const AnnexLaunch& a, std::array<int, 10> sources, const QString& operation, int nStampa) {
    const teg::AnalysisResults* r = a.request.results;
    if (!r) return;
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(91, QStringLiteral("Nessun DataBase di conto aperto"));
        // The listings are the ledger's own and print none of the run's figures: the period
        // is the one the pickers show, moved since the run or not.
        const vb::Date dal = a.request.contabileDal, al = a.request.contabileAl;
        movimenti::Tabulato_Controlla(*conto, *support::Ambiente().internalConnection(), nStampa, 0, dal, al,
                                      teg::typeMask({5, 6}));
        if (nStampa == 1) movimenti::CausaliPrint_Scrivi(*conto, movimenti::Causali_Leggi(*conto), 1);
        shell::DirectLaunch d = launchOf(a, a.annex.code, sources, r->opzioni.lire);
        d.dataInizio = dal;
        d.dataFine = al;
        d.values.a[0] = teg::typeMask({5, 6});
        d.errorText = QString::fromLatin1(shell::kErroreLancioRicalcolo);
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::showError(e, operation);
    }
}

// An annex of the analysis as its launcher gives it.
struct AnalysisAnnex {
    QString code;          // in the header row, and the template's name
    bool period = true;    // the analysed period; false: the zero date
    QString a01 = QStringLiteral(" ");
    std::array<double, 5> n{};  // DisponibileN01..N05
    std::array<int, 10> sources{N, N, N, N, N, N, N, N, N, N};
    QHash<QString, report::ColumnFunction> functions = {};
    bool tabulato = false;  // a listing by type of the movements a01 keeps: read by their reader first
    // The period and currency as the analysis window showed them when the annex window
    // opened; false: the run's own, for the annexes whose header carries the run's figures.
    bool asShown = true;
};

void launchAnalysisAnnex(const AnnexLaunch& a, const AnalysisAnnex& x) {
    const teg::AnalysisResults* r = a.request.results;
    if (!r) return;
    try {
        // The rates of 005 and 006 are the run's averages over the period it analysed: with
        // the pickers moved since, their period would head another period's figures, so
        // those two keep the run's period. The others list or total the account's own
        // movements of whatever period the header gives, and take the pickers' period.
        const vb::Date dal = x.asShown ? a.request.contabileDal : r->contesto.tegDal;
        const vb::Date al = x.asShown ? a.request.contabileAl : r->contesto.tegAl;
        if (x.tabulato) {
            const db::ConnectionPtr conto = support::Ambiente().ConnConto();
            if (!conto) throw vb::Error(91, QStringLiteral("Nessun DataBase di conto aperto"));
            movimenti::Tabulato_Controlla(*conto, *support::Ambiente().internalConnection(), 0, 0, dal, al, x.a01);
        }
        shell::DirectLaunch d = launchOf(a, x.code, x.sources, x.asShown ? a.request.lire : r->opzioni.lire);
        if (x.period) {
            d.dataInizio = dal;
            d.dataFine = al;
        }
        d.values.a[0] = x.a01;
        d.functions = x.functions;
        for (std::size_t i = 0; i < x.n.size(); ++i) d.values.n[i] = x.n[i];
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi"),
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nLancio Rapporto %3")
                            .arg(e.number())
                            .arg(e.description(), x.code));
    }
}

}  // namespace

const std::vector<std::pair<const char*, AnnexLauncher>>& annexLaunchers() {
    static const std::vector<std::pair<const char*, AnnexLauncher>> table{
        {"VOR_MOVIMENTI01", Stampa_MovimentiData},
        {"VOR_MOVIMENTI08", Stampa_MovimentiData},
        {"VOR_MOVIMENTI05", Stampa_MovimentiCausale},
        {"VOR_MOVIMENTI03", Stampa_CompetenzeTrimestrali},
        {"VOR_ANALISITEG_001", Stampa_RiproduzioneEC},
        {"VOR_ANALISITEG_002", Stampa_MovimentiCC},
        {"VOR_ANALISITEG_003", Stampa_NumeriBanca},
        {"VOR_ANALISITEG_004", Stampa_RiepilogoCompetenze},
        {"VOR_ANALISITEG_004BIS", Stampa_CompetenzeCollegati},
        {"VOR_ANALISITEG_005", Stampa_TassiMediEC},
        {"VOR_ANALISITEG_006", Stampa_TassiMediGU},
        {"VOR_ANALISITEG_007", Stampa_DeterminazioneTEG},
        {"VOR_ANALISITEG_007TER", Stampa_DeterminazioneTEG},
        {"VOR_ANALISITEG_009", Stampa_NumeriDataContabile},
        {"VOR_ANALISITEG_010", Stampa_MovimentiEsclusi},
        {"VOR_ANALISITEG_007BIS", Stampa_ScomposizioneInteressi},
    };
    return table;
}

void Stampa_MovimentiData(const AnnexLaunch& a) {
    movementListing(a, {I, A, I, I, N, N, N, N, N, N}, QStringLiteral("Avvio Stampa Movimenti per Data"), 0);
}
void Stampa_MovimentiCausale(const AnnexLaunch& a) {
    movementListing(a, {I, A, I, I, A, N, N, N, N, N}, QStringLiteral("Avvio Stampa Movimenti per Causale"), 1);
}
void Stampa_CompetenzeTrimestrali(const AnnexLaunch& a) {
    movementListing(a, {I, A, A, N, N, N, N, N, N, N}, QStringLiteral("Avvio Stampa Competenze Trimestrali"), 2);
}
void Stampa_MovimentiCC(const AnnexLaunch& a) {
    const double valuta = currencyFlag(a.request.lire);
    launchAnalysisAnnex(a, {a.annex.code, true, teg::typeMask({5, 6}), {0, 0, valuta, 0, 0},
                            {I, A, I, I, N, N, N, N, N, N}, {}, true});
}
void Stampa_MovimentiEsclusi(const AnnexLaunch& a) {
    const double valuta = currencyFlag(a.request.lire);
    launchAnalysisAnnex(a, {QStringLiteral("VOR_ANALISITEG_010"), true, teg::typeMask({1, 4, 5, 6}), {0, 0, valuta, 0, 0},
                            {I, A, I, I, N, N, N, N, N, N}, {}, true});
}
void Stampa_RiepilogoCompetenze(const AnnexLaunch& a) {
    const double valuta = currencyFlag(a.request.lire);
    AnalysisAnnex x{QStringLiteral("VOR_ANALISITEG_004"), true, QStringLiteral(" "),
                    {0, 0, valuta, 0, 0}, {I, A, A, N, N, N, N, N, N, N}};
    // A part of a competence movement: given the complex movement's part of that name
    // (looked up), the type, the sign and the amount. A complex movement is split by its
    // parts, the others count whole in their type's part: debit interest and credit
    // interest by the sign, commissions and charges credited with the opposite sign.
    const auto part = [](int tipo, int segno) {
        return [tipo, segno](const std::vector<vb::Variant>& v) {
            if (v.size() < 4 || v[1].isNull()) return vb::Variant::null();
            const long t = long(v[1].toDouble());
            if (t == 8) return vb::Variant(v[0].isNull() ? 0.0 : v[0].toDouble());
            if (t != tipo || v[3].isNull()) return vb::Variant(0.0);
            const bool dare = v[2].toString().compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
            const double importo = v[3].toDouble();
            if (segno > 0) return vb::Variant(dare ? importo : 0.0);
            if (segno < 0) return vb::Variant(dare ? 0.0 : importo);
            return vb::Variant(dare ? importo : -importo);
        };
    };
    x.functions.insert(QStringLiteral("InteressiDebitori"), part(2, 1));
    x.functions.insert(QStringLiteral("InteressiCreditori"), part(2, -1));
    x.functions.insert(QStringLiteral("Commissioni"), part(7, 0));
    x.functions.insert(QStringLiteral("Spese"), part(3, 0));
    launchAnalysisAnnex(a, x);
}
void Stampa_CompetenzeCollegati(const AnnexLaunch& a) {
    const double valuta = currencyFlag(a.request.lire);
    launchAnalysisAnnex(a, {QStringLiteral("VOR_ANALISITEG_004Bis"), true, QStringLiteral(" "),
                            {0, 0, valuta, 0, 0}, {I, A, A, N, N, N, N, N, N, N}});
}
void Stampa_TassiMediEC(const AnnexLaunch& a) {
    const teg::AnalysisResults& r = *a.request.results;
    AnalysisAnnex x{QStringLiteral("VOR_ANALISITEG_005"), true, QStringLiteral(" "),
                    {double(std::labs(r.IDInteressiEC)), r.tMedioEC.value_or(0.0), 0, 0, 0},
                    {I, A, A, N, N, N, N, N, N, N}};
    x.asShown = false;
    launchAnalysisAnnex(a, x);
}
void Stampa_TassiMediGU(const AnnexLaunch& a) {
    const teg::AnalysisResults& r = *a.request.results;
    AnalysisAnnex x{QStringLiteral("VOR_ANALISITEG_006"), true, QStringLiteral(" "),
                    {double(r.IDInteressiGU), r.tMedioGU.value_or(0.0), r.tMedioGUSU.value_or(0.0), 0, 0},
                    {I, I, I, N, N, N, N, N, N, N}};
    x.asShown = false;
    // The usury threshold of a rate at its date.
    x.functions.insert(QStringLiteral("SogliaUsura"), [](const std::vector<vb::Variant>& v) {
        if (v.size() < 2 || v[0].isNull() || v[1].isNull()) return vb::Variant::null();
        return vb::Variant(engine::SogliaUsura_Calcola(v[0].toDouble(), v[1].toDate()));
    });
    launchAnalysisAnnex(a, x);
}

// ---- the annexes of the rows the analysis writes for them (annex_launch.h) ----

namespace {
AnnexPrint printOf(const AnnexLaunch& a) {
    // The analysis window that opened the annex window shows the bar.
    const auto* analisi = qobject_cast<const frmVORAnalisiTEG*>(a.window ? a.window->parentWidget() : nullptr);
    AnnexPrint p{*a.request.results, a.annex.title, a.annex.number, a.window ? a.window->windowTitle() : QString(),
                 a.window, analisi ? analisi->ProgressBar1 : nullptr};
    if (analisi) p.lire = analisi->Option1[0]->isChecked();
    return p;
}
}  // namespace

void Stampa_RiproduzioneEC(const AnnexLaunch& a) {
    if (a.request.results) Stampa_RiproduzioneEC(printOf(a));
}
void Stampa_NumeriBanca(const AnnexLaunch& a) {
    if (a.request.results) Stampa_NumeriBanca(printOf(a));
}
void Stampa_DeterminazioneTEG(const AnnexLaunch& a) {
    if (a.request.results) Stampa_DeterminazioneTEG(printOf(a));
}
void Stampa_ScomposizioneInteressi(const AnnexLaunch& a) {
    if (a.request.results) Stampa_ScomposizioneInteressi(printOf(a));
}
void Stampa_NumeriDataContabile(const AnnexLaunch& a) {
    if (a.request.results) Stampa_NumeriDataContabile(printOf(a));
}

}  // namespace tegui
