#pragma once

// The charts of a TEG analysis (composition of the TEG, breakdown of the debit
// interest, average overdraft, quarterly numbers) and of a quarterly TEG analysis
// (average overdraft, TEG against the usury threshold, competences per quarter), as
// headless builders: the figures and the window's choices in, the chart model and the
// scale boxes out. The windows only read their controls into these structs and show
// what comes back; a builder that cannot draw raises vb::Error.

#include "platform/chart.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "teg/quarterly.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace teg {
struct AnalysisResults;
}

namespace tegchart {

// Rows of the chart settings table of the two windows, and their curve counts.
inline constexpr int kComposizione = 1, kScomposizione = 2, kScoperturaMedia = 3, kNumeriTrimestrali = 4;
inline constexpr int kScoperturaTrimestrale = 1, kTEGTrimestrale = 2, kRipartizioneCompetenze = 3;

// The scale boxes: every write marks them as edited, as a change typed by the user does.
struct ScaleBoxes {
    QString inizio, fine;
    bool modificata = false;  // bScalaModificata

    void setInizio(const QString& text) {
        inizio = text;
        modificata = true;
    }
    void setFine(const QString& text) {
        fine = text;
        modificata = true;
    }
};

// The window's choices at a drawing.
struct ChartOptions {
    chart::Type tipo = chart::Type::Bar;
    bool pila = false;  // "Serie in Pila"
    bool legenda = true, titolo = true, grigliaX = true, grigliaY = true, automatica = true;
    std::vector<bool> curve;  // ticked curves by position; a curve beyond the list counts as ticked
    QString piede;            // the footnote: holder, bank, " C/C ", account
    std::array<chart::PenStyle, 2> stiliX{chart::PenStyle::Solid, chart::PenStyle::Null};  // major, minor as designed
    std::array<chart::PenStyle, 2> stiliY{chart::PenStyle::Solid, chart::PenStyle::Null};

    bool ticked(int curve) const { return curve >= int(this->curve.size()) || this->curve[std::size_t(curve)]; }
};

// ---- the analysis chart ----

// The figures the analysis chart draws; amounts and rates in the run's currency.
struct TegChartInputs {
    double pTEGTotale = 0, pTEGInteressi = 0, pTEGCMS = 0, pTEGSpeseTrimestrali = 0, pTEGSpeseVarie = 0;
    // Breakdown of the debit interest: compound interest, on CMS, on quarterly charges, on
    // other charges, for value days, net by operation date; rates and amounts.
    std::array<double, 6> pInt{}, nInt{};
    // Amounts in double precision: single precision keeps 24 bits, so an average of
    // 50.123.457 Lire would be drawn and written in the legend as 50.123.456.
    double pImportoMedioDebitoBV = 0, pImportoMedioDebitoTV = 0, pImportoMedioDebitoBC = 0, pImportoMedioDebitoTC = 0;
    std::shared_ptr<const wa::WorkArea> rstNumeriTrimestrali;  // the quarters' numbers of the four passes
    bool bValuta = false;   // Lire
    bool bGrafico = false;  // open on the average overdraft
};

// Every input from a finished analysis, amounts and quarter numbers in the currency the
// opener gives (Lire when lire). Rates pass through the run's rate mask, as its boxes
// show them.
TegChartInputs chartInputs(const teg::AnalysisResults& results, bool bGrafico, bool lire);

// The analysis chart's entries of the settings table: charts 1-4, their names, legends,
// default types, and the curves' styles (from the series of the chart shown) and colours.
void ParametriGrafici_Prepara(const chart::Chart& designed);
// The texts of the chart box, in chart order.
QStringList titoliGrafici();

// Draws chart g (1-4) into c; sFormatoScala gets the chart's mask. Raises vb::Error (no
// quarter rows for chart 4, a scale box that is not a number under a manual scale).
void Grafico_Disegna(int g, const TegChartInputs& in, const ChartOptions& o, ScaleBoxes& scala,
                     QString& sFormatoScala, chart::Chart& c);
// The operation named in the error box of chart g.
QString operazione(int g);

// ---- the quarterly chart ----

// The range of quarters charted: ids of the first and last, and their labels.
struct Intervallo {
    long long da = 0, a = 0;
    QString testoDa, testoA;
};

void ParametriGraficiTrimestrali_Prepara(const chart::Chart& designed);
QStringList titoliGraficiTrimestrali();

// Draws quarterly chart g (1-3) over the range into c. A quarter of the range not among
// the rows draws nothing and returns false; an end before the start raises vb::Error.
// passo(done, total) follows the quarters of the range.
bool GraficoTrimestrale_Disegna(int g, const std::vector<teg::TrimestreTEGT>& righe, bool lire,
                                const Intervallo& range, const ChartOptions& o, ScaleBoxes& scala,
                                QString& sFormatoScala, chart::Chart& c,
                                const std::function<void(int, int)>& passo = {});
QString operazioneTrimestrale(int g);

}  // namespace tegchart
