/*
 * Gives tests lists of named functions, each of which builds its window when it is called, not
 * when the list is made. A test makes a DialogInputs, hands it to bankSideDialogs and calls open
 * with a parent window for the entries it wants; openers that need common data reach that one
 * object through a captured reference. mortgageSideDialogs takes no inputs: saveOneYearMortgage
 * has to store the matching parameters beforehand, since no opener does it.
 */
#pragma once

// The bank side's dialogs by name, each made as its opener makes it, with empty inputs:
// for the tests that open every window of the program. With them the mortgage side's
// windows that no key opens, over the parameters they are opened with.
//
//   fixture::DialogInputs inputs(f.folder());
//   for (const fixture::WindowOpener& o : fixture::bankSideDialogs(inputs)) o.open(main);

#include "database/frmVORDBFind.h"
#include "database/frmVORDriveDir.h"
#include "database/frmVORMoviDelete.h"
#include "database/frmVORServizi.h"
#include "database/frmVORUpdtMsg.h"
#include "elaboration/frmVORElaborazioneStampa.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "elaboration/frmVORRiepilogo.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTipoMovimento.h"
#include "elaboration/frmVORTotali.h"
#include "engine/movements.h"
#include "engine/results.h"
#include "mortgage/frmZELElaborazioneStampa.h"
#include "mortgage/frmZELInteressi.h"
#include "mortgage/frmZELMain.h"
#include "mortgage/frmZELPianoAmmortamento.h"
#include "mortgage/parameters.h"
#include "movements/frmVORCBX.h"
#include "movements/frmVORMoviStampa.h"
#include "movements/frmVORMoviStampaSel.h"
#include "platform/db.h"
#include "platform/report_preview.h"
#include "platform/workarea.h"
#include "recalculation/frmVORRicalcoloGrafico.h"
#include "recalculation/frmVORRicalcoloPeriodiCap.h"
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/frmVORRicalcoloStampa.h"
#include "recalculation/frmVORRicalcoloTrimestre.h"
#include "refdate/extraction.h"
#include "refdate_ui/frmVORRicalcoloDataDispSet.h"
#include "refdate_ui/frmVORRicalcoloMovi.h"
#include "reports/frmVORAllegatiFormatSet.h"
#include "reports/frmVORTuttiTabulatiSet.h"
#include "shell/frmVORCreaDB.h"
#include "shell/frmVORGraficiSet.h"
#include "shell/frmVORPrint.h"
#include "teg_ui/frmVORAnalisiTEGDebug.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"
#include "teg_ui/frmVORAnalisiTEGGrafico.h"
#include "teg_ui/frmVORAnalisiTEGStampa.h"
#include "teg_ui/frmVORAnalisiTEGTrimestrale.h"
#include "teg_ui/frmVORAnalisiTEGTrimestraleGrafico.h"
#include "teg_ui/frmVORGrigliaNumeri.h"
#include "teg_ui/side_windows.h"
#include "update/frmVORCheckUpdate.h"
#include "update/frmVORMailRead.h"
#include "update/frmVORMailSend.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/install.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace fixture {

// How one window is made and shown under its parent; nullptr when it could not be.
struct WindowOpener {
    // Points at a string literal in the lists below, so nobody frees it and it stays valid after
    // the list is gone.
    const char* name;
    // Each call allocates another window and returns a plain pointer to it. The openers of
    // frmVORRuriridomenti, frmVORRuriridomento and frmZELMain ignore the parent, so deleting that
    // parent does not take those three windows along.
    std::function<QWidget*(QWidget* parent)> open;
};

// The empty inputs the dialogs are made from. The openers refer to it: it outlives them.
struct DialogInputs {
    explicit DialogInputs(const QString& programFolder) : folders{programFolder} {
        // Both date ranges of the request cover the same whole year, 1 January to 31 December
        // 2009. The other fields of the request keep the values it is made with.
        request.contabileDal = request.valutaDal = vb::Date::fromYmd(2009, 1, 1);
        request.contabileAl = request.valutaAl = vb::Date::fromYmd(2009, 12, 31);
    }
    // Makes a separate area on each call, so two windows opened from the list never share one.
    // Being static, it can be called by openers that capture nothing.
    static std::shared_ptr<wa::WorkArea> noMovements() {
        return std::make_shared<wa::WorkArea>(engine::WorkAreaMovimenti());
    }

    engine::EngineResults results;
    tegui::TegSideRequest request;
    updater::Cartelle folders;
    // Answers yes without reading its arguments or writing through the pointer, so nothing the two
    // windows given it pass in can be refused, and the caller's string stays as it was.
    updater::Verifica accept = [](const QString&, const QByteArray&, QString*) { return true; };
};

// Every dialog a window of the bank side opens, by its class name.
inline std::vector<WindowOpener> bankSideDialogs(DialogInputs& in) {
    using In = DialogInputs;
    // The openers marked [&in] keep a reference to the caller's DialogInputs, not a copy: a change
    // made to it after this call is seen by windows opened later, and calling one of them after
    // the object is gone is undefined behaviour. The parameter is a non-const reference, so a
    // temporary cannot be passed by mistake. An opener that needs only an empty movement area goes
    // through the alias In and captures nothing.
    return {
        {"frmVORDBFind", [](QWidget* m) { return new frmVORDBFind(m); }},
        {"frmVORDriveDir", [](QWidget* m) { return new frmVORDriveDir(m); }},
        {"frmVORMoviDelete", [](QWidget* m) { return new frmVORMoviDelete(QStringLiteral("CONTO.MDB"), m); }},
        {"frmVORServizi", [](QWidget* m) { return new frmVORServizi(m); }},
        {"frmVORUpdtMsg", [](QWidget* m) { return new frmVORUpdtMsg(m); }},
        {"frmVORElaborazioneStampa", [](QWidget* m) { return new frmVORElaborazioneStampa(m); }},
        {"frmVORElaborazioniSet", [&in](QWidget* m) { return new frmVORElaborazioniSet(in.results, m); }},
        {"frmVORRiepilogo", [](QWidget* m) { return new frmVORRiepilogo(m); }},
        {"frmVORRiepilogoSel", [](QWidget* m) { return new frmVORRiepilogoSel(m); }},
        {"frmVORTipoMovimento", [](QWidget* m) { return new frmVORTipoMovimento(In::noMovements(), m); }},
        {"frmVORTotali", [](QWidget* m) { return new frmVORTotali(m); }},
        {"frmVORCBX", [](QWidget* m) { return new frmVORCBX(m); }},
        {"frmVORMoviStampa", [](QWidget* m) { return new frmVORMoviStampa(m); }},
        {"frmVORMoviStampaSel", [](QWidget* m) { return new frmVORMoviStampaSel(m); }},
        {"frmVORRicalcoloGrafico", [](QWidget* m) { return new frmVORRicalcoloGrafico(m); }},
        {"frmVORRicalcoloPeriodiCap", [](QWidget* m) { return new frmVORRicalcoloPeriodiCap(m); }},
        {"frmVORRicalcoloSet", [](QWidget* m) { return new frmVORRicalcoloSet(m); }},
        {"frmVORRicalcoloStampa", [](QWidget* m) { return new frmVORRicalcoloStampa(m); }},
        {"frmVORRicalcoloTrimestre", [](QWidget* m) { return new frmVORRicalcoloTrimestre(m); }},
        {"frmVORRicalcoloDataDispSet", [](QWidget* m) { return new frmVORRicalcoloDataDispSet(m); }},
        {"frmVORRicalcoloMovi", [](QWidget* m) {
             // This window gets its area from refdate::movementArea, called with an empty
             // argument, and not from noMovements(), so its columns are the ones that function
             // sets up. A new area is made on each call.
             return new frmVORRicalcoloMovi(std::make_shared<wa::WorkArea>(refdate::movementArea({})), m);
         }},
        {"frmVORAllegatiFormatSet", [](QWidget* m) { return new frmVORAllegatiFormatSet(m); }},
        {"frmVORTuttiTabulatiSet", [](QWidget* m) { return new frmVORTuttiTabulatiSet(m); }},
        {"frmVORCreaDB", [](QWidget* m) { return new frmVORCreaDB(m); }},
        {"frmVORGraficiSet", [](QWidget* m) { return new frmVORGraficiSet(m); }},
        {"frmVORPrint", [](QWidget* m) {
             auto* print = new frmVORPrint(m);
             // Set here, before the pointer is returned, so that whoever shows the window finds
             // the flag already true.
             print->Loaded = true;  // as it stands before its run
             return print;
         }},
        {"frmVORAnalisiTEGDebug", [](QWidget* m) { return new frmVORAnalisiTEGDebug(m); }},
        {"frmVORAnalisiTEGDettagli", [](QWidget* m) { return new frmVORAnalisiTEGDettagli(m); }},
        {"frmVORAnalisiTEGGrafico", [](QWidget* m) { return new frmVORAnalisiTEGGrafico(m); }},
        {"frmVORAnalisiTEGStampa", [&in](QWidget* m) { return new frmVORAnalisiTEGStampa(in.request, m); }},
        {"frmVORAnalisiTEGTrimestrale", [&in](QWidget* m) {
             // The one opener in either list that calls show() itself, so a caller receives this
             // window already shown and cannot set up anything that has to come before the first
             // show.
             auto* w = new frmVORAnalisiTEGTrimestrale(in.request, m);
             w->show();  // as its opener shows it: its frame maximises it
             return w;
         }},
        {"frmVORAnalisiTEGTrimestraleGrafico", [](QWidget* m) { return new frmVORAnalisiTEGTrimestraleGrafico(m); }},
        {"frmVORGrigliaNumeri", [](QWidget* m) { return new frmVORGrigliaNumeri(nullptr, In::noMovements(), 2, m); }},
        {"frmVORCheckUpdate", [](QWidget* m) { return new frmVORCheckUpdate(m); }},
        {"frmVORMailRead", [](QWidget* m) { return new frmVORMailRead(m); }},
        {"frmVORMailSend", [](QWidget* m) { return new frmVORMailSend(m); }},
        {"frmVORRuriridomenti", [&in](QWidget*) { return new frmVORRuriridomenti(in.folders, in.accept); }},
        {"frmVORRuriridomento", [&in](QWidget*) { return new frmVORRuriridomento(in.folders, in.accept); }},
        {"print preview", [](QWidget* m) {
             // The preview is given a default-made document, so it opens without any report having
             // been run.
             return new report::ReportPreview(std::make_shared<report::Document>(), QStringLiteral("Anteprima"), m);
         }},
    };
}

// A mortgage of 2.940,00 at 5% over one year from 1 January 2005, without charges.
inline void saveOneYearMortgage(db::Connection& conn) {
    // Amounts and rates are held as text in the Italian form, with a dot between thousands and a
    // comma before the decimals: "2.940,00" is 2940 and "5,0000" is 5. Nothing reaches the
    // database until saveParameters at the end.
    mortgage::Parameters p;
    p.durata = QStringLiteral("1");
    p.importo = QStringLiteral("2.940,00");
    p.dataAccensione = vb::Date::fromYmd(2005, 1, 1);
    p.dataPrimaScadenza = vb::Date::fromYmd(2005, 1, 31);
    // Both rate fields get the same text, so a reader of either one finds 5.
    p.tasso = p.tassoIniziale = QStringLiteral("5,0000");
    p.rateIniziali = QStringLiteral("0");
    // Each of these fields is set to the text "0", so the stored parameters do not depend on what
    // a new Parameters object holds in them.
    p.speseVisura = p.speseIstruttoria = p.speseIncasso = p.altreSpese = p.speseMora = p.mora = QStringLiteral("0");
    mortgage::saveParameters(conn, p);
}

// The mortgage side's windows made by class, over saveOneYearMortgage's parameters.
inline std::vector<WindowOpener> mortgageSideDialogs() {
    // No opener here captures anything, so the list can be kept and used freely; what the windows
    // depend on is the stored parameters, which must be in place before open is called.
    return {
        {"frmZELMain", [](QWidget*) { return new frmZELMain; }},
        {"frmZELInteressi", [](QWidget* m) { return new frmZELInteressi(m); }},
        {"frmZELElaborazioneStampa", [](QWidget* m) { return new frmZELElaborazioneStampa(m); }},
        {"frmZELPianoAmmortamento", [](QWidget* m) {
             // The same mortgage as in saveOneYearMortgage, as numbers in place of text:
             // "2.940,00" becomes 2940, "5,0000" becomes 5, "1" becomes 1, and the two dates are
             // equal. The values are written out twice, so a change to one place has to be made in
             // the other too. Mesi and Frequenza have no counterpart among the fields set there.
             frmZELCreaDB::PlanInputs in;
             in.Capitale = 2940;
             in.Interesse = 5;
             in.Mesi = 1;
             in.Frequenza = 12;
             in.Durata = 1;
             in.DataAccensione = vb::Date::fromYmd(2005, 1, 1);
             in.DataIScadenza = vb::Date::fromYmd(2005, 1, 31);
             in.Operazione = 1;  // as the parameters open it: the paid count, Salva and Stampa shown
             return new frmZELPianoAmmortamento(in, m);
         }},
    };
}

}  // namespace fixture
