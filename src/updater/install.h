#pragma once

// Installing an update archive into the program folder, without windows: the folders,
// the file helpers, where each file goes, and the installation itself, which is all or
// nothing. Before the first file changes the installer records every destination it
// replaces or adds in a journal in SALVA; when a file cannot be moved aside or copied it
// puts every file back as it was; a journal left by a run that was killed is undone at
// the next start, and until it is undone no installation runs. One installation runs at
// a time, across processes (Blocco). The windows (pending update, update list) run these
// steps and show their texts.

#include "platform/vb.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace updater {

// Every path of the updater, built from the program folder.
struct Cartelle {
    QString programma;

    QString rurirido() const;
    QString temp() const;
    QString salva() const;
    QString reports() const;
    QString database() const;
    QString databaseMutui() const;
    QString internalDatabase() const;  // VOR_DB.MDB
    QString journal() const;           // in SALVA
    QString aggiornatore() const;      // in SALVA: the hash of the updater left in TEMP
    QString blocco() const;            // beside the journal
};

// ---- file helpers: each traps its errors and reports through its result ----

// Owner read and write, plus execute for an executable; the old permissions dropped.
bool File_Attributi(const QString& folder, const QString& name, bool executable = false);
// Moves (renames) a file, never over an existing one: 0, or the error number (53 no
// source, 58 destination exists, 75 the move failed).
long File_Sposta(const QString& source, const QString& destination);
// Deletes the files of a folder matching a pattern ("*.*" every file); sub-folders are
// never touched; a read-only file is left. False on any error, a read-only file, or when
// nothing matched.
bool File_Elimina(const QString& folder, const QString& pattern);

// ---- where a file of the archive goes ----

struct Destinazione {
    enum class Tipo {
        Nessuna,          // stays in TEMP: not applied, not a failure
        SenzaEstensione,  // no "." in the name
        Cartella,         // copied into `cartella`
        DatabaseUtente,   // the user's own database: never replaced
    };
    Tipo tipo = Tipo::Nessuna;
    QString cartella;
    bool eseguibile = false;
};

Destinazione Destinazione_Scegli(const Cartelle& c, const QString& fileName);

// ---- the installation ----

// The progress text box: the lines and outcomes the installation appends.
class Messaggi {
public:
    virtual ~Messaggi() = default;
    virtual QString testo() const = 0;
    virtual void aggiungi(const QString& text) = 0;
    // between files: the window repaints and stays responsive
    virtual void attendi() {}
};

// One installation at a time across processes: the lock file beside the journal, held
// (flock) from the preparation to the last copy. The system lets go of it when the
// process ends, however it ends, so a killed updater never holds it. A second updater
// finds it held, says so and changes nothing.
class Blocco {
public:
    explicit Blocco(const Cartelle& c);  // makes SALVA when missing
    ~Blocco();
    Blocco(const Blocco&) = delete;
    Blocco& operator=(const Blocco&) = delete;

    bool preso() const { return m_fd >= 0; }
    // Why it was not taken: another installation runs, or the file cannot be opened.
    const QString& motivo() const { return m_motivo; }

private:
    int m_fd = -1;
    QString m_motivo;
};

// At the updater's start, unless another installation runs: an installation cut short
// is undone and what a killed extraction left in TEMP is removed.
void Avvio(const Cartelle& c);

// Makes TEMP and SALVA, or empties their files (the lock stays). A journal still in
// SALVA is undone first; when it cannot be, both stay as they are. Raises vb::Error.
void Prepara(const Cartelle& c);

// Checks whether an archive is authentic: true, or false with the reason. archive is
// the file's bytes, read once: they are what is then extracted.
using Verifica = std::function<bool(const QString& archivePath, const QByteArray& archive, QString* reason)>;

// The maker's signature (<archive>.SIG beside the archive) of the archive's bytes,
// checked against the key the installation was given; without a key nothing is
// confirmed.
bool FirmaDelProduttore(const QString& archivePath, const QByteArray& archive, QString* reason);

// A file name of the update folder: letters, digits, "_" and "-", then ".ZIP".
bool NomeArchivioValido(const QString& fileName);

// What one extraction wrote into TEMP: the files (see zipfile::extractAll) and the
// SHA-256 of the bytes of each, by its name. Only those bytes are ever installed: a file
// put into TEMP or changed there since is not.
struct Estratti {
    QStringList nomi;
    QHash<QString, QByteArray> impronte;
};

// Reads the archive of RURIRIDO once, confirms those bytes against the verification,
// empties TEMP of its files, then extracts the same bytes whole into it (or nothing).
// Returns the files written, which Applica installs. Refuses while the journal of an
// interrupted installation cannot be undone. Raises vb::Error naming the cause.
Estratti Estrai(const Cartelle& c, const QString& archiveFileName, const Verifica& verifica);

struct Esito {
    int presenti = 0;
    int applicati = 0;
    // a file failed: every file put back as it was, or, when one could not be, the
    // journal kept for the next start (the box says which)
    bool ripristinato = false;
    QString errore;             // that file's error text: "<cause> in Copia <file>"
    bool completo() const { return presenti > 0 && presenti == applicati; }
};

// Copies the files that Estrai returned lying directly in TEMP (hidden ones left out;
// whatever else TEMP holds stays there) to their destinations in name order, replaced
// files moved into SALVA, with the progress lines; a file whose bytes are no longer
// those extracted fails the installation. All or nothing: see the top of this file. Once
// complete, the updater extracted, if any, is recorded by its hash for the main
// program's next start (modVORMain::UpdaterRecord).
Esito Applica(const Cartelle& c, const Estratti& estratti, Messaggi& messaggi);

// Puts back what a journal left in SALVA records, newest first, and drops it. True
// when there was none or it was undone; false (the journal kept) when a file could not
// be put back.
bool Ripristina(const Cartelle& c);

// A private connection to a database file of the program folder. When it cannot be
// opened the box "Errore <number> <description>" / "In Apertura DB <path>" is shown and
// the error raised again, for the caller's own report.
std::shared_ptr<db::Connection> DB_ApriConnessione(const QString& path, bool soloLettura = false);

// The update log row of a completed installation, one bound insert in a transaction
// of the internal database; an archive without a date is logged without one. Raises
// vb::Error.
void ScriviLog(const Cartelle& c, const QString& codice, const QString& descrizione, std::optional<vb::Date> data);

// The texts of the title label.
QString TestoCompleto(int presenti);
QString TestoParziale(int presenti, int applicati);

// Starts the main program of the program folder; when it cannot, says so in the box
// "Programma VOR.EXE … Non presente su <folder>" and returns false.
bool AvviaProgramma(const Cartelle& c);

// An updater left in TEMP replaces the installed one at the launcher's next start:
// after an installation that did not complete, it goes, with its record.
void ScartaAggiornatore(const Cartelle& c);

}  // namespace updater
