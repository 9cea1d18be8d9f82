#pragma once

// Small helpers shared by the windows of every subsystem: totals over the extracted
// movements, calendar lengths, text and file helpers, window centring, the loaded
// window test and the catalogue helpers of the database upgrade.
// (The key-store procedures of this module live with the schema.)

#include "platform/db.h"
#include "platform/vb.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

class QColor;
class QLineEdit;
class QStyle;

class QWidget;

namespace wa {
class WorkArea;
}

namespace modVORComune {

// ---- the extracted movements (an extraction's rstMovimenti) ----

// Sums the included movements (MvB_Stato true) of that movement type, in the currency
// shown (MvB_VLImporto when ValutaLire, else MvB_VEImporto): "D" rows into debit,
// every other row into credit. An error (no movements given among them) shows message
// 2025 and keeps what was summed.
void Totali_TipoOperazione(wa::WorkArea* movimenti, int tipo, double& totaleDare, double& totaleAvere);
// Sets MvB_Stato of every movement of that type.
void Stato_TipoOperazione(wa::WorkArea* movimenti, int tipo, bool stato);

// ---- calendar ----

// Days from the first of the month to the first of the next.
std::int16_t Giorni_Mese(int mese, int anno);

// ---- texts ----

QString Stringa_Inverti(const QString& text);
// The text with every apostrophe doubled, for an SQL text literal.
QString Apici_Raddoppia(const QString& text);

// ---- files and folders ----

// The characters after the last separator; "\" and, on this platform, "/" both
// separate. The whole text when it holds none, empty when it ends in one.
QString File_Nome(const QString& path);
// True when the folder holds a file with that name, compared trimmed and without
// regard to case; hidden files count. False on any error or a missing folder.
bool File_Esiste(const QString& folder, const QString& fileName);
// The name a file of the folder really has, matched without regard to case as
// File_Esiste matches it; empty when there is none. File names are case-sensitive
// here, so a file found that way is opened by this name.
QString File_NomeSuDisco(const QString& folder, const QString& fileName);
// The path of a folder's entry, file or folder, by the name it has on disk, matched
// without regard to case; folder + name as given when there is none.
QString Percorso_SuDisco(const QString& folder, const QString& name);
// True when the path (not trimmed) is a folder; false on any error.
bool Cartella_Esiste(const QString& path);
// When the file was made: its creation time, or the last change of its metadata where the
// file system keeps no creation time; invalid for a missing file.
QDateTime File_Creazione(const QString& path);
// The same as "dd/mm/yyyy hh:mm:ss". A missing file raises vb::Error(FileNotFound).
QString File_DataCreazione(const QString& path);
// Size in bytes; 0 on any error.
long File_Dimensione(const QString& path);
// Number of files directly in the folder, hidden ones included; 0 on any error.
long Cartella_NumeroFile(const QString& folder);
// Copies, replacing the destination: 0, or the error number (53 source missing,
// 76 destination folder missing, 75 copy failed). A failed copy leaves the
// destination as it was.
long File_Copia(const QString& source, const QString& destination);
// Copies the same way only the bytes whose SHA-256 is `sha256`, hashed as they are copied
// (the bytes checked are the bytes written): 0; FileDiverso when they are other bytes
// (nothing replaced); otherwise the error numbers of File_Copia.
inline constexpr long FileDiverso = 13;
// When the copy reaches the disk: before it takes the destination's place, or later, by a
// caller that syncs every file it copied (File_Sincronizza) before anything relies on them.
enum class Sincronia { Subito, DalChiamante };
long File_CopiaVerificata(const QString& source, const QString& destination, const QByteArray& sha256,
                          Sincronia sincronia = Sincronia::Subito);
// A file's data, or a folder's entries, flushed to the disk: false when that failed.
bool File_Sincronizza(const QString& path);

// ---- windows ----

// Twips per pixel, fixed: window geometry is kept and computed in twips.
inline constexpr int TwipsPerPixel = 15;
inline int toTwips(int pixels) { return pixels * TwipsPerPixel; }
int toPixels(int twips);
// Puts a control at its design place, given in twips (left, top, width, height).
void placeAt(QWidget* control, int left, int top, int width, int height);

// Where Form_Centra puts a window (all in twips, integer halves): as an MDI child,
// in the main window's area 800 twips above the true centre; otherwise centred on
// the container (the main window or the screen), offset by its position.
QPoint centredPosition(QSize window, QSize container, QPoint containerPos, bool mdiChild);
// Centres the window on the bank side's main window (flag true) or on the screen.
// Without an open main window it centres on the screen. Never fails.
void Form_Centra(QWidget* window, bool suMain);
// True when a loaded window has exactly that object name.
bool Form_Caricata(const QString& name);
// The width a window needs to show `title` whole in the window manager's title bar.
int titleBarWidth(const QString& title, const QStyle* style);
// The width a line edit needs to show `text` whole in its font, frame and margins.
int lineEditWidthFor(const QLineEdit* edit, const QString& text);
// Fills a window's or a frame's background with a colour, through its palette: a style
// sheet there would drop the fonts its controls take from it.
void setBackground(QWidget* widget, const QColor& colour);

// ---- database upgrade ----

// Sets the column to the value on every row of the table of folder/file. A file
// that cannot be opened does nothing; an error shows a box. Always 0.
int Colonna_Imposta(const QString& folder, const QString& fileName, const QString& table,
                    const QString& column, const vb::Variant& value);
// Names compared trimmed and without regard to case.
bool Tabella_Esiste(db::Connection& catalogue, const QString& table);
// A missing table raises vb::Error.
bool Colonna_Esiste(db::Connection& catalogue, const QString& table, const QString& column);

}  // namespace modVORComune
