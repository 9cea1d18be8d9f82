#include "teg_ui/teg_charts.h"

#include "shell/chart_settings.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/utilita.h"
#include "teg/analysis.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace tegchart {
namespace {

const QString kRateLegend = QStringLiteral("##0.000");

bool isLineType(chart::Type t) { return t == chart::Type::Line || t == chart::Type::Line3D; }

// Curve names as the settings table keeps them, with their blanks.
struct Scheda {
    int numero;
    const char* titolo;  // the chart box's entry
    chart::Type tipo;    // default type
    std::vector<const char*> curve;
};

const std::vector<Scheda>& schedeAnalisi() {
    static const std::vector<Scheda> s = {
        {kComposizione, "COMPOSIZIONE DEL TEG ", chart::Type::Bar,
         {"Interessi a Debito ", "CMS ", "Spese Trimestrali ", "Spese Varie ", "TEG Totale "}},
        {kScomposizione, "SCOMPOSIZIONE INTERESSI A DEBITO", chart::Type::Bar,
         {"Interessi Anatocistici ", "Interessi su CMS ", "Interessi su Spese Trimestrali ", "Interessi su Spese Varie ",
          "Interessi per Giorni Valuta ", "Interessi Netti per Data Operazione ", "Interessi Totali "}},
        {kScoperturaMedia, "SCOPERTURA MEDIA", chart::Type::Bar, {"Analisi Banca ", "Analisi TEG ", "Differenza "}},
        {kNumeriTrimestrali, "NUMERI TRIMESTRALI", chart::Type::Line,
         {"An.Banca - Data Valuta", "An.Banca - Data Operazione", "An.TEG - Data Valuta", "An.TEG - Data Operazione"}},
    };
    return s;
}

const std::vector<Scheda>& schedeTrimestrali() {
    static const std::vector<Scheda> s = {
        {kScoperturaTrimestrale, "SCOPERTURA MEDIA", chart::Type::Line,
         {"Scopertura Media Trimestre", "Scopertura Media Progressiva"}},
        {kTEGTrimestrale, "TEG TRIMESTRALE", chart::Type::Line, {"TEG Trimestre", "TEG Netto ", "TEG Soglia Usura"}},
        {kRipartizioneCompetenze, "RIPARTIZIONE COMPETENZE", chart::Type::Line,
         {"Interessi a Debito", "CMS", "Spese Trimestrali", "Spese Varie"}},
    };
    return s;
}

void registra(const std::vector<Scheda>& schede, const chart::Chart& designed) {
    auto& shared = modVORMain::shared();
    for (const Scheda& s : schede) {
        shared.aNumeroCurve[std::size_t(s.numero)] = std::int16_t(s.curve.size());
        shared.aTipoGrafico[std::size_t(s.numero)] = std::int16_t(s.tipo);
        for (int k = 0; k < int(s.curve.size()); ++k) {
            // The pens of the chart as laid out; a series it does not hold yet is solid.
            const chart::PenStyle stile =
                k < designed.seriesCount() ? designed.series(k).penStyle : chart::PenStyle::Solid;
            shell::registerChartCurve(s.numero, k, QString::fromLatin1(s.curve[std::size_t(k)]), stile,
                                      chart::seriesColour(k));
        }
    }
}

QStringList titoli(const std::vector<Scheda>& schede) {
    QStringList t;
    for (const Scheda& s : schede) t << QString::fromLatin1(s.titolo);
    return t;
}

double numero(const QString& text) { return support::Utilita().TestoInDouble(text); }

// A box that reads as 0 takes an automatic limit; an empty box reads as 0.
bool leggeZero(const QString& text) {
    if (text.trimmed().isEmpty()) return true;
    const auto v = vb::ParseNumber(text);
    return v && *v == 0;
}

// What a builder hands the common steps.
struct Disegno {
    chart::DataTable dati;
    QString titolo;
    // The legend of a ticked curve from its legend in the settings table.
    std::function<QString(int curve, const QString& legenda)> legenda;
    bool coloreSempre = true;  // the pen takes the colour under every type, not only lines
    bool spessore = true;      // line types take the curve's width from the settings table
    bool trimestrale = false;  // X title "Trimestri"; write-back only into boxes at 0
    double divisore = 1;
    // A total beside its parts (its curve, its value): a bar of its own, where one fits.
    std::optional<std::pair<int, double>> totale;
};

// The steps every chart shares once its data and texts are made: data, type and
// stacking, title and footnote, grids, legend, value scale, the curves' pens, fills and
// legends, and the automatic limits back into the scale boxes.
void disegna(int g, Disegno d, const ChartOptions& o, ScaleBoxes& scala, const QString& mask, chart::Chart& c) {
    const int curve = d.dati.seriesCount();
    // The total's bar stands beside its parts: left at 0, its legend gave the total's
    // figure over a bar of nothing. A slice or a bar stacked on its own parts would count
    // them twice, so there it stays 0.
    if (d.totale && chart::flatType(o.tipo) != chart::Type::Pie && !o.pila)
        d.dati.setValue(0, d.totale->first, d.totale->second);
    for (int k = 0; k < curve; ++k)
        if (!o.ticked(k))
            for (int r = 0; r < d.dati.rowCount(); ++r) d.dati.setValue(r, k, 0.0);
    // One category of the analysis charts has no label to show; the quarterly charts
    // always name their quarters.
    if (!d.trimestrale && d.dati.rowCount() == 1) d.dati.setLabel(0, QString());
    c.type = o.tipo;
    c.stacking = o.pila;
    c.setData(std::move(d.dati));
    c.title = o.titolo ? d.titolo : QString();
    c.footnote = o.titolo ? o.piede : QString();
    c.axisX.majorGrid = o.grigliaX ? o.stiliX[0] : chart::PenStyle::Null;
    c.axisX.minorGrid = o.grigliaX ? o.stiliX[1] : chart::PenStyle::Null;
    c.axisY.majorGrid = o.grigliaY ? o.stiliY[0] : chart::PenStyle::Null;
    c.axisY.minorGrid = o.grigliaY ? o.stiliY[1] : chart::PenStyle::Null;
    c.showLegend = o.legenda;
    if (d.trimestrale && o.legenda) c.axisX.title = QStringLiteral("Trimestri");
    if (o.automatica)
        c.valueScale.automatic = true;
    else
        c.valueScale = {false, numero(scala.inizio) / d.divisore, numero(scala.fine) / d.divisore};

    const bool linee = isLineType(o.tipo);
    for (int k = 0; k < curve; ++k) {
        chart::Series dalla;
        shell::applyChartCurve(g, k, dalla);
        chart::Series& s = c.series(k);
        s.penStyle = dalla.penStyle;
        if (linee) {
            if (d.spessore) s.penWidth = dalla.penWidth;
            s.penColour = dalla.penColour;
        } else {
            s.fillColour = dalla.penColour;
            if (d.coloreSempre) s.penColour = dalla.penColour;
        }
        s.showLine = o.ticked(k);
        s.legendText = o.ticked(k) ? d.legenda(k, dalla.legendText) : QString();
    }

    if (c.valueScale.automatic) {
        const chart::ScaleLimits l = c.limits();
        const double min = l.minimum * d.divisore, max = l.maximum * d.divisore;
        // Every chart reads its boxes with the user's formatting: read as a plain number,
        // a typed start of "0,5" would be taken for 0 and overwritten.
        if (!d.trimestrale || leggeZero(scala.inizio)) scala.setInizio(vb::Format(min, mask));
        if (!d.trimestrale || leggeZero(scala.fine)) scala.setFine(vb::Format(max, mask));
    }
}

// ---- analysis charts ----

QString legendaTasso(double value, const QString& legenda) {
    return vb::Format(value, kRateLegend) + QStringLiteral(" % ") + legenda;
}

chart::DataTable rigaUnica(std::initializer_list<double> values) {
    chart::DataTable t(1, int(values.size()));
    int k = 0;
    for (double v : values) t.setValue(0, k++, v);
    return t;
}

void scalaPredefinita(ScaleBoxes& scala, double inizio, double fine, const QString& mask) {
    if (scala.modificata) return;
    scala.setInizio(vb::Format(inizio, mask));
    scala.setFine(vb::Format(fine, mask));
}

void composizione(const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala, QString& mask,
                  chart::Chart& c) {
    mask = support::Ambiente().FormatoTassi();
    scalaPredefinita(scala, 0, 100, mask);
    Disegno d;
    d.dati = rigaUnica({in.pTEGInteressi, in.pTEGCMS, in.pTEGSpeseTrimestrali, in.pTEGSpeseVarie, 0});
    d.titolo = QStringLiteral(" *** Composizione del TEG ***");
    d.totale = std::pair{4, in.pTEGTotale};
    const std::array<double, 5> valori{in.pTEGInteressi, in.pTEGCMS, in.pTEGSpeseTrimestrali, in.pTEGSpeseVarie,
                                       in.pTEGTotale};
    d.legenda = [valori](int k, const QString& legenda) { return legendaTasso(valori[std::size_t(k)], legenda); };
    // Its own title, none: the overdraft chart's currency sign would label the rates.
    c.axisY.title.clear();
    disegna(kComposizione, std::move(d), o, scala, mask, c);
}

void scomposizione(const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala, QString& mask,
                   chart::Chart& c) {
    mask = support::Ambiente().FormatoTassi();
    scalaPredefinita(scala, 0, 100, mask);
    // The total of all six parts, ticked or not, summed as single precision numbers.
    float totale = 0;
    for (double p : in.pInt) totale += float(p);
    Disegno d;
    d.dati = rigaUnica({in.pInt[0], in.pInt[1], in.pInt[2], in.pInt[3], in.pInt[4], in.pInt[5], 0});
    d.titolo = QStringLiteral(" **** Scomposizione Interessi a Debito ***");
    d.coloreSempre = false;
    d.totale = std::pair{6, double(totale)};
    d.legenda = [valori = in.pInt, totale](int k, const QString& legenda) {
        return legendaTasso(k == 6 ? double(totale) : valori[std::size_t(k)], legenda);
    };
    // Its own title, none: the overdraft chart's currency sign would label the rates.
    c.axisY.title.clear();
    disegna(kScomposizione, std::move(d), o, scala, mask, c);
}

void scoperturaMedia(const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala, QString& mask,
                     chart::Chart& c) {
    const support::Ambiente env;
    mask = in.bValuta ? env.FormatoLire() : env.FormatoEuro();
    const QString valuta = in.bValuta ? QStringLiteral("£") : QStringLiteral("€");
    c.axisY.title = valuta;
    scalaPredefinita(scala, 0, std::max(in.pImportoMedioDebitoBV, in.pImportoMedioDebitoTV), mask);
    Disegno d;
    // The difference is taken before the curves are filtered, in double precision: in single
    // precision a Lire average like 50.123.457 comes out as 50.123.456.
    const double valori[3] = {in.pImportoMedioDebitoBV, in.pImportoMedioDebitoTC,
                              in.pImportoMedioDebitoBV - in.pImportoMedioDebitoTC};
    d.dati = rigaUnica({valori[0], valori[1], valori[2]});
    d.titolo = QStringLiteral(" *** Scopertura Media ***");
    d.legenda = [mask, valuta, v = std::array<double, 3>{valori[0], valori[1], valori[2]}](int k, const QString& legenda) {
        return vb::Format(v[std::size_t(k)], mask) + QStringLiteral(" ") + valuta + QStringLiteral(" ") + legenda;
    };
    disegna(kScoperturaMedia, std::move(d), o, scala, mask, c);
}

void numeriTrimestrali(const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala, QString& mask,
                       chart::Chart& c) {
    const support::Ambiente env;
    mask = in.bValuta ? env.FormatoLire() : env.FormatoEuro();
    if (!in.rstNumeriTrimestrali || in.rstNumeriTrimestrali->recordCount() == 0)
        throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun trimestre da visualizzare"));
    const wa::WorkArea& rows = *in.rstNumeriTrimestrali;
    const QString parte = in.bValuta ? QStringLiteral("VL") : QStringLiteral("VE");
    const double divisore = in.bValuta ? 1000000 : 1000;
    const char* const passaggi[4] = {"ABDV", "ABDC", "ATDV", "ATDC"};
    int campi[4];
    for (int k = 0; k < 4; ++k)
        campi[k] = rows.field(QStringLiteral("XXX_") + parte + QStringLiteral("NumeriD") + QLatin1String(passaggi[k]));
    const int trimestre = rows.field(QStringLiteral("XXX_Trimestre"));
    const int n = rows.recordCount();
    Disegno d;
    d.dati = chart::DataTable(n, 4);
    // Each quarter draws the running totals of its pass up to it.
    double totali[4] = {}, massimo = 0;
    for (int r = 0; r < n; ++r) {
        const wa::RowRef row = rows.rowAt(r);
        d.dati.setLabel(r, row.getText(trimestre));
        for (int k = 0; k < 4; ++k) {
            totali[k] += row.getDouble(campi[k]) / divisore;
            d.dati.setValue(r, k, totali[k]);
            massimo = std::max(massimo, totali[k]);
        }
    }
    scalaPredefinita(scala, 0, massimo, mask);
    d.titolo = QStringLiteral(" **** Numeri Trimestrali ***");
    d.coloreSempre = false;
    d.spessore = false;  // its lines keep the width an earlier drawing gave them
    d.legenda = [](int, const QString& legenda) { return legenda; };
    // Its own title, none: the overdraft chart's currency sign would label numbers in thousands.
    c.axisY.title.clear();
    disegna(kNumeriTrimestrali, std::move(d), o, scala, mask, c);
}

// ---- quarterly charts ----

const teg::TrimestreTEGT* trova(const std::vector<const teg::TrimestreTEGT*>& righe, long long id) {
    for (const teg::TrimestreTEGT* q : righe)
        if (q->id == id) return q;
    return nullptr;
}

double importo(const teg::Coppia& c, bool lire) { return lire ? c.vl : c.ve; }

}  // namespace

// Every input from the run, whichever window opens the charts: an opener setting only
// what its own screen shows would draw zeros for figures the analysis has.
TegChartInputs chartInputs(const teg::AnalysisResults& r, bool bGrafico, bool lire) {
    // Both openers hand every figure of the run: left at 0 for the opener that does not
    // set them, the average overdraft (from the analysis window) or the TEG's parts (from
    // the numbers detail) would be charted as 0 for an account the run found overdrawn.
    TegChartInputs in;
    // A rate as its box shows it, read back in single precision; the amounts stay doubles.
    const QString& tab = r.opzioni.TABFormat;
    const auto tasso = [&tab](double v) { return vb::Single(vb::ParseNumber(vb::Format(v, tab)).value_or(v)); };
    const teg::Tassi& t = r.tassi;
    in.pTEGTotale = tasso(t.tTEGTotale);
    in.pTEGInteressi = tasso(t.tTEG);
    in.pTEGCMS = tasso(t.tTEGCMS);
    in.pTEGSpeseTrimestrali = tasso(t.tTEGSpeseTrimestrali);
    in.pTEGSpeseVarie = tasso(t.tTEGSpeseVarie);
    const teg::Decomposition& d = r.scomposizione;
    in.pInt = {tasso(d.TEGQuotaAnatocistici),     tasso(d.TEGQuotaCMS),          tasso(d.TEGQuotaSpeseTrimestrali),
               tasso(d.TEGQuotaSpeseVarie),       tasso(d.TEGQuotaGiorniValuta), tasso(d.TEGQuotaDataOperazione)};
    const auto cur = [lire](double l, double e) { return lire ? l : e; };
    in.nInt = {cur(d.QuotaAnatocisticiL, d.QuotaAnatocisticiE),
               cur(d.QuotaCMSL, d.QuotaCMSE),
               cur(d.QuotaSpeseTrimestraliL, d.QuotaSpeseTrimestraliE),
               cur(d.QuotaSpeseVarieL, d.QuotaSpeseVarieE),
               cur(d.QuotaGiorniValutaL, d.QuotaGiorniValutaE),
               cur(d.QuotaDataOperazioneL, d.QuotaDataOperazioneE)};
    const tegui::ImportiMedi medi = tegui::importiMediDebito(r, lire);
    in.pImportoMedioDebitoBV = medi.BV;
    in.pImportoMedioDebitoTV = medi.TV;
    in.pImportoMedioDebitoBC = medi.BC;
    in.pImportoMedioDebitoTC = medi.TC;
    in.rstNumeriTrimestrali = std::make_shared<const wa::WorkArea>(teg::WorkAreaTrimestri(r.contesto.trimestri));
    in.bValuta = lire;
    in.bGrafico = bGrafico;
    return in;
}

void ParametriGrafici_Prepara(const chart::Chart& designed) { registra(schedeAnalisi(), designed); }
QStringList titoliGrafici() { return titoli(schedeAnalisi()); }
void ParametriGraficiTrimestrali_Prepara(const chart::Chart& designed) { registra(schedeTrimestrali(), designed); }
QStringList titoliGraficiTrimestrali() { return titoli(schedeTrimestrali()); }

QString operazione(int g) {
    return g == kNumeriTrimestrali ? QStringLiteral("Preparazione Grafico 'Numeri Trimestrali'")
                                   : QStringLiteral("Preparazione Grafico 'Analisi Costo'");
}

void Grafico_Disegna(int g, const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala,
                     QString& sFormatoScala, chart::Chart& c) {
    switch (g) {
    case kComposizione: composizione(in, o, scala, sFormatoScala, c); break;
    case kScomposizione: scomposizione(in, o, scala, sFormatoScala, c); break;
    case kScoperturaMedia: scoperturaMedia(in, o, scala, sFormatoScala, c); break;
    case kNumeriTrimestrali: numeriTrimestrali(in, o, scala, sFormatoScala, c); break;
    default: break;
    }
}

QString operazioneTrimestrale(int g) {
    switch (g) {
    case kScoperturaTrimestrale: return QStringLiteral("Preparazione Grafico 'Scopertura Media'");
    case kTEGTrimestrale: return QStringLiteral("Preparazione Grafico 'TEG Trimestre'");
    default: return QStringLiteral("Preparazione Grafico 'Ripartizione Competenza'");
    }
}

bool GraficoTrimestrale_Disegna(int g, const std::vector<teg::TrimestreTEGT>& righe, bool lire,
                                const Intervallo& range, const ChartOptions& o, ScaleBoxes& scala,
                                QString& sFormatoScala, chart::Chart& c, const std::function<void(int, int)>& passo) {
    if (g < kScoperturaTrimestrale || g > kRipartizioneCompetenze) return false;
    const support::Ambiente env;
    const bool teg = g == kTEGTrimestrale;
    const double divisore = teg ? 1 : lire ? 1000000 : 1000;
    // The rates' mask is set even when the boxes were edited: the mask of the chart shown
    // before would write a rate into them as an amount (rounded to whole Lire).
    sFormatoScala = teg ? env.FormatoTassi() : lire ? env.FormatoLire() : env.FormatoEuro();
    const QString& mask = sFormatoScala;

    std::vector<const teg::TrimestreTEGT*> ordinate;
    for (const teg::TrimestreTEGT& q : righe) ordinate.push_back(&q);
    std::stable_sort(ordinate.begin(), ordinate.end(), [](auto* a, auto* b) { return a->id < b->id; });

    // Default bounds: from every quarter of the analysis, in full amounts.
    if (!scala.modificata) {
        if (teg) {
            scala.setInizio(vb::Format(scala.inizio.trimmed().isEmpty() ? 0 : numero(scala.inizio), mask));
            scala.setFine(vb::Format(scala.fine.trimmed().isEmpty() ? 100 : numero(scala.fine), mask));
        } else if (!ordinate.empty()) {
            double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
            for (const teg::TrimestreTEGT* q : ordinate) {
                const double v = importo(g == kScoperturaTrimestrale ? q->scopertoMedio : q->interessiD, lire);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            scala.setInizio(vb::Format(lo, mask));
            scala.setFine(vb::Format(hi, mask));
        }
    }
    // The unit of the values goes with the legend.
    c.axisY.title = !o.legenda ? QString()
                    : teg      ? QStringLiteral("%")
                    : lire     ? QStringLiteral("£ * 1000000")
                               : QStringLiteral("€ * 1000");

    const teg::TrimestreTEGT* fine = trova(ordinate, range.a);
    const teg::TrimestreTEGT* inizio = trova(ordinate, range.da);
    if (!fine || !inizio) return false;
    if (range.a < range.da)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Il trimestre Finale deve essere successivo a quello Iniziale"));

    const int colonne = g == kScoperturaTrimestrale ? 2 : g == kTEGTrimestrale ? 3 : 4;
    std::vector<const teg::TrimestreTEGT*> scelte;
    for (const teg::TrimestreTEGT* q : ordinate)
        if (q->id >= range.da && q->id <= range.a) scelte.push_back(q);
    Disegno d;
    d.dati = chart::DataTable(int(scelte.size()), colonne);
    if (passo) passo(0, int(scelte.size()));
    for (int r = 0; r < int(scelte.size()); ++r) {
        const teg::TrimestreTEGT& q = *scelte[std::size_t(r)];
        d.dati.setLabel(r, q.trimestre);
        std::vector<std::optional<double>> v;
        switch (g) {
        case kScoperturaTrimestrale:
            v = {importo(q.scopertoMedio, lire) / divisore, importo(q.scopertoMedioP, lire) / divisore};
            break;
        case kTEGTrimestrale:
            // A quarter without the official average has no threshold to draw: a threshold
            // of 0 would show every TEG of the quarter as usurious.
            v = {q.pTEG, q.pTEG - q.pTEGCMS, q.pTEGMedioGUSU};
            break;
        default:
            v = {importo(q.interessiD, lire) / divisore, importo(q.cms, lire) / divisore,
                 importo(q.speseT, lire) / divisore, importo(q.speseV, lire) / divisore};
            break;
        }
        for (int k = 0; k < colonne; ++k) d.dati.setValue(r, k, v[std::size_t(k)]);
        if (passo) passo(r + 1, int(scelte.size()));
    }
    const QString periodo = range.testoDa.trimmed() + QStringLiteral("-") + range.testoA.trimmed() + QStringLiteral(" ***");
    d.titolo = g == kScoperturaTrimestrale ? QStringLiteral(" *** Scopertura Media Trimestrale - Periodo ") + periodo
               : teg                       ? QStringLiteral("*** TEG Trimestrale - Periodo ") + periodo
                                           : QStringLiteral(" *** Interessi Trimestrali - Periodo ") + periodo;
    d.legenda = [](int, const QString& legenda) { return legenda; };
    d.trimestrale = true;
    d.coloreSempre = false;
    d.divisore = divisore;
    const int righe = d.dati.rowCount();
    disegna(g, std::move(d), o, scala, mask, c);
    if (teg && passo) passo(righe, righe);  // the TEG chart lets the window catch up once more, at its end
    return true;
}

}  // namespace tegchart
