#include "updater/install.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/net.h"
#include "platform/prompt.h"
#include "platform/process.h"
#include "platform/signature.h"
#include "platform/zip_reader.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "update_core/signed_download.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace updater {

namespace {

// A folder's entry by the name it has on disk.
QString onDisk(const QString& folder, const QString& name) { return modVORComune::Percorso_SuDisco(folder, name); }

vb::Error failure(const QString& text) { return vb::Error(vb::ErrorCode::PathNotFound, text); }

const QString kInterrupted = QStringLiteral("Impossibile ripristinare l'installazione interrotta");
const QString kInCorso = QStringLiteral("Un'altra installazione degli Ruriridomenti è in corso: nessun file modificato");

// ---- the journal: one line per destination, on disk before the destination changes ----
//   R <tab> destination <tab> its copy in SALVA      a file replaced
//   C <tab> destination                              a file added

class Journal {
public:
    explicit Journal(const QString& path) : m_path(path) {}
    ~Journal() {
        if (m_file)
            std::fclose(m_file);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The lines on disk, synced once, before any destination changes. The file is new:
    // a journal left by an interrupted installation is never added to, nor removed with
    // this one's.
    void record(const QStringList& lines) {
        if (!m_file) {
            m_file = std::fopen(QFile::encodeName(m_path).constData(), "wbx");
            if (!m_file && errno == EEXIST)
                throw failure(kInterrupted);
            if (!m_file)
                throw failure(QStringLiteral("Impossibile scrivere %1").arg(QDir::toNativeSeparators(m_path)));
        }
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += (line + u'\n').toUtf8();
        if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_file) !=
                static_cast<std::size_t>(bytes.size()) ||
            std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0)
            throw failure(QStringLiteral("Impossibile scrivere %1").arg(QDir::toNativeSeparators(m_path)));
    }

    void close() {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }

    // The commit point: without the journal nothing is undone.
    void remove() {
        close();
        if (QFile::exists(m_path) && !QFile::remove(m_path))
            throw failure(QStringLiteral("Impossibile eliminare %1").arg(QDir::toNativeSeparators(m_path)));
    }

private:
    QString m_path;
    std::FILE* m_file = nullptr;
};

bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Undoes the journal's lines, newest first. False when a file could not be put back.
bool undo(const QString& journalPath) {
    QFile f(journalPath);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    bool ok = true;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QStringList parts = QString::fromUtf8(*it).split(u'\t');
        if (parts.size() < 2)
            continue;  // a line cut by the kill was never acted on
        const QString& destination = parts[1];
        QFile::remove(destination + QStringLiteral(".copia"));  // a copy in progress
        if (parts[0] == u"C" && parts.size() == 2) {
            if (QFileInfo::exists(destination) && !QFile::remove(destination))
                ok = false;
        } else if (parts[0] == u"R" && parts.size() == 3) {
            // the backup is there once the move was made; before it the original stands
            if (QFileInfo::exists(parts[2]) && !renameOver(parts[2], destination))
                ok = false;
        }
    }
    return ok && QFile::remove(journalPath);
}

// Copies a file of TEMP to its destination only with the bytes the extraction wrote
// (their SHA-256 `impronta`).
// Synced later, all at once, by the caller, before the journal goes.
void copiaEstratto(const QString& source, const QString& destination, const QByteArray& impronta) {
    const long e =
        modVORComune::File_CopiaVerificata(source, destination, impronta, modVORComune::Sincronia::DalChiamante);
    if (e == modVORComune::FileDiverso)
        throw failure(QStringLiteral("%1 modificato dopo l'estrazione").arg(QFileInfo(source).fileName()));
    if (e != 0)
        throw failure(QStringLiteral("Errore Copia (%1)").arg(e));
}

// The updater extracted and installed, by its hash, for the main program's next start.
// Without the record the start leaves the updater of TEMP alone (it is installed
// already): a failure here is no failure of the installation.
void registraAggiornatore(const Cartelle& c, const QByteArray& impronta) {
    QSaveFile record(c.aggiornatore());
    if (impronta.isEmpty() || !record.open(QIODevice::WriteOnly))
        return;
    record.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    record.write(impronta.toHex());
    record.commit();
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1, 3).toUpper();
}

}  // namespace

// ---- folders ----

QString Cartelle::rurirido() const { return onDisk(programma, QStringLiteral("RURIRIDO")); }
QString Cartelle::temp() const { return onDisk(rurirido(), QStringLiteral("TEMP")); }
QString Cartelle::salva() const { return onDisk(rurirido(), QStringLiteral("SALVA")); }
QString Cartelle::reports() const { return onDisk(programma, QStringLiteral("REPORTS")); }
QString Cartelle::database() const { return onDisk(programma, QStringLiteral("DATABASE")); }
QString Cartelle::databaseMutui() const { return onDisk(programma, QStringLiteral("DATABASEMUTUI")); }
QString Cartelle::internalDatabase() const { return onDisk(programma, QStringLiteral("VOR_DB.MDB")); }
QString Cartelle::journal() const { return QDir(salva()).filePath(QStringLiteral("INSTALLAZIONE.JOURNAL")); }
QString Cartelle::aggiornatore() const { return QDir(salva()).filePath(modVORMain::UpdaterRecord); }
QString Cartelle::blocco() const { return QDir(salva()).filePath(QStringLiteral("INSTALLAZIONE.LOCK")); }

// ---- file helpers ----

bool File_Attributi(const QString& folder, const QString& name, bool executable) {
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        p |= QFileDevice::ExeOwner;
    const QString path = QDir(folder).filePath(name);
    return QFileInfo(path).isFile() && QFile::setPermissions(path, p);
}

long File_Sposta(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return vb::ErrorCode::FileNotFound;
    if (QFileInfo::exists(destination))
        return 58;  // file already exists
    return renameOver(source, destination) ? 0 : 75;
}

bool File_Elimina(const QString& folder, const QString& pattern) {
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QString glob = pattern == u"*.*" ? QStringLiteral("*") : pattern;
    const QStringList files = dir.entryList({glob}, QDir::Files | QDir::Hidden | QDir::System);
    bool ok = !files.isEmpty();
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        // Without forcing: a read-only file stays, and the call fails.
        if (!QFileInfo(path).permissions().testFlag(QFileDevice::WriteOwner)) {
            ok = false;
            continue;
        }
        ok = QFile::remove(path) && ok;
    }
    return ok;
}

// ---- routing ----

Destinazione Destinazione_Scegli(const Cartelle& c, const QString& fileName) {
    Destinazione d;
    const QString upper = fileName.toUpper();
    // the two programs carry no extension here
    for (const QString& program : {modVORMain::ProgramFile, modVORMain::UpdaterFile})
        if (fileName.compare(program, Qt::CaseInsensitive) == 0) {
            d.tipo = Destinazione::Tipo::Cartella;
            d.cartella = c.programma;
            d.eseguibile = true;
            return d;
        }
    if (!fileName.contains(u'.')) {
        d.tipo = Destinazione::Tipo::SenzaEstensione;
        return d;
    }
    const QString ext = extensionOf(fileName);
    if (ext == u"EXE" || ext == u"HLP" || ext == u"CHM" || ext == u"DLL" || ext == u"OCX") {
        // no system folder the program may write to here: components stay beside it
        d.tipo = Destinazione::Tipo::Cartella;
        d.cartella = c.programma;
    } else if (ext == u"RPT") {
        d.tipo = Destinazione::Tipo::Cartella;
        d.cartella = c.reports();
    } else if (ext == u"MDB") {
        d.tipo = Destinazione::Tipo::Cartella;
        if (upper == u"VOR_DW.MDB" || upper == u"ZEL_DW.MDB") {
            d.cartella = c.programma;
        } else if (upper == u"VOR_DB.MDB") {
            d.tipo = Destinazione::Tipo::DatabaseUtente;  // the user's letterhead, tables, log
        } else {
            d.cartella = upper.startsWith(u"ZEL") ? c.databaseMutui() : c.database();
            if (modVORComune::File_Esiste(d.cartella, fileName))
                d.tipo = Destinazione::Tipo::DatabaseUtente;  // an account or mortgage of the user
        }
    }
    return d;
}

// ---- the installation ----

Blocco::Blocco(const Cartelle& c) {
    const QString path = c.blocco();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        m_motivo = QStringLiteral("Impossibile creare %1").arg(QDir::toNativeSeparators(QFileInfo(path).path()));
        return;
    }
    // never through a link: a dangling one would create its target
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    m_motivo = m_fd >= 0 && errno == EWOULDBLOCK ? kInCorso
                                                 : QStringLiteral("Impossibile aprire %1").arg(QDir::toNativeSeparators(path));
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Blocco::~Blocco() {
    // The file stays: removing it would let a third updater lock a new file while a
    // second still holds the old one.
    if (m_fd >= 0)
        ::close(m_fd);
}

void Avvio(const Cartelle& c) {
    const Blocco blocco(c);
    if (!blocco.preso())
        return;  // another updater is installing: its journal and TEMP are its own
    Ripristina(c);
    zipfile::removeLeftovers(c.temp());
}

void Prepara(const Cartelle& c) {
    if (!Ripristina(c))
        throw failure(kInterrupted);  // SALVA keeps the copies the journal needs
    for (const QString& folder : {c.temp(), c.salva()}) {
        if (!modVORComune::Cartella_Esiste(folder)) {
            if (!QDir().mkpath(folder))
                throw failure(QStringLiteral("Impossibile creare %1").arg(QDir::toNativeSeparators(folder)));
            continue;
        }
        const QDir dir(folder);
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (dir.filePath(f) != c.blocco())
                QFile::remove(dir.filePath(f));
    }
}

bool FirmaDelProduttore(const QString& archivePath, const QByteArray& archive, QString* reason) {
    const QFileInfo info(archivePath);
    QFile sig(onDisk(info.path(), info.fileName() + QStringLiteral(".SIG")));
    const QString key = update::updatePublicKey();
    signature::Check check = key.trimmed().isEmpty() ? signature::Check::NoKey : signature::Check::Unreadable;
    if (check == signature::Check::Unreadable && sig.open(QIODevice::ReadOnly)) {
        const QByteArray text = sig.read(4096);  // one short line
        if (sig.error() == QFileDevice::NoError)
            check = signature::verify(archive, text, key);
    }
    QString why;
    switch (check) {
    case signature::Check::Valid:
        return true;
    case signature::Check::NoKey:
        why = QStringLiteral("nessuna chiave del produttore impostata");
        break;
    case signature::Check::BadKey:
        why = QStringLiteral("chiave del produttore non valida");
        break;
    case signature::Check::BadSignature:
        why = QStringLiteral("firma non valida");
        break;
    case signature::Check::Unreadable:
        why = QStringLiteral("firma assente o illeggibile");
        break;
    }
    if (reason)
        *reason = why;
    return false;
}

bool NomeArchivioValido(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".ZIP"), Qt::CaseInsensitive))
        return false;
    const QStringView stem = QStringView(fileName).chopped(4);
    if (stem.isEmpty())
        return false;
    for (const QChar ch : stem)
        if (!(ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'_' || ch == u'-')))
            return false;
    return true;
}

Estratti Estrai(const Cartelle& c, const QString& archiveFileName, const Verifica& verifica) {
    // Nothing is installed over an interrupted installation that is not undone.
    if (!Ripristina(c))
        throw failure(kInterrupted);
    if (!NomeArchivioValido(archiveFileName))
        throw failure(QStringLiteral("Nome dell'archivio non valido: %1").arg(archiveFileName));
    const QString archive = onDisk(c.rurirido(), archiveFileName);
    if (!QFileInfo(archive).isFile())
        throw vb::Error(vb::ErrorCode::FileNotFound,
                        QStringLiteral("Archivio %1 non trovato").arg(QDir::toNativeSeparators(archive)));
    // Read once: the bytes checked are the bytes extracted, whatever becomes of the file.
    zipfile::Limits limits;
    limits.maxArchiveBytes = net::kMaxDownloadBytes;
    const QByteArray bytes = zipfile::load(archive, limits);
    QString reason;
    if (!verifica || !verifica(archive, bytes, &reason))
        throw failure(QStringLiteral("Archivio %1 non autenticato: %2")
                          .arg(archiveFileName, reason.isEmpty() ? QStringLiteral("firma non verificata") : reason));
    // TEMP holds this archive's files and nothing else: what an earlier installation
    // left there would be installed with them, its updater's record included.
    QFile::remove(c.aggiornatore());
    const QDir temp(c.temp());
    const auto filesLeft = [&] { return !temp.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty(); };
    if (temp.exists() && filesLeft()) {
        File_Elimina(c.temp(), QStringLiteral("*.*"));
        if (filesLeft())
            throw failure(QStringLiteral("Impossibile svuotare %1").arg(QDir::toNativeSeparators(c.temp())));
    }
    // named as the user knows it: the window's title has no room for the folder
    Estratti estratti;
    estratti.nomi = zipfile::extractAll(bytes, archiveFileName, c.temp(), limits, &estratti.impronte);
    return estratti;
}

namespace {

// A folder's entries by their names case-folded, read once: the names on disk of every
// destination without a scan of the folder for each file.
class NomiSuDisco {
public:
    QString percorso(const QString& folder, const QString& name) {
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            QHash<QString, QString> names;
            const QDir dir(folder);
            // the first of the sorted names, as a lookup by name takes it
            for (const QString& e :
                 dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (const QString key = e.toCaseFolded(); !names.contains(key))
                    names.insert(key, e);
            it = m_folders.insert(folder, names);
        }
        const auto found = it->constFind(name.toCaseFolded());
        return QDir(folder).filePath(found == it->cend() ? name : *found);
    }

private:
    QHash<QString, QHash<QString, QString>> m_folders;
};

}  // namespace

Esito Applica(const Cartelle& c, const Estratti& estratti, Messaggi& messaggi) {
    Esito esito;
    const QDir temp(c.temp());
    const QDir salva(c.salva());
    // the extracted files lying directly in TEMP, hidden ones left out; one order on
    // every run. Anything else in TEMP was not checked with the archive.
    QStringList files;
    for (const QString& f : estratti.nomi)
        if (!f.contains(u'/') && !f.startsWith(u'.'))
            files << f;
    files.sort();

    // Every destination the installation replaces or creates, known before the first
    // file changes, so that the journal is written and synced once.
    struct Passo {
        Destinazione d;
        QString destination;
        QString backup;  // empty: the destination is created
    };
    std::vector<Passo> passi;
    QStringList journalLines;
    NomiSuDisco nomi;
    for (const QString& f : files) {
        Passo passo{Destinazione_Scegli(c, f), {}, {}};
        if (passo.d.tipo == Destinazione::Tipo::Cartella) {
            passo.destination = nomi.percorso(passo.d.cartella, f);
            if (QFileInfo::exists(passo.destination)) {
                passo.backup = salva.filePath(QFileInfo(passo.destination).fileName());
                journalLines << QStringLiteral("R\t%1\t%2").arg(passo.destination, passo.backup);
            } else {
                journalLines << QStringLiteral("C\t%1").arg(passo.destination);
            }
        }
        passi.push_back(passo);
    }
    Journal journal(c.journal());
    bool journalled = false;
    auto rollback = [&](const QString& cause, const QString& file) {
        // from the journal itself, so that a kill in the middle leaves it to the next start;
        // a journal that cannot be undone stays, and stops the next installations
        journal.close();
        messaggi.aggiungi(undo(c.journal()) ? QStringLiteral("\r\nRipristinati i file precedenti")
                                            : QStringLiteral("\r\n") + kInterrupted);
        esito.ripristinato = true;
        esito.applicati = 0;
        esito.errore = cause + QStringLiteral(" in Copia ") + file;
    };

    for (std::size_t i = 0; i < passi.size(); ++i) {
        const QString& f = files[static_cast<qsizetype>(i)];
        const Passo& passo = passi[i];
        ++esito.presenti;
        QString line;
        if (!messaggi.testo().trimmed().isEmpty())
            line += QStringLiteral("\r\n");
        line += QString::number(esito.presenti) + QStringLiteral(") Copia di ") + f + QStringLiteral("...");
        messaggi.aggiungi(line);

        const Destinazione& d = passo.d;
        switch (d.tipo) {
        case Destinazione::Tipo::SenzaEstensione:
            messaggi.aggiungi(QStringLiteral(" ..Senza Estensione"));
            messaggi.attendi();
            continue;
        case Destinazione::Tipo::DatabaseUtente:
            messaggi.aggiungi(QStringLiteral(" ..DataBase Utente non sostituito"));
            messaggi.attendi();
            continue;
        case Destinazione::Tipo::Nessuna:
            messaggi.attendi();
            continue;
        case Destinazione::Tipo::Cartella:
            break;
        }

        try {
            if (!modVORComune::Cartella_Esiste(d.cartella) &&
                (d.cartella == c.database() || d.cartella == c.databaseMutui()) && !QDir().mkpath(d.cartella))
                throw failure(QStringLiteral("Impossibile creare %1").arg(QDir::toNativeSeparators(d.cartella)));
            if (!journalled) {
                journal.record(journalLines);
                journalled = true;
            }
            const QString& destination = passo.destination;
            if (!passo.backup.isEmpty()) {
                if (const long e = File_Sposta(destination, passo.backup); e != 0)
                    throw failure(QStringLiteral("Impossibile spostare %1 (errore %2)")
                                      .arg(QDir::toNativeSeparators(destination))
                                      .arg(e));
            }
            copiaEstratto(temp.filePath(f), destination, estratti.impronte.value(f));
            File_Attributi(QFileInfo(destination).path(), QFileInfo(destination).fileName(), d.eseguibile);
        } catch (const vb::Error& e) {
            messaggi.aggiungi(QStringLiteral(" ..Errore Copia"));
            rollback(e.description(), f);
            return esito;
        }
        messaggi.aggiungi(QStringLiteral(" ..OK"));
        ++esito.applicati;
        messaggi.attendi();
    }
    // Every file copied, and the folders that gained or lost an entry, on the disk before
    // the journal goes: synced once here rather than one file at a time, as the journal
    // undoes any of them until then.
    if (journalled) {
        QStringList folders{salva.path()};
        QString unsynced;
        for (const Passo& passo : passi) {
            if (passo.destination.isEmpty())
                continue;
            if (!modVORComune::File_Sincronizza(passo.destination) && unsynced.isEmpty())
                unsynced = passo.destination;
            const QString folder = QFileInfo(passo.destination).path();
            if (!folders.contains(folder))
                folders << folder;
        }
        for (const QString& folder : std::as_const(folders))
            if (!modVORComune::File_Sincronizza(folder) && unsynced.isEmpty())
                unsynced = folder;
        if (!unsynced.isEmpty()) {
            const QString cause = QStringLiteral("Impossibile scrivere su disco %1").arg(QDir::toNativeSeparators(unsynced));
            messaggi.aggiungi(QStringLiteral("\r\n") + cause);
            rollback(cause, QFileInfo(unsynced).fileName());
            return esito;
        }
    }
    // The journal's removal commits the installation: while it stands, the next start
    // would undo every file copied, so a removal that fails undoes them now and says so.
    try {
        journal.remove();
    } catch (const vb::Error& e) {
        messaggi.aggiungi(QStringLiteral("\r\n") + e.description());
        rollback(e.description(), QFileInfo(c.journal()).fileName());
        return esito;
    }
    if (journalled)
        modVORComune::File_Sincronizza(salva.path());  // the journal's removal too
    for (const QString& f : files)
        if (f.compare(modVORMain::UpdaterFile, Qt::CaseInsensitive) == 0)
            registraAggiornatore(c, estratti.impronte.value(f));
    return esito;
}

bool Ripristina(const Cartelle& c) { return undo(c.journal()); }

std::shared_ptr<db::Connection> DB_ApriConnessione(const QString& path, bool soloLettura) {
    try {
        return db::Connection::open(path, soloLettura ? db::Connection::Mode::ReadOnly : db::Connection::Mode::ReadWrite);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore ") + QString::number(e.number()) + u' ' + e.description() +
                            QStringLiteral("\r\nIn Apertura DB ") + QDir::toNativeSeparators(path));
        throw;
    }
}

void ScriviLog(const Cartelle& c, const QString& codice, const QString& descrizione, std::optional<vb::Date> data) {
    auto conn = DB_ApriConnessione(c.internalDatabase());
    db::Transaction t(*conn);
    conn->exec(QStringLiteral("INSERT INTO VOR_Patch (Codice, Descrizione, Attivo, DataRuriridomento, "
                              "PAT_DataApplicazione) VALUES (?, ?, ?, ?, ?)"),
               {codice.trimmed(), descrizione.trimmed(), true, data ? vb::Variant(*data) : vb::Variant::null(),
                vb::Today()});
    t.commit();
}

QString TestoCompleto(int presenti) {
    return QStringLiteral(" Tutti gli aggiornamenti ricevuti (%1) sono stati applicati con successo").arg(presenti);
}

QString TestoParziale(int presenti, int applicati) {
    return QStringLiteral(" Degli %1 aggiornamenti presenti, %2 aggiornamenti sono stati applicati con successo")
        .arg(presenti)
        .arg(applicati);
}

bool AvviaProgramma(const Cartelle& c) {
    const QString& folder = c.programma;
    const QString program = modVORComune::File_NomeSuDisco(folder, modVORMain::ProgramFile);
    bool started = false;
    try {
        started = !program.isEmpty() && process::startDetached(QDir(folder).filePath(program), {}, folder);
    } catch (...) {
        started = false;
    }
    // The box names the main program as the users know it, whatever its file is called here.
    if (!started)
        prompt::message(prompt::Icon::None, prompt::Buttons::OK, QCoreApplication::applicationName(),
                        QStringLiteral("Programma VOR.EXE\r\n Non presente su ") + QDir::toNativeSeparators(folder));
    return started;
}

void ScartaAggiornatore(const Cartelle& c) {
    QFile::remove(c.aggiornatore());
    const QString name = modVORComune::File_NomeSuDisco(c.temp(), modVORMain::UpdaterFile);
    if (!name.isEmpty())
        QFile::remove(QDir(c.temp()).filePath(name));
}

}  // namespace updater
