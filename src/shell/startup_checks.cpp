#include "shell/startup_checks.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "shell/modVORRegistry.h"
#include "shell/services.h"
#include "support/ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modVORVersione {

namespace {

const QString CrLf = QStringLiteral("\r\n");
constexpr long InvalidUseOfNull = 94;
constexpr long PathFileAccessError = 75;

// A version row appended by the checks: the same text and date for all three files.
constexpr schema::StructureVersion kAppendedStructure{"1.1", 2011, 3, 6};

double number(const QString& text) {
    return vb::ParseNumber(text).value_or(0);
}

QString onDisk(const QString& folder, const QString& name) { return modVORComune::Percorso_SuDisco(folder, name); }

// A recorded version: major and minor as numeric texts, and its date.
struct Version {
    QString major, minor;
    vb::Date date;
    double majorValue() const { return number(major); }
    double minorValue() const { return number(minor); }
    // Before the target: an older major, an older minor, or the same version dated earlier.
    bool olderThan(const schema::StructureVersion& target) const {
        QString tMajor, tMinor;
        Versione_Estrai(QString::fromLatin1(target.text), tMajor, tMinor);
        const double ma = majorValue(), mi = minorValue();
        const double ta = number(tMajor), ti = number(tMinor);
        return ma < ta || (ma == ta && mi < ti) || (ma == ta && mi == ti && date < target.date());
    }
};

// Reads the version row `code` of the file's key store; a missing row is appended
// with `appended` as its version, and `added` tells so.
Version readVersion(db::Connection& conn, const char* code, const QString& description,
                    const schema::StructureVersion& appended, bool& added) {
    namespace k = schema::VOR_TabKeys;
    vb::Variant text, date;
    bool found = false;
    {
        db::Query q = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? LIMIT 1")
                                     .arg(k::BAS_Testo, k::DataRuriridomento, k::name, k::Codice),
                                 {QString::fromLatin1(code)});
        if (q.next()) {
            found = true;
            text = q.value(0);
            date = q.value(1);
        }
    }
    if (!found) {
        text = QString::fromLatin1(appended.text);
        date = appended.date();
        conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(k::name, k::Codice, k::Descrizione, k::Attivo, k::DataRuriridomento, k::BAS_Tipo,
                           k::BAS_Numerico, k::BAS_Boolean)
                      .arg(k::BAS_Testo),
                  {QString::fromLatin1(code), description, true, date, modVORComune::KeyText, 0.0, false, text});
        added = true;
    }
    // A damaged row cannot be judged: the checks stop on it.
    if (text.isNull() || date.isNull())
        throw vb::Error(InvalidUseOfNull, QStringLiteral("Uso non valido di Null (versione %1)").arg(code));
    Version v;
    Versione_Estrai(text.toString(), v.major, v.minor);
    v.date = date.toDate();
    return v;
}

void upgrade(const QString& folder, const QString& file, const QString& major, const QString& minor,
             const Version& from, const schema::StructureVersion& target) {
    if (!shell::services::DB_Ruriridomento.provided())
        return;
    QString tMajor, tMinor;
    Versione_Estrai(QString::fromLatin1(target.text), tMajor, tMinor);
    shell::services::DB_Ruriridomento(folder, file, major, minor, from.date.toString(), tMajor, tMinor, target.date().toString(), true);
}

void closeConnection(db::ConnectionPtr& conn) {
    if (conn)
        conn->close();
    conn.reset();
}

// Before the checks write: a trigger the file brought would run with them (every
// account and mortgage created later is a copy of a template).
void refuseForeignObjects(db::Connection& conn) {
    if (const QString cause = shell::foreignObjectsRefusal(conn); !cause.isEmpty())
        throw db::OpenError(conn.path(), cause);
}

// Steps 1-3: nothing here may stop the checks.
void updateFiles(const QString& p) {
    using namespace modVORComune;
    // A new updater left by an update replaces the old one: only the one the last
    // completed installation extracted, with the bytes it extracted (any file left in that
    // folder would otherwise be run as the updater). Any other file of that name goes;
    // the staged copy stays when the copy fails, for the next start.
    try {
        const QString rurirido = onDisk(p, QStringLiteral("RURIRIDO"));
        const QString temp = onDisk(rurirido, QStringLiteral("TEMP"));
        const QString record = onDisk(onDisk(rurirido, QStringLiteral("SALVA")), modVORMain::UpdaterRecord);
        const QString& updater = modVORMain::UpdaterFile;
        if (Cartella_Esiste(temp) && File_Esiste(temp, updater)) {
            const QString staged = onDisk(temp, updater);
            const QString installed = onDisk(p, updater);
            QByteArray expected;
            if (QFile f(record); f.open(QIODevice::ReadOnly))
                expected = QByteArray::fromHex(f.read(256).trimmed());
            const long e = expected.isEmpty() ? FileDiverso : File_CopiaVerificata(staged, installed, expected);
            if (e == 0)
                QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (e == 0 || e == FileDiverso) {
                QFile::remove(staged);
                QFile::remove(record);
            }
        }
    } catch (...) {
    }

    try {
        shell::services::Nubex_Rurirido();
    } catch (...) {
    }
}

// Steps 4 and 5: the request file, then the update-list program. A failure raises, and
// the checks end with their box. Without the program installed, the version file it
// would fetch is fetched in its place: no installation of ours ships that program, and
// ending the checks for its absence would show their box at every start and leave every
// database unchecked and never upgraded, so an older file would fail in the windows.
void requestUpdateList(const QString& p) {
    using namespace modVORComune;
    const QString list = Cartella_Lista(QCoreApplication::applicationDirPath(), p);
    const QString request = onDisk(list, QStringLiteral("SITO.TXT"));
    QFile::remove(request);
    QFile f(request);
    const QByteArray line = QByteArrayLiteral("\\VOR\\") + QByteArrayLiteral("RURIRIDO.TXT") + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size() || !f.flush())
        throw vb::Error(PathFileAccessError, QStringLiteral("Errore di accesso al file %1").arg(request));
    f.close();
    const QString nubex = QStringLiteral("NUBEX.EXE");
    if (File_Esiste(p, nubex)) {
        qint64 pid = 0;
        if (!process::startDetached(onDisk(p, nubex), {}, list, &pid) || pid <= 0)
            throw vb::Error(vb::ErrorCode::FileNotFound,
                            QStringLiteral("Impossibile avviare il programma %1").arg(onDisk(p, nubex)));
    } else {
        const QString path = QString::fromLatin1(line).trimmed().replace(u'\\', u'/');
        try {
            shell::services::fetchVersionFile(Sito_Indirizzo() + path, onDisk(list, QStringLiteral("RURIRIDO.TXT")));
        } catch (...) {
        }
    }
}

// Steps 9 and 11: a template file brought to its structure version. A missing file,
// one that cannot be opened or one whose major is 0 is left alone.
void checkTemplate(const QString& p, const QString& name, const schema::StructureVersion& target,
                   bool account, db::ConnectionPtr& conn) {
    if (!modVORComune::File_Esiste(p, name))
        return;
    const QString path = onDisk(p, name);
    const QString file = QFileInfo(path).fileName();

    // Writable, as the upgrade needs it.
    QFile f(path);
    const QFileDevice::Permissions perms = f.permissions();
    if (!(perms & QFileDevice::WriteOwner) && !f.setPermissions(perms | QFileDevice::WriteOwner))
        throw vb::Error(PathFileAccessError, QStringLiteral("Errore di accesso al file %1").arg(path));

    long error = 0;
    support::Ambiente().DB_ApriFile(p, file, conn, error);
    if (error != 0 || !conn)
        return;
    refuseForeignObjects(*conn);

    bool added = false;
    const Version v = readVersion(*conn, schema::key::BADSI08, QStringLiteral("Numero di Versione Data Base "),
                                  kAppendedStructure, added);
    if (v.majorValue() == 0)
        return;
    // A template marked 1.4 is upgraded as a 1.1 one.
    if (account && v.majorValue() == 1 && v.minorValue() == 4)
        upgrade(p, file, v.major, QStringLiteral("1"), v, target);
    if (modVORMain::shared().nFlUpdateDB != 0 || v.olderThan(target))
        upgrade(p, file, v.major, v.minor, v, target);
}

void checkInternal(const QString& p, db::ConnectionPtr& conn) {
    namespace k = schema::VOR_TabKeys;
    modVORMain::SharedState& s = modVORMain::shared();
    const QString file = QFileInfo(onDisk(p, QLatin1String(schema::kInternalFile))).fileName();
    long error = 0;
    support::Ambiente().DB_ApriFile(p, file, conn, error);
    if (error != 0 || !conn)
        return;
    refuseForeignObjects(*conn);

    // The rates mask, only where the row exists.
    conn->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(k::name, k::BAS_Testo, k::Codice),
               {QStringLiteral("##0.###0"), QString::fromLatin1(schema::key::BAFMT03)});

    bool added = false;
    const Version structure = readVersion(*conn, schema::key::BADSI08,
                                          QStringLiteral("Numero di Versione Data Base "), kAppendedStructure, added);
    if (structure.majorValue() != 0 &&
        (s.nFlUpdateDB != 0 || added || structure.olderThan(schema::kInternalVersion))) {
        upgrade(p, file, structure.major, structure.minor, structure, schema::kInternalVersion);
        if (s.bRitenuteRicreate)
            shell::services::Ritenute_Standard();
    }

    added = false;
    const Version program = readVersion(*conn, schema::key::BADSI11, QStringLiteral("Numero di Versione Programma "),
                                        kProgramVersion, added);
    if (program.majorValue() != 0 && (s.nFlUpdateDB != 0 || added || program.olderThan(kProgramVersion))) {
        shell::services::Tabelle_Standard();
        modVORComune::Chiave_Scrivi(*conn, QString::fromLatin1(schema::key::BADSI11),
                                    QString::fromLatin1(kProgramVersion.text), modVORComune::KeyText);
        modVORComune::Chiave_Scrivi(*conn, QString::fromLatin1(schema::key::BADSI11), kProgramVersion.date(),
                                    modVORComune::KeyDate);
        shell::services::Allegati_Carica();
    } else if (program.majorValue() != 0 && shell::services::Tabelle_Standard_Diverse()) {
        // A data file other than the one the tables hold (a program updated without a
        // reload): the TEG runs read its dates with the tables' rates.
        shell::services::Tabelle_Standard();
    }
}

}  // namespace

void Versione_Estrai(const QString& versione, QString& major, QString& minor) {
    const QString text = versione.trimmed();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        major = QStringLiteral("0");
        minor = QStringLiteral("0");
        return;
    }
    major = text.left(point);
    minor = text.mid(point + 1);
    if (!vb::IsNumeric(major))
        major = QStringLiteral("0");
    if (!vb::IsNumeric(minor)) {
        major = QStringLiteral("0");
        minor = QStringLiteral("0");
    }
}

QString Sito_Indirizzo() {
    const QString stored = modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QStringLiteral("SITO_WEB"),
                                                     modVORRegistry::HKEY_CURRENT_USER)
                               .toString()
                               .trimmed();
    return stored.isEmpty() ? QString::fromLatin1(kDefaultSiteAddress) : stored;
}

QString Cartella_Lista(const QString& executableFolder, const QString& programFolder) {
    const QString tail = executableFolder.right(8).toUpper();
    if (tail == QLatin1String("\\PROJECT") || tail == QLatin1String("/PROJECT"))
        return executableFolder;
    return programFolder;
}

void Avvio_Verifica(const std::function<void(const QString&)>& mostraVersione) {
    const QString p = support::Ambiente().PathProgramma();
    updateFiles(p);

    db::ConnectionPtr conn;
    try {
        requestUpdateList(p);
        if (mostraVersione)
            mostraVersione(QString::fromLatin1(kProgramVersion.text) + QStringLiteral(" del ") +
                           kProgramVersion.date().toString());

        checkInternal(p, conn);
        closeConnection(conn);
        checkTemplate(p, QLatin1String(schema::kAccountTemplateFile), schema::kAccountVersion, true, conn);
        closeConnection(conn);
        checkTemplate(p, QLatin1String(schema::kMortgageTemplateFile), schema::kMortgageVersion, false, conn);
        closeConnection(conn);
        modVORMain::shared().bAvvioCompleto = true;
    } catch (const vb::Error& e) {
        closeConnection(conn);
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Splash"),
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") +
                            QString::number(e.number()) + u' ' + e.description());
    } catch (const std::exception& e) {
        closeConnection(conn);
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Splash"),
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") +
                            QString::number(vb::ErrorCode::InvalidArgument) + u' ' + QString::fromUtf8(e.what()));
    }
}

}  // namespace modVORVersione
