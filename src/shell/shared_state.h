#pragma once

// The program's shared state: one process-wide record that windows and modules read
// and write directly; it starts at its zero values (False, 0, "", no object) and
// nothing in it is saved. Members keep the names every window uses.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QWidget;

namespace support {
class Ambiente;
class Utilita;
class Messaggi;
class Chiavi;
class Registro;
}  // namespace support

namespace engine {
struct EngineResults;
}

namespace modVORMain {

using WindowRef = QPointer<QWidget>;
using TitleTable = std::array<QString, 41>;  // indexes 0 to 40

struct SharedState {
    // ---- installation and start-up ----
    QString sRegKey;  // "SOFTWARE\VOR\STARTUP\" + program folder
    bool bAvvioCompleto = false;
    std::int16_t nFlUpdateDB = 0;
    bool bRurirido = false;
    bool bRicordaDopo = false;
    bool bRicordaProssima = false;
    bool bRitenuteRicreate = false;  // the structure upgrade re-created VOR_Ritenute
    QString helpFile;  // program folder + "/VORHELP.CHM"; no help viewer is shown

    // ---- open account database ----
    QString sCartellaDati;
    QString sNomeDB;
    QString sEstensioneDB;
    QString sIntestazione;
    QString sIndirizzo;
    QString sLocalita;
    QString sCodiceFiscale;
    QString sPartitaIVA;
    QString sNumeroConto;
    QString sAgenzia;
    std::int32_t nMaxGiorni = 0;
    std::int32_t nMovimenti = 0;
    QString sPrimoMovimento;  // dates as text, "dd/mm/yyyy"
    QString sUltimoMovimento;

    // ---- working windows of the main window: open flag and reference ----
    // A False flag means "not open" whatever the reference holds.
    WindowRef mainWindow;  // the bank side's main window, once it exists
    bool bChildAttivo = false;
    bool bMovi = false;
    WindowRef objMovi;
    bool bCausali = false;
    WindowRef objCausali;
    bool bInteressi = false;
    WindowRef objInteressi;
    bool bCms = false;
    WindowRef objCms;
    bool bFidi = false;
    WindowRef objFidi;
    bool bParametri = false;
    WindowRef objParametri;
    bool bElaborazione = false;
    WindowRef objElaborazione;
    bool bAnalisiTEG = false;
    WindowRef objAnalisiTEG;
    bool bRicalcolo = false;
    WindowRef objRicalcolo;
    bool bRicalcoloDataDisp = false;
    WindowRef objRicalcoloDataDisp;
    bool bPreanalisi = false;
    WindowRef objPreanalisi;
    bool bAccordato = false;
    WindowRef objAccordato;
    bool bRicalcolaCMS = false;
    WindowRef objRicalcolaCMS;
    WindowRef objImpostazioni;  // the settings dialog a working window shows
    bool bImpostazioni = false;  // a settings dialog was opened by the reference-date window

    // ---- windows of the mortgage side ----
    bool bMutuoParametri = false;
    bool bPianoManuale = false;
    bool bMora = false;
    bool bPagamenti = false;
    bool bMutuoElaborazione = false;
    // Their open instances (shell/mortgage_windows.h).
    WindowRef objZELCreaDB;
    WindowRef objZELPianoAmmManuale;
    WindowRef objZELMora;
    WindowRef objZELPagamenti;
    WindowRef objZELElaborazione;

    // ---- options of the current interest elaboration ----
    QString sPeriodoDal;
    QString sPeriodoAl;
    std::int32_t nTipoElaborazione = 0;  // 1 by value date, 2 by booking date
    std::int32_t nDivisore = 0;
    QString sTipiMovimento;
    // The settings dialog's last choice: a year divisible by 4 has 366 days. No
    // computation reads it; each reads its account's own EL_ANNOSTANDARD.
    bool bAnnoCivile = false;
    bool bInclSuccessivi = false;
    bool bEsclPrecedenti = false;
    bool bInclPrecedenti = false;
    bool bMaturanoGiornoOperazione = false;
    bool bSoloNumeri = false;
    std::int32_t nTabellaAvere = 0;  // below 1: account table -n; else internal table n
    std::int32_t nTabellaDare = 0;
    QString sTitoloElaborazione;

    // ---- results of the last extraction and computation ----
    // rstMovimenti, rstWorkArea, rstTotaliTipo and the totals, as the window that ran
    // the engine left them; none until a run. The shell only holds them: no run reads
    // another's (see engine/results.h).
    std::shared_ptr<engine::EngineResults> lastResults;

    // ---- report titles ----
    std::int16_t nTitoli = 0;
    TitleTable aTitoliStandard;
    TitleTable aAllegatiStandard;
    TitleTable aTitoli;
    TitleTable aAllegati;
    TitleTable aGruppi;

    // ---- chart settings: every chart window registers its curves here when it loads,
    // draws from them and edits them through frmVORGraficiSet; chart numbers 0-6,
    // curve numbers 0-8 ([chart][curve]) ----
    template <typename T>
    using CurveTable = std::array<std::array<T, 9>, 7>;
    std::array<std::int16_t, 7> aNumeroCurve{};
    std::array<std::int16_t, 7> aTipoGrafico{};  // a chart type code
    CurveTable<QString> aCurveNome;
    CurveTable<QString> aCurveLegenda;
    CurveTable<std::int16_t> aCurveStile{};     // line style option 0-4
    CurveTable<std::int16_t> aCurveSpessore{};  // thickness option 0-4
    CurveTable<std::int32_t> aCurveRosso{};
    CurveTable<std::int32_t> aCurveVerde{};
    CurveTable<std::int32_t> aCurveBlu{};

    // ---- mail request ----
    QStringList aMailAllegati;
    QString sMailIndirizzo;
    QString sMailOggetto;
    QString sMailTesto;

    // ---- support library objects ----
    std::shared_ptr<support::Registro> oRegistro;
    std::shared_ptr<support::Ambiente> oAmbiente;
    std::shared_ptr<support::Messaggi> oMessaggi;
    std::shared_ptr<support::Utilita> oUtilita;
    std::shared_ptr<support::Chiavi> oChiavi;
    std::shared_ptr<support::Ambiente> oAmbienteMutui;
};

// The one shared state of the process.
SharedState& shared();
// Back to the zero values (tests).
void resetShared();

}  // namespace modVORMain
