#include "update/update_check.h"

#include "platform/db.h"
#include "schema/columns.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/startup_checks.h"
#include "support/ambiente.h"
#include "update/frmVORCheckUpdate.h"
#include "update_core/background_download.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace modVORVersione {

namespace {

// No first line is longer than this in a version file worth reading.
constexpr qint64 kFirstLineLimit = 4096;

update::BackgroundDownload& versionFetch() {
    static update::BackgroundDownload fetch;
    return fetch;
}

}  // namespace

std::optional<update::Announcement> Ruriridomento_Annunciato() {
    using namespace modVORComune;
    const QString p = support::Ambiente().PathProgramma();
    const QString list = Cartella_Lista(QCoreApplication::applicationDirPath(), p);

    const QString onDiskUpdates = File_NomeSuDisco(p, QStringLiteral("RURIRIDO"));
    const QString updates = QDir(p).filePath(onDiskUpdates.isEmpty() ? QStringLiteral("RURIRIDO") : onDiskUpdates);
    if (!Cartella_Esiste(updates))
        QDir().mkpath(updates);

    const QString versionFile = File_NomeSuDisco(list, QStringLiteral("RURIRIDO.TXT"));
    if (versionFile.isEmpty())
        return std::nullopt;
    QFile f(QDir(list).filePath(versionFile));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<update::Announcement> a = update::readVersionLine(update::firstLine(f.read(kFirstLineLimit)));
    f.close();
    if (!a)
        return std::nullopt;

    QString major, minor;
    Versione_Estrai(QString::fromLatin1(kProgramVersion.text), major, minor);
    if (!update::newerThan(*a, major.toInt(), minor.toInt(), kProgramVersion.date()))
        return std::nullopt;

    namespace t = schema::VOR_Patch;
    const db::ConnectionPtr conn = support::Ambiente().internalConnection();
    const vb::Variant logged = conn->scalar(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(t::name, t::Codice), {a->name + QStringLiteral(".ZIP")});
    if (!logged.isEmpty())
        return std::nullopt;
    return a;
}

void Ruriridomenti_Verifica() {
    try {
        const std::optional<update::Announcement> a = Ruriridomento_Annunciato();
        if (!a)
            return;
        frmVORCheckUpdate offer(modVORMain::shared().mainWindow);
        offer.nMessaggio = 1;
        offer.UpdateDate = a->dateText;
        offer.UpdateName = a->name;
        offer.exec();
    } catch (...) {
    }
}

void fetchVersionFile(const QString& address, const QString& file) {
    versionFetch().start(address, file);
}

void waitForVersionFile() {
    versionFetch().wait();
}

}  // namespace modVORVersione
