#include "shell/account_database.h"

#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/date_bounds.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/report_titles.h"
#include "shell/startup_checks.h"
#include "shell/services.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <QFileInfo>

#include <cstdio>

namespace shell {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString kMdb = QStringLiteral("MDB");

using modVORComune::Chiave_Leggi;
using modVORComune::Chiave_Scrivi;
using modVORComune::KeyBoolean;
using modVORComune::KeyDate;
using modVORComune::KeyNumber;
using modVORComune::KeyText;


// The movements booked outside the accepted range: a WHERE clause and its two bound values.
// The range ends on 31/12/2099, not 2020: every movement booked since 2021 would be
// offered for deletion.
const QString kOutOfRange = QStringLiteral(" WHERE %1 < ? OR %1 > ?").arg(schema::VOR_Movimenti::DataRuriridomento);
db::Params outOfRangeParams() { return {schema::kFirstAcceptedDate, schema::kLastAcceptedDate}; }

// The structure version recorded in BADSI08 asks for the upgrade to 1.2 of 01/06/2012.
bool needsUpgrade(double major, double minor, vb::Date date, const modVORMain::SharedState& s) {
    if (major == 0)
        return false;
    return (major < 1 && !s.bAvvioCompleto) || (major == 1 && minor < 2) ||
           (major == 1 && minor == 2 && date < vb::Date::fromYmd(2012, 6, 1)) || s.nFlUpdateDB != 0;
}

// Fills the movement count and period of the shared state.
MovementSpan loadSpan(db::Connection& conn, modVORMain::SharedState& s, const QString& mask) {
    const QString today = vb::Format(vb::Today(), mask);
    s.sPrimoMovimento = today;
    s.sUltimoMovimento = today;
    s.nMovimenti = 0;
    // Every booking date read through its declaration, any day taken: the opening offers to
    // delete those out of range, and the count and deletion that follow select by a date
    // in SQL, which places only a day stored as a day.
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    schema::Tracciato_ControllaColonna(conn, t, schema::VOR_Movimenti::DataRuriridomento, schema::Limiti::Qualsiasi);
    const MovementSpan span =
        schema::dateSpan(conn, t, schema::VOR_Movimenti::DataRuriridomento, schema::Limiti::Qualsiasi);
    if (span.count > 0) {
        s.nMovimenti = span.count;
        s.sPrimoMovimento = vb::Format(span.first, mask);
        s.sUltimoMovimento = vb::Format(span.last, mask);
    }
    return span;
}

}  // namespace

// Ours: the key store with the structure version every account database records
// (its full layout is checked by the upgrade, so older versions still open).
bool isAccountDatabase(db::Connection& conn) {
    namespace k = schema::VOR_TabKeys;
    if (!conn.tableExists(QString::fromLatin1(k::name)) || !conn.columnExists(QString::fromLatin1(k::name), QString::fromLatin1(k::Codice)))
        return false;
    return conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(k::name, k::Codice),
                       {QString::fromLatin1(schema::key::BADSI08)})
               .toLongLong() > 0;
}

const FileKind kAccountKind{isAccountDatabase, QStringLiteral("il file non è un database dei conti di VOR")};

QString walRefusal(const QString& path) {
    // Another program works on it through a WAL journal: opening would merge it in.
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return QStringLiteral("il file è in uso da un altro programma");
    return {};
}

QString changeRefusal(db::Connection& conn, const FileKind& kind) {
    try {
        conn.checkWritable();
        if (!kind.isOurs(conn))
            return kind.notOurs;
        return foreignObjectsRefusal(conn);
    } catch (const db::OpenError& e) {
        return e.cause();
    } catch (const vb::Error& e) {
        return e.description();
    }
    return {};
}

QString foreignObjectsRefusal(db::Connection& conn) {
    constexpr int kNamesShown = 5;
    constexpr qsizetype kNameLength = 60;
    QStringList found;
    int count = 0;
    db::Query q = conn.query(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                            "ORDER BY type, name"));
    while (q.next()) {
        if (++count > kNamesShown)
            continue;
        // The name is the file's own text: shown short and without control characters.
        QString name;
        for (const QChar c : q.getText(1).left(kNameLength))
            name += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ? QChar(u'?') : c;
        found << (q.getText(0) == u"view" ? QStringLiteral("vista \"%1\"") : QStringLiteral("trigger \"%1\"")).arg(name);
    }
    if (count == 0)
        return {};
    if (count > kNamesShown)
        found << QStringLiteral("altri %1").arg(count - kNamesShown);
    return QStringLiteral("il file contiene oggetti che VOR non crea (") + found.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

db::ConnectionPtr openForChange(const QString& path, const FileKind& kind, QString& cause) {
    cause = walRefusal(path);
    if (!cause.isEmpty())
        return nullptr;
    if (!QFileInfo(path).isFile()) {
        cause = QStringLiteral("il file non esiste");
        return nullptr;
    }
    db::ConnectionPtr conn;
    try {
        conn = db::Connection::open(path);
    } catch (const db::OpenError& e) {
        cause = e.cause();
        return nullptr;
    } catch (const vb::Error& e) {
        cause = e.description();
        return nullptr;
    }
    cause = changeRefusal(*conn, kind);
    return cause.isEmpty() ? conn : nullptr;
}

// The cause rides in the message's second text, otherwise left empty: the refusals of a
// file locked, read-only, damaged, not the program's or carrying objects it never makes
// (unsafe input, or writes that would fail half way) are told apart by it alone.
void refusalBox(const QString& name, const QString& cause) {
    support::Messaggi().Messaggio(QStringLiteral("MG"), 1009, name,
                                  cause.isEmpty() ? QString() : CrLf + cause.left(1).toUpper() + cause.mid(1),
                                  QString());
}

MovementSpan movementSpan(db::Connection& conn) {
    return schema::dateSpan(conn, schema::tracciatoMovimenti(), schema::VOR_Movimenti::DataRuriridomento);
}

QString movementsText(long count, const QString& first, const QString& last) {
    return QStringLiteral("Movimenti: ") + QString::number(count) + QStringLiteral("   Periodo: ") + first +
           QStringLiteral(" - ") + last;
}

bool isReservedDatabase(const QString& fileNameWithExtension) {
    const QString name = fileNameWithExtension.toUpper();
    return name == QLatin1String(schema::kInternalFile) || name == QLatin1String(schema::kAccountTemplateFile);
}

QString keyText(db::Connection& conn, const QString& code) {
    return modVORComune::Chiave_Leggi(conn, code, modVORComune::KeyText).toString();
}

QString keyText(db::Connection& conn, const char* code) { return keyText(conn, QString::fromLatin1(code)); }

QString openChosenDatabase(const QString& folder, const QString& file, bool (*reserved)(const QString&),
                           const QString& title, const FileKind& kind) {
    modVORMain::SharedState& s = modVORMain::shared();
    support::Ambiente env;
    s.sCartellaDati = folder;
    s.sNomeDB = file;
    s.sEstensioneDB = kMdb;
    if (const qsizetype point = s.sNomeDB.indexOf(QLatin1Char('.')); point >= 0)
        s.sNomeDB = s.sNomeDB.left(point);
    const QString fileName = s.sNomeDB + QLatin1Char('.') + s.sEstensioneDB;

    if (reserved(fileName)) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, title,
                        QStringLiteral("Database ") + s.sNomeDB + QStringLiteral(" non disponibile per l'Utente"));
        return {};
    }
    // The file may be stored as "vor_x.mdb": take the name it has on disk, so that
    // every path built from sNomeDB and sEstensioneDB reaches it.
    const QString diskName = modVORComune::File_NomeSuDisco(s.sCartellaDati, fileName);
    if (diskName.isEmpty())
        return {};
    if (const qsizetype point = diskName.indexOf(QLatin1Char('.')); point >= 0) {
        s.sNomeDB = diskName.left(point);
        s.sEstensioneDB = diskName.mid(point + 1);
    }
    const QString& openName = diskName;
    // Folders keep their case: file names are case-sensitive on this platform, and an
    // upper-cased folder would not be found again at the next open.
    if (env.PathDati().trimmed() != s.sCartellaDati.trimmed())
        env.setPathDati(s.sCartellaDati.trimmed());

    // A file that cannot be used is refused with one message naming why, before
    // anything is read from it or written into it.
    auto refuse = [&](const QString& cause) {
        env.DB_ChiudiConto();
        refusalBox(s.sNomeDB, cause);
        return QString();
    };
    QString cause = walRefusal(env.PathDati() + QLatin1Char('/') + openName);
    if (!cause.isEmpty())
        return refuse(cause);
    if (env.DB_ApriConto(openName, &cause) != 0)
        return refuse(cause);
    cause = changeRefusal(*env.ConnConto(), kind);
    if (!cause.isEmpty())
        return refuse(cause);
    return openName;
}

bool DB_Open(const QString& name, AccountDatabaseView* view) {
    modVORMain::SharedState& s = modVORMain::shared();
    support::Ambiente env;

    QString folder;
    QString file;
    if (!name.isEmpty()) {
        folder = env.PathDati();
        file = name.trimmed();
    } else {
        DriveDirRequest request;
        request.bFile = true;
        request.dbW5 = true;
        request.Path = env.PathDati();
        request.File = QStringLiteral("VOR_*");
        request.Fext = kMdb;
        request.Titolo = QStringLiteral("Seleziona il Database");
        const DriveDirResult chosen = services::frmVORDriveDir(request);
        if (!chosen.bSelected)
            return false;
        folder = chosen.Path;
        file = chosen.File;
    }

    const QString openName = openChosenDatabase(folder, file, isReservedDatabase, QStringLiteral("VOR"), kAccountKind);
    if (openName.isEmpty())
        return false;

    try {
        if (view)
            view->showDatabasePath(env.PathDati() + QLatin1Char('/') + openName);
        db::Connection& conn = *env.ConnConto();

        s.sIntestazione = keyText(conn, schema::key::BADSI01);
        s.sIndirizzo = keyText(conn, schema::key::BADSI02);
        s.sLocalita = keyText(conn, schema::key::BADSI03);
        s.sCodiceFiscale = keyText(conn, schema::key::BADSI04);
        s.sPartitaIVA = keyText(conn, schema::key::BADSI05);
        s.sNumeroConto = keyText(conn, schema::key::BADSI12);
        s.sAgenzia = keyText(conn, schema::key::BADSI15);
        const QString banca = keyText(conn, schema::key::BADSI11);
        if (view)
            view->showHeading(
                {s.sIntestazione.trimmed(), banca.trimmed(), s.sNumeroConto.trimmed(), s.sAgenzia.trimmed()});

        const vb::Variant maxGiorni = Chiave_Leggi(conn, QString::fromLatin1(schema::key::BADSI10), KeyNumber);
        const double days = maxGiorni.isNumber() ? maxGiorni.toDouble() : vb::Val(maxGiorni.toString());
        if (days > 0) {
            s.nMaxGiorni = vb::CLng(days);
        } else {
            s.nMaxGiorni = 20;
            Chiave_Scrivi(conn, QString::fromLatin1(schema::key::BADSI10), 20, KeyNumber, QString());
        }

        const QString version = keyText(conn, schema::key::BADSI08);
        const vb::Variant versionDate = Chiave_Leggi(conn, QString::fromLatin1(schema::key::BADSI08), KeyDate);
        QString major;
        QString minor;
        modVORVersione::Versione_Estrai(version, major, minor);
        // A version without its date counts as dated before any upgrade.
        const vb::Date date = (versionDate.isNull() || versionDate.isEmpty()) ? vb::Date() : versionDate.toDate();
        if (needsUpgrade(vb::Val(major), vb::Val(minor), date, s)) {
            services::DB_Ruriridomento(env.PathDati(), openName, major, minor, vb::Format(date, env.FormatoData()),
                        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("01/06/2012"), true);
        }

        if (keyText(conn, schema::key::BATABSET).isEmpty() ||
            keyText(conn, QLatin1String(schema::key::BATABTEG) + QLatin1String("12")).trimmed().toUpper() !=
                QLatin1String("SCOMPOSIZIONE DEGLI INTERESSI A DEBITO")) {
            Chiave_Scrivi(conn, QString::fromLatin1(schema::key::BATABSET), QStringLiteral("STANDARD"), KeyText,
                          QStringLiteral("Impostazione Modalità Allegati"));
            Chiave_Scrivi(conn, QString::fromLatin1(schema::key::BATABSET), true, KeyBoolean, QString());
        }

        modVORMain::Titoli_Carica();
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura DataBase ") + s.sNomeDB);
        // A database opened only in part (heading, gap or upgrade missing) is closed and
        // refused: left open, it would be worked on and recorded in DB_NAME as if sound.
        env.DB_ChiudiConto();
        if (view)
            view->databaseClosed();
        return false;
    }
}

bool DB_Display(AccountDatabaseView* view) {
    modVORMain::SharedState& s = modVORMain::shared();
    support::Ambiente env;
    try {
        if (view)
            view->showMovements(QString());
        const db::ConnectionPtr conn = env.ConnConto();
        if (!conn)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        try {
            // The ledger's month read and save select on the booking date: without this
            // index a month of a large account saves several times slower than the bare
            // update. A file that cannot take the index opens all the same, only slower.
            schema::Movimenti_IndiceData(*conn);
        } catch (const vb::Error&) {
        }
        const MovementSpan span = loadSpan(*conn, s, env.FormatoData());
        if (span.count > 0 && (span.first < schema::kFirstAcceptedDate || span.last > schema::kLastAcceptedDate)) {
            const long outside = outOfRangeMovements(*conn);
            const QString text = QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Rilevati ") +
                                 QString::number(outside) +
                                 QStringLiteral(" Movimento(i) con Data Contabile fuori limiti (%1-%2)")
                                     .arg(schema::kFirstAcceptedDate.toString(), schema::kLastAcceptedDate.toString()) +
                                 CrLf + QStringLiteral("Elimino i movimenti con data fuori limite ? ");
            if (prompt::message(prompt::Icon::Information, prompt::Buttons::YesNo, QStringLiteral("VOR"), text) ==
                prompt::Yes) {
                deleteOutOfRangeMovements(*conn);
                loadSpan(*conn, s, env.FormatoData());
            }
        }

        if (view)
            view->showMovements(movementsText(s.nMovimenti, s.sPrimoMovimento, s.sUltimoMovimento));
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Display Parametri DataBase"));
        return false;
    }
}

bool DB_CloseEditors() {
    // These editors stay open while the account changes: their pending edits are saved
    // (or dropped) into their own database before it closes; later, their save would
    // go into another account.
    auto& s = modVORMain::shared();
    for (const char* key : {windowKey::FIDI, windowKey::PARAMETRI, windowKey::CMS}) {
        const WorkingWindowEntry* entry = workingWindow(QString::fromLatin1(key));
        if (!entry || !(s.*(entry->flag))) continue;
        QWidget* window = (s.*(entry->ref)).data();
        modVORMain::closeWorkingWindow(window);
        // Its closing question may keep it open (Cancel, or a save that failed).
        if (window && s.*(entry->ref) == window && window->isVisible()) return false;
    }
    return true;
}

void DB_Close(AccountDatabaseView* view) {
    support::Ambiente env;
    if (!env.DB_ContoAperto())
        return;
    if (!DB_CloseEditors()) return;  // an editor stayed open: its account stays too
    env.DB_ChiudiConto();
    if (view)
        view->databaseClosed();
}

namespace {

const QString kCreazione = QStringLiteral(".creazione");
const QString kJournal = QStringLiteral("-journal");

}  // namespace

void removeStaleCreations(const QString& folder) {
    const QDir dir(folder);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString& name : dir.entryList({QLatin1Char('*') + kCreazione}, files)) {
        const QString path = dir.filePath(name);
        // A creation running elsewhere holds the copy's write lock until its rename.
        if (db::writeLockHeld(path))
            continue;
        QFile::remove(path);
        QFile::remove(path + kJournal);
    }
    // A journal whose copy was removed by a run killed in between.
    for (const QString& name : dir.entryList({QLatin1Char('*') + kCreazione + kJournal}, files))
        if (!QFileInfo::exists(dir.filePath(name.chopped(kJournal.size()))))
            QFile::remove(dir.filePath(name));
}

Creation createAccountFile(const QString& source, const QString& target,
                           const std::function<bool(db::Connection&)>& writeHeading, bool replace) {
    const QFileInfo info(target);
    const QString partial = info.absolutePath() + QStringLiteral("/.") + info.fileName() + kCreazione;
    // Its journal goes too: a stale one would be played back into the next copy.
    auto discard = [&] {
        QFile::remove(partial);
        QFile::remove(partial + kJournal);
    };
    removeStaleCreations(info.absolutePath());
    // Still there: another process is creating this very account.
    if (QFileInfo::exists(partial))
        return Creation::Exists;
    bool made = false;  // the copy is this creation's own
    try {
        db::Connection::open(source, db::Connection::Mode::ReadOnly)->backupTo(partial);
        made = true;
        bool written = false;
        {
            const db::ConnectionPtr conn = db::Connection::open(partial);
            // Held until the heading is in, so that a creation elsewhere leaves the copy alone.
            db::Transaction lock(*conn);
            written = writeHeading(*conn);
            if (written)
                lock.commit();
        }
        if (!written) {
            discard();
            return Creation::Refused;
        }
        if (replace && QFileInfo::exists(target)) {
            if (db::writeLockHeld(target))
                throw vb::Error(70, QStringLiteral("Permesso negato: ") + target);
            // A journal left by the file replaced would be played back into the copy.
            QFile::remove(target + kJournal);
            if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
                throw vb::Error(75, QStringLiteral("Errore di accesso al percorso/file: ") + target);
        } else if (!QFile::rename(partial, target)) {
            // The rename fails rather than replace a file that appeared meanwhile.
            discard();
            if (QFileInfo::exists(target))
                return Creation::Exists;
            throw vb::Error(75, QStringLiteral("Errore di accesso al percorso/file: ") + target);
        }
    } catch (...) {
        // A copy that failed part way is removed unless it is another creation's.
        if (made || !db::writeLockHeld(partial))
            discard();
        throw;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    return Creation::Created;
}

long Movimenti_Conta(db::Connection& conn) {
    try {
        return static_cast<long>(
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::VOR_Movimenti::name)).toLongLong());
    } catch (const vb::Error& e) {
        return -e.number();
    }
}

long outOfRangeMovements(db::Connection& conn) {
    return static_cast<long>(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::VOR_Movimenti::name) + kOutOfRange,
                    outOfRangeParams())
            .toLongLong());
}

long deleteOutOfRangeMovements(db::Connection& conn) {
    using namespace schema;
    db::Transaction transaction(conn);
    // The months that lose movements get their monthly rows rebuilt with the deletion:
    // the months' totals would still count the deleted movements.
    std::vector<std::pair<int, int>> months;
    {
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT substr(%1, 1, 7) FROM %2")
                                         .arg(VOR_Movimenti::DataRuriridomento, VOR_Movimenti::name) +
                                     kOutOfRange,
                                 outOfRangeParams());
        while (q.next()) {
            const QString ym = q.getText(0);
            const int anno = ym.left(4).toInt(), mese = ym.mid(5, 2).toInt();
            if (anno > 0 && mese >= 1 && mese <= 12)
                months.emplace_back(anno, mese);
        }
    }
    // The movements alone: their breakdown rows stay, read by no one, since every reader
    // finds a breakdown through its movement's id and an id is never given again.
    const int deleted =
        conn.exec(QStringLiteral("DELETE FROM %1").arg(VOR_Movimenti::name) + kOutOfRange, outOfRangeParams());
    // Every month that lost movements, its booking dates checked once for all of them.
    Movimenti_RuriridoSaldi(conn, months);
    transaction.commit();
    return deleted;
}

}  // namespace shell
