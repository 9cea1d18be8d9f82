#pragma once

// Where the subsystems hand their windows to the shell. The shell cannot link the
// subsystem libraries, so each subsystem registers, from app::wireSubsystems(), a
// factory per window key; the main window opens what is registered and keeps the
// menu and toolbar entries of a key without a factory disabled.
//
//   shell::registerWindow(shell::windowKey::CAUSALI,
//                         [](QWidget* parent) { return new frmVORCausali(parent); });
//
// Working windows (the thirteen keys of workingWindowKeys) are QWidgets that also
// implement shell::WorkingWindow; the main window puts them into its MDI area and
// sets their open flag and reference of the shared state before showing them. The
// other keys name modal dialogs (QDialog, run with exec()) or modeless tools.
//
// The window table (workingWindows) holds what the main window knows of each working
// window: its open flag and reference, the toolbar button, drop-down item and menu
// item that open it, and which of the main window's rules it takes part in. The main
// window's button states, its verbs, its closing question and its currency toggle read
// the table; a registered factory is all a new working window adds.

#include "shell/shared_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QWidget;

namespace shell {

namespace windowKey {
// Working windows, by the key of the toolbar button or drop-down item that opens them.
inline constexpr char CAUSALI[] = "CAUSALI";                      // frmVORCausali
inline constexpr char INTERESSI[] = "INTERESSI";                  // frmVORInteressi
inline constexpr char FIDI[] = "FIDI";                            // frmVORFidi
inline constexpr char PARAMETRI[] = "PARAMETRI";                  // frmVORParametri
inline constexpr char ACCORDATO[] = "ACCORDATO";                  // frmVORAccordatoTrimestre
inline constexpr char CMS[] = "CMS";                              // frmVORCms
inline constexpr char RMS[] = "RMS";                              // frmVORRicalcolaCMS
inline constexpr char MOVI_CONTO[] = "MOVI_CONTO";                // frmVORMovi
inline constexpr char MOVI_PREAN[] = "MOVI_PREAN";                // frmVORPreanalisi
inline constexpr char MNU_RICALCOLO[] = "MNU_RICALCOLO";          // frmVORRicalcolo
inline constexpr char MNU_RICALCOLODATA[] = "MNU_RICALCOLODATA";  // frmVORRicalcoloDataDisp
inline constexpr char COMPUTE[] = "COMPUTE";                      // frmVORElaborazione
inline constexpr char COMPUTEDC[] = "COMPUTEDC";                  // frmVORAnalisiTEG

// Other windows of the main window's file menu.
inline constexpr char DBRIEPILOGO[] = "DBRIEPILOGO";  // frmVORDBRiepilogo, a modal QDialog
inline constexpr char EXPORT[] = "EXPORT";            // frmVORExport, modeless

// Modal dialogs of the ledger's header ("&Saldo Contabile", "&Controllo E/C"); each
// button stays disabled until its dialog is registered.
inline constexpr char MOVI_SALDI[] = "MOVI_SALDI";              // frmVORMoviSaldi
inline constexpr char MOVI_CONTROLLOEC[] = "MOVI_CONTROLLOEC";  // frmVORMoviControlloEC

// The tools of the services window, modal dialogs; a button stays disabled until its
// tool is registered. UPDATER is registered (with any factory, never called) once the
// updater can be requested.
inline constexpr char CREADBM[] = "CREADBM";          // frmZELCreaDB, Operazione 0
inline constexpr char MOVICLEAR[] = "MOVICLEAR";      // frmVORMoviClear, one instance
inline constexpr char CHECKDB[] = "CHECKDB";          // frmVORDB
inline constexpr char COMPATTA[] = "COMPATTA";        // frmVORDBCompatta, one instance
inline constexpr char JOIN[] = "JOIN";                // frmVORDBJoin
inline constexpr char MAIL[] = "MAIL";                // frmVORMail, one instance
inline constexpr char UPDATER[] = "UPDATER";          // the updates button
inline constexpr char INTESTAZIONE[] = "INTESTAZIONE";  // frmVORIntestazioneStudio
// The title editor the print choosers' "&Impostazioni" opens (a modal QDialog).
inline constexpr char TITOLI[] = "TITOLI";  // frmVORTuttiTabulatiSet
inline constexpr char ALLEGATI[] = "ALLEGATI";  // frmVORAllegatiSet, Applicazione "VOR"
}  // namespace windowKey

// What the main window knows of a working window.
struct WorkingWindowEntry {
    const char* key;
    bool modVORMain::SharedState::*flag;                // open flag
    modVORMain::WindowRef modVORMain::SharedState::*ref;  // the open instance
    const char* button = nullptr;        // toolbar button that opens it; off while it is open
    const char* dropDownItem = nullptr;  // toolbar drop-down item that opens it
    const char* menuItem = nullptr;      // menu item that opens it, by its object name
    bool itemsNeedAccount = false;  // its items are on only with an account open and no window holding it
    bool editor = false;            // the save button stays on while it is open
    bool holdsAccount = false;      // the file commands are off while it is open
    bool asksOnExit = false;        // closing the main window asks first while it is open
    bool prints = false;            // the print button is on while it is open (with an account)
    int valutaTurn = 0;             // its turn when the currency changes (1 first); 0 none
};

// The thirteen working windows, in the order of the open flags of the shared state.
std::span<const WorkingWindowEntry> workingWindows();
// The entry of a key; nullptr for a key that is not a working window's.
const WorkingWindowEntry* workingWindow(const QString& key);
// The working window opened by a menu item (its object name); nullptr when none.
const WorkingWindowEntry* workingWindowOfMenuItem(const QString& menuItem);
// Whether any open working window has the property.
bool anyOpen(bool WorkingWindowEntry::*property);

// The thirteen working-window keys, in the order of the open flags of the shared state.
std::span<const char* const> workingWindowKeys();
bool isWorkingWindowKey(const QString& key);

// Makes a new instance of the window; parent is the main window (the MDI area
// reparents working windows). Returning nullptr opens nothing.
using WindowFactory = std::function<QWidget*(QWidget* parent)>;

// Registers (or replaces) the factory of a key. An empty factory unregisters it.
void registerWindow(const QString& key, WindowFactory factory);
bool hasWindow(const QString& key);
// The keys that have a factory, sorted.
QStringList registeredWindowKeys();
// A new instance, or nullptr when the key has no factory.
QWidget* createWindow(const QString& key, QWidget* parent);
// Forgets every factory (tests).
void clearWindows();

}  // namespace shell
