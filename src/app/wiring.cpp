/*
 * Joins the subsystems at run time. Window factories go into the shell's registry under a key, and
 * functions go into slots through provide, so the code that owns a slot can call it without naming
 * the class or module behind it. Registering only hands over callables: a window is made when its
 * factory or slot is used, not here. All of this must therefore be in place before the shell first
 * asks for a key or calls a service.
 */
#include "app/wiring.h"

#include "database/db_upgrade.h"
#include "database/frmVORDB.h"
#include "database/frmVORDBCompatta.h"
#include "database/frmVORDBFind.h"
#include "database/frmVORDBJoin.h"
#include "database/frmVORDBRiepilogo.h"
#include "database/frmVORMoviClear.h"
#include "database/frmVORDriveDir.h"
#include "database/frmVORServizi.h"
#include "elaboration/frmVORElaborazione.h"
#include "engine/unvalued_dates.h"
#include "elaboration/riepiloghi.h"
#include "mortgage/frmZELMain.h"
#include "mortgage/frmZELCalcolaTasso.h"
#include "mortgage/frmZELCreaDB.h"
#include "mortgage/frmZELPianoAmmortamento.h"
#include "mortgage/frmZELElaborazione.h"
#include "mortgage/frmZELMora.h"
#include "mortgage/frmZELPagamenti.h"
#include "mortgage/frmZELPianoAmmManuale.h"
#include "mortgage/frmZELRicalcoloPiano.h"
#include "movements/frmVORMovi.h"
#include "movements/frmVORMoviSaldi.h"
#include "movements/frmVORPreanalisi.h"
#include "recalculation/frmVORRicalcolo.h"
#include "reference/frmVORCausali.h"
#include "refdate_ui/frmVORRicalcoloDataDisp.h"
#include "reference/frmVORCms.h"
#include "reference/frmVORFidi.h"
#include "reference/frmVORInteressi.h"
#include "reference/frmVORParametri.h"
#include "reference/standard_data.h"
#include "reports/annex_registration.h"
#include "reports/frmVORAllegatiSet.h"
#include "reports/frmVORIntestazioneStudio.h"
#include "reports/frmVORTuttiTabulatiSet.h"
#include "shell/frmVORMain.h"
#include "shell/services.h"
#include "shell/window_registry.h"
#include "shell/mortgage_windows.h"
#include "statementcheck_ui/frmVORMoviControlloEC.h"
#include "teg_ui/frmVORAnalisiTEG.h"
#include "teg_ui/frmVORAnalisiTEGStampa.h"
#include "teg_ui/frmVORAnalisiTEGTrimestrale.h"
#include "teg_ui/frmVORAnalisiTEGGrafico.h"
#include "teg_ui/frmVORAnalisiTEGTrimestraleGrafico.h"
#include "update/nubex.h"
#include "overdraft_ui/frmVORAccordatoTrimestre.h"
#include "overdraft_ui/frmVORRicalcolaCMS.h"
#include "update/update_check.h"
#include "update/frmVORMail.h"
#include "update/frmVORMailSend.h"

namespace app {

// The lambdas registered here capture nothing, so they stay valid after this function returns and
// can run any number of times. A factory keeps no pointer to the window it makes: deleting it
// falls to the parent or to the caller.
void wireSubsystems() {
    namespace services = shell::services;

    // The runs learn from the loaded data file which dates of a standard series lack a value.
    engine::installaLettoreElenchi(modVORTabelle::elencoSerie);

    // The working windows of the main window, one line each.
    shell::registerWindow(shell::windowKey::CAUSALI, [](QWidget* parent) { return new frmVORCausali(parent); });
    shell::registerWindow(shell::windowKey::INTERESSI, [](QWidget* parent) { return new frmVORInteressi(parent); });
    shell::registerWindow(shell::windowKey::MOVI_CONTO, [](QWidget* parent) { return new frmVORMovi(parent); });
    shell::registerWindow(shell::windowKey::MOVI_CONTROLLOEC,
                          [](QWidget* parent) { return new frmVORMoviControlloEC(parent); });
    shell::registerWindow(shell::windowKey::MOVI_SALDI, [](QWidget* parent) { return new frmVORMoviSaldi(parent); });
    shell::registerWindow(shell::windowKey::MOVI_PREAN, [](QWidget* parent) { return new frmVORPreanalisi(parent); });
    shell::registerWindow(shell::windowKey::FIDI, [](QWidget* parent) { return new frmVORFidi(parent); });
    shell::registerWindow(shell::windowKey::PARAMETRI, [](QWidget* parent) { return new frmVORParametri(parent); });
    shell::registerWindow(shell::windowKey::CMS, [](QWidget* parent) { return new frmVORCms(parent); });
    // Key and class names do not always match: COMPUTEDC builds the TEG analysis, while COMPUTE,
    // further down, builds frmVORElaborazione.
    shell::registerWindow(shell::windowKey::COMPUTEDC, [](QWidget* parent) { return new frmVORAnalisiTEG(parent); });
    shell::registerWindow(shell::windowKey::DBRIEPILOGO, [](QWidget* parent) { return new frmVORDBRiepilogo(parent); });
    shell::registerWindow(shell::windowKey::CHECKDB, [](QWidget* parent) { return new frmVORDB(parent); });
    shell::registerWindow(shell::windowKey::COMPATTA, [](QWidget* parent) { return new frmVORDBCompatta(parent); });
    shell::registerWindow(shell::windowKey::JOIN, [](QWidget* parent) { return new frmVORDBJoin(parent); });
    shell::registerWindow(shell::windowKey::MAIL, [](QWidget* parent) { return new frmVORMail(parent); });
    shell::registerWindow(shell::windowKey::MOVICLEAR, [](QWidget* parent) { return new frmVORMoviClear(parent); });
    shell::registerWindow(shell::windowKey::COMPUTE, [](QWidget* parent) { return new frmVORElaborazione(parent); });
    shell::registerWindow(shell::windowKey::MNU_RICALCOLO, [](QWidget* parent) { return new frmVORRicalcolo(parent); });
    shell::registerWindow(shell::windowKey::MNU_RICALCOLODATA,
                          [](QWidget* parent) { return new frmVORRicalcoloDataDisp(parent); });
    shell::registerWindow(shell::windowKey::ACCORDATO, [](QWidget* parent) { return new frmVORAccordatoTrimestre(parent); });
    // The qualified name is the slot, the unqualified one the window class registered just above.
    // The slot's callers also pass a parent, which is dropped here because apriInValuta takes only
    // the currency flag.
    tegui::frmVORAccordatoTrimestre.provide([](QWidget*, bool lire) { frmVORAccordatoTrimestre::apriInValuta(lire); });
    // Easily confused with CMS: that key builds frmVORCms, this one frmVORRicalcolaCMS.
    shell::registerWindow(shell::windowKey::RMS, [](QWidget* parent) { return new frmVORRicalcolaCMS(parent); });
    // The elaboration's rows carry no credit line.
    elaborazione::riepiloghi.provide(
        [](QWidget* parent, std::shared_ptr<const engine::EngineResults> results, int divisore, int tipo,
           bool annoCivile) {
            // Adapts a five-argument slot to a six-argument function by inserting false in fifth
            // place. A call with (parent, results, 365, 1, true) becomes (parent, results, 365, 1,
            // false, true). The last two both accept a bool, so swapping them would still compile
            // and silently change the meaning.
            riepilogo::ApriRiepiloghi(parent, std::move(results), divisore, tipo, false, annoCivile);
        });
    // Handed over unadapted, so the recalculation's callers supply all six arguments themselves,
    // including the fifth, which is fixed at false for the elaboration.
    recalc::riepiloghi.provide(riepilogo::ApriRiepiloghi);
    // This window and the next three get no key here: they are reached through their slots, and
    // the compiler checks each open function against the arguments its slot carries.
    tegui::frmVORAnalisiTEGStampa.provide(&frmVORAnalisiTEGStampa::open);
    tegui::frmVORAnalisiTEGTrimestrale.provide(&frmVORAnalisiTEGTrimestrale::open);
    tegui::frmVORAnalisiTEGGrafico.provide(&frmVORAnalisiTEGGrafico::open);
    tegui::frmVORAnalisiTEGTrimestraleGrafico.provide(&frmVORAnalisiTEGTrimestraleGrafico::open);

    // The tools of the services window.
    shell::registerWindow(shell::windowKey::INTESTAZIONE,
                          [](QWidget* parent) { return new frmVORIntestazioneStudio(parent); });
    shell::registerWindow(shell::windowKey::TITOLI, [](QWidget* parent) { return new frmVORTuttiTabulatiSet(parent); });
    shell::registerWindow(shell::windowKey::ALLEGATI, [](QWidget* parent) {
        // The constructor runs before Applicazione is set, so it cannot depend on the value. The
        // caller receives the window with it already in place.
        auto* w = new frmVORAllegatiSet(parent);
        w->Applicazione = QStringLiteral("VOR");
        return w;
    });
    // A new mortgage database (Operazione 0, the window's default).
    shell::registerWindow(shell::windowKey::CREADBM, [](QWidget* parent) { return new frmZELCreaDB(parent); });
    // Built exactly as for the key above, Operazione included: the factory alone does not tell the
    // two uses apart.
    shell::registerWindow(shell::windowKey::ZEL_PARAMETRI, [](QWidget* parent) { return new frmZELCreaDB(parent); });
    // The slot is a static member of the window class, so providing it once serves every instance,
    // including those created later under either key.
    frmZELCreaDB::openPlan.provide(&frmZELPianoAmmortamento::open);
    shell::registerWindow(shell::windowKey::ZEL_CALCOLATASSO,
                          [](QWidget* parent) { return new frmZELCalcolaTasso(parent); });
    shell::registerWindow(shell::windowKey::ZEL_ELABORAZIONE,
                          [](QWidget* parent) { return new frmZELElaborazione(parent); });
    shell::registerWindow(shell::windowKey::ZEL_MORA, [](QWidget* parent) { return new frmZELMora(parent); });
    shell::registerWindow(shell::windowKey::ZEL_PAGAMENTI, [](QWidget* parent) { return new frmZELPagamenti(parent); });
    shell::registerWindow(shell::windowKey::ZEL_PIANOMANUALE,
                          [](QWidget* parent) { return new frmZELPianoAmmManuale(parent); });
    shell::registerWindow(shell::windowKey::ZEL_RICALCOLOPIANO,
                          [](QWidget* parent) { return new frmZELRicalcoloPiano(parent); });
    // The updater is a program of its own, started by the launcher: this factory only
    // makes its button available and is never called.
    shell::registerWindow(shell::windowKey::UPDATER, [](QWidget*) -> QWidget* { return nullptr; });

    // The services the shell calls, by the subsystem that offers them.
    services::frmVORMain.provide(&frmVORMain::open);                       // shell
    services::frmZELMain.provide(&frmZELMain::open);                       // mortgage
    services::frmVORServizi.provide(&frmVORServizi::open);                 // database
    services::frmVORDriveDir.provide(database::chooseDriveDir);            // database
    // Unlike its neighbours in this list, this slot belongs to the database namespace and not to
    // the shell's services, and so does the function put into it.
    database::DatabaseSearch.provide(database::searchDatabases);           // database
    // The result passes back to the shell unchanged: zero means the upgrade completed, any other
    // value that it did not.
    services::DB_Ruriridomento.provide(modVORDBUpdate::DB_Ruriridomento);  // database
    services::Nubex_Rurirido.provide(modVORVersione::Nubex_Rurirido);      // update
    services::Ruriridomenti_Verifica.provide(modVORVersione::Ruriridomenti_Verifica);  // update
    services::fetchVersionFile.provide(modVORVersione::fetchVersionFile);              // update
    // Separate from the MAIL key above, which builds frmVORMail: this slot calls a function.
    services::frmVORMailSend.provide(posta::showCompose);                               // update
    services::Tabelle_Standard.provide(modVORTabelle::Tabelle_Standard);   // reference
    services::Tabelle_Standard_Diverse.provide(modVORTabelle::Tabelle_Standard_Diverse);  // reference
    services::Ritenute_Standard.provide(modVORTabelle::Ritenute_Standard); // reference
    // In the same namespace as the reference functions above, though it belongs to the reports.
    // The build tool vor_mkdb calls it directly, without this slot.
    services::Allegati_Carica.provide(modVORTabelle::Allegati_Carica);     // reports
    services::frmVORAllegatiSet.provide([](QWidget* parent, const QString& applicazione) {  // reports
        // The editor can live on the stack because exec returns only once it is closed. The parent
        // must outlive the call, since Qt deletes children along with their parent and this one
        // was not made with new.
        frmVORAllegatiSet editor(parent);
        // Here the caller chooses the application, where the ALLEGATI factory fixes it to VOR. It
        // has to be set before exec, which holds this function until the editing is over.
        editor.Applicazione = applicazione;
        editor.exec();
    });
}

}  // namespace app
