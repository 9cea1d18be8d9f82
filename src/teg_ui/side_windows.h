#pragma once

// The windows of later subsystems that the TEG analysis window opens: the annex prints,
// the quarterly TEG and the charts. Each is a service provided from the wiring; while a
// service is not provided its button stays disabled.

#include "platform/vb.h"
#include "platform/workarea.h"
#include "shell/service.h"
#include "teg/analysis.h"
#include "teg/quarterly.h"

#include <QString>

#include <vector>

class QWidget;

namespace tegui {

// What the analysis window hands to a side window: its last results and its settings.
struct TegSideRequest {
    const teg::AnalysisResults* results = nullptr;  // null before the first run
    bool lire = false;                              // the window's currency
    vb::Date valutaDal, valutaAl, contabileDal, contabileAl;
    long durataC = 0, registrazioniC = 0;             // "Giorni" and "Movimenti" of the booking period
    std::optional<long> idInteressiGU, idInteressiEC;  // the debit table's id positive
    QString TABFormat, VALFormat;
    int TABRound = 7;
    bool accordato = false, accCMS = false, accSPT = false, accSPV = false;  // ticked and shown
    bool scomposizione = false;                                              // Check1
    // The boxes of the TEG and of the decomposition rows as shown (charts).
    double tegTotale = 0, tegInteressi = 0, tegCMS = 0, tegSpeseTrimestrali = 0, tegSpeseVarie = 0;
    double interessi[7] = {}, tab[7] = {};
    bool bGrafico = false;  // the chart window opens on the average overdraft (numbers detail)
};

inline shell::Service<void(QWidget*, const TegSideRequest&)> frmVORAnalisiTEGStampa;
inline shell::Service<void(QWidget*, const TegSideRequest&)> frmVORAnalisiTEGTrimestrale;
inline shell::Service<void(QWidget*, const TegSideRequest&)> frmVORAnalisiTEGGrafico;

// What the quarterly TEG window hands to its chart window: a copy of its quarter rows
// and its currency.
struct TegQuarterChartRequest {
    std::vector<teg::TrimestreTEGT> trimestri;
    bool lire = false;
};

inline shell::Service<void(QWidget*, const TegQuarterChartRequest&)> frmVORAnalisiTEGTrimestraleGrafico;

// The granted-credit window, a new one each time, in the currency given (Lire when true).
inline shell::Service<void(QWidget*, bool)> frmVORAccordatoTrimestre;

}  // namespace tegui
