#pragma once

// Helpers the working windows of the bank side share: the main window's save
// button, the function keys, its currency command, the code check of the
// reference-table editors and the text of a row state. They act on the bank side's
// main window when it is open and do nothing to it otherwise (the mortgage side calls
// Tasti_Funzione too).

#include <QString>

#include <functional>

class QWidget;

namespace modVORMain {

// Key codes Tasti_Funzione acts on, as the classic key codes; Qt::Key_Escape and
// Qt::Key_F10 are accepted as well (the working-window kit passes those).
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeyF10 = 121;

// Disables the main window's SALVA button.
void resetSalva_Button();
// Enables SALVA when (changed and bChildAttivo) or an editor of the window table
// (bMovi, bCausali, bCms, bFidi, bParametri, bPreanalisi, bAccordato) is open;
// disables it otherwise.
// Then yields once to the event loop so the button is redrawn.
void setSalva_Button(bool changed);
// Esc: the main window's Fine; F10: its Update (each only while its button is
// enabled). Other keys: nothing. Always 0.
int Tasti_Funzione(int keyCode);
// The main window's currency command: the program switches between Lire and Euro and
// the open working windows follow. False, and nothing done, without the main window.
bool toggleCurrency();
// The main window's status-bar panel `index` (nothing without the main window).
void setStatusPanel(int index, const QString& text);
// The main window shows the open account's heading and movement summary again
// (nothing without the main window).
void refreshAccountDisplay();
// The main window refreshes its file and program buttons (nothing without it).
void refreshButtons();
// Opens the working window of the window table's `key` from the main window, then
// refreshes its toolbar. False without the main window or when nothing opened.
bool openWorkingWindow(const QString& key);
// Opens one more working window of the key, made by `make` (given the main window as
// parent), beside any already open: its open flag set, no reference kept. The main
// window comes to the front, since the caller may be a window of its own. Returns the
// window; nullptr, and nothing made, without the main window.
QWidget* addWorkingWindow(const QString& key, const std::function<QWidget*(QWidget* parent)>& make);
// Whether the code may be used in the internal database's table:
//  - nothing usable in the code: false;
//  - existingCode and the code exists: true;
//  - otherwise newCode: true exactly when the code does not exist;
//  - otherwise: true exactly when it exists.
// Codes compare without regard to case. A failing query raises vb::Error.
bool Codice_Verifica(const QString& code, const QString& table, bool newCode, bool existingCode);
// 0 "Nuovo Record", 1 "Record già Presente", 2 "Record Modificato", 3 "Record
// Eliminato", anything else "Stato non Definito".
QString Stato_Descrizione(int state);

// The questions before unsaved changes are left behind: a beep, then "Salvare le
// Modifiche prima di proseguire ?" (Yes, No) and, after No, "Avete scelto di NON salvare
// le Modifiche" to confirm, No by default. True when the changes are to be saved (Yes,
// or No to the confirmation); false when not saving was confirmed.
bool Modifiche_DaSalvare();

// The closing of a window whose grids may hold what the user is typing. `ask` asks the
// closing question (told whether a grid holds a value still typed) and saves on Yes;
// false keeps the window (Cancel, a save that failed). A save that met a value refused
// with no message of its own drops it and `saveRest` saves the rest (false: the window
// stays); a refusal told in a box keeps the window. Whatever is still typed then goes
// with the window. True when the window may close.
bool gridsReadyToClose(QWidget* window, const std::function<bool(bool typed)>& ask,
                       const std::function<bool()>& saveRest);

// Closes a working window: its MDI sub-window when it has one, else the widget.
// The window's own close handling runs (it may refuse).
void closeWorkingWindow(QWidget* window);

}  // namespace modVORMain
