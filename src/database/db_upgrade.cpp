#include "database/db_upgrade.h"

#include "database/db_backup.h"
#include "database/db_upgrade_steps.h"
#include "database/frmVORUpdtMsg.h"
#include "platform/db.h"
#include "platform/db_catalog.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace modVORDBUpdate {

namespace {

using Step = bool (*)();

// Any call that stamps no version answers nonzero: the database check takes 0 as
// aligned, so an upgrade that failed or found no steps would be listed as done.
constexpr long kNotUpgraded = 1;

std::optional<schema::DatabaseKind> kindOf(const QString& file) {
    // In any case: spelt otherwise on disk, the internal database would be given the
    // account steps and never its own.
    if (file.compare(QLatin1String(schema::kInternalFile), Qt::CaseInsensitive) == 0)
        return schema::DatabaseKind::Internal;
    const QString prefix = file.left(3).toUpper();
    if (prefix == QLatin1String("VOR"))
        return schema::DatabaseKind::Account;
    if (prefix == QLatin1String("ZEL"))
        return schema::DatabaseKind::Mortgage;
    return std::nullopt;
}

// The steps of a version key; the last one decides the stamp. None for an unknown key.
std::vector<Step> stepsFor(schema::DatabaseKind kind, const QString& key) {
    auto is = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (key == QLatin1String(k))
                return true;
        return false;
    };
    switch (kind) {
    case schema::DatabaseKind::Internal:
        if (is({"10_10", "10_11"}))
            return {Interno_V10V11, Interno_V10V11Bis, Interno_V11V11};
        if (is({"11_11"}))
            return {Interno_V11V11};
        if (is({"11_12"}))
            return {Ruriridomento_Vuoto};
        break;
    case schema::DatabaseKind::Account:
        if (is({"00_10"}))
            return {Elaborazione_Ricrea};
        if (is({"10_10", "10_11", "11_11", "10_12", "11_12", "12_12"}))
            return {Elaborazione_Ricrea, Conto_V10V11, Ruriridomento_Vuoto, Conto_V11V11, Conto_V11V12};
        break;
    case schema::DatabaseKind::Mortgage:
        if (is({"00_10"}))
            return {Ruriridomento_Vuoto};
        if (is({"10_10"}))
            return {Mutuo_V10V10};
        break;
    }
    return {};
}

bool structureComplete(db::Connection& conn, schema::DatabaseKind kind) {
    for (const schema::Table* t : schema::tablesOf(kind)) {
        const QString table = QLatin1String(t->name);
        if (!db::catalog::tableExists(conn, table))
            return false;
        // A recalculated plan of another layout is left as found, rows and all, and the
        // file still takes its version: the table would stay as it is either way, while
        // holding the file back would undo the whole upgrade at every open, leaving the
        // plan and payment tables without the columns the program reads.
        if (t == &schema::ZEL_RateRic::table)
            continue;
        for (const schema::Column& c : t->columns)
            if (!db::catalog::columnExists(conn, table, QLatin1String(c.name)))
                return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void failureBox(const vb::Error& e, const QString& file, const QString& tail = {}) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                    QStringLiteral("Attenzione !!\r\nErrore %1\r\n%2\r\nRuriridomento Database %3")
                            .arg(e.number())
                            .arg(e.description(), file) +
                        tail);
}

QString notDone(const UpgradeState& s) {
    return QStringLiteral("non eseguito: il DataBase è rimasto alla Versione ") + s.sVersioneMajor + u'.' +
           s.sVersioneMinor;
}

// Shown while the steps run, when the caller wants messages and there are windows.
class ProgressWindow {
public:
    ProgressWindow(bool wanted, const QString& file) {
        if (!wanted || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        m_window = std::make_unique<frmVORUpdtMsg>();
        m_window->Messaggio = QStringLiteral("Ruriridomento DataBase ") + file + QStringLiteral(" in corso");
        m_window->show();
        QCoreApplication::processEvents();
    }
    void close() { m_window.reset(); }

private:
    std::unique_ptr<frmVORUpdtMsg> m_window;
};

}  // namespace

long DB_Ruriridomento(const QString& cartella, const QString& file, const QString& major, const QString& minor,
                      const QString& data, const QString& majorNuovo, const QString& minorNuovo,
                      const QString& dataNuova, bool mostra) {
    UpgradeState& s = upgradeState();
    s = UpgradeState{};
    s.sCartellaRuriridomento = cartella;
    s.sFileRuriridomento = file;
    s.sVersioneMajor = major;
    s.sVersioneMinor = minor;
    s.sVersioneData = data;
    s.sNuovaMajor = majorNuovo;
    s.sNuovaMinor = minorNuovo;
    s.sNuovaData = dataNuova;
    s.bMessaggio = mostra;
    s.sChiaveVersione = major + minor + u'_' + majorNuovo + minorNuovo;

    const std::optional<schema::DatabaseKind> kind = kindOf(file);
    if (!kind)
        return kNotUpgraded;
    const QString path = cartella + u'/' + file;

    // The internal database is upgraded on the shared connection, the one its
    // catalogue rows are written through.
    db::ConnectionPtr conn;
    try {
        const db::ConnectionPtr interno = support::Ambiente().ConnInterno();
        if (*kind == schema::DatabaseKind::Internal && interno && sameFile(interno->path(), path))
            conn = interno;
        else
            conn = db::Connection::open(path);
    } catch (const vb::Error& e) {
        failureBox(e, file);
        return e.number() != 0 ? e.number() : kNotUpgraded;
    }

    const std::vector<Step> steps = stepsFor(*kind, s.sChiaveVersione);
    ProgressWindow window(mostra, file);
    if (steps.empty())
        return kNotUpgraded;
    s.chiudiMessaggio = [&window] { window.close(); };

    // All or nothing, where each step would leave its changes: a step failing half way
    // would leave a file neither of the old structure nor of the new, its re-created
    // tables gone, yet run again as if old at the next check.
    bool committed = false;
    try {
        // The copy first, and no upgrade without it: the steps drop and re-create
        // tables and rewrite columns, so a file they changed holds no longer what the
        // older program wrote, and the transaction undoes only a run that fails; a
        // change the checks cannot see (a step filling a column wrongly) would lose the
        // old rows for good.
        database::backupDatabase(*conn, path + u'.' + major + u'_' + minor + QStringLiteral(".BAK"),
                                 database::EarlierCopy::Keep);
        db::Transaction tx(*conn);
        s.catRuriridomento = conn.get();
        bool decided = false;
        for (Step step : steps) decided = step();
        const bool alive = sqlite3_get_autocommit(conn->handle()) == 0;  // SQLite may have rolled back itself
        const bool current = majorNuovo + u'.' + minorNuovo == QLatin1String(schema::currentVersion(*kind).text);
        // The current version only over the current structure: stamped over an older layout
        // (a step with nothing to do, such as a mortgage file's "00_10"), the file would count
        // as current, never be upgraded again, and its readers would meet columns missing.
        if (decided && alive && !s.bRiempimentoFallito && (!current || structureComplete(*conn, *kind)) &&
            Versione_Imposta()) {
            tx.commit();
            committed = true;
        }
    } catch (const vb::Error& e) {
        s.catRuriridomento = nullptr;
        s.chiudiMessaggio = nullptr;
        window.close();
        failureBox(e, file, QStringLiteral("\r\n") + notDone(s));
        return e.number() != 0 ? e.number() : kNotUpgraded;
    }
    s.catRuriridomento = nullptr;
    s.chiudiMessaggio = nullptr;
    window.close();
    // Said in its own box, with no completion box after it: "Eseguito con successo"
    // over a file left at its old version would report the failure as a success.
    if (!committed) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                        QStringLiteral("Attenzione !!\r\nRuriridomento Database ") + file + QStringLiteral("\r\n") +
                            notDone(s));
        return kNotUpgraded;
    }
    if (s.bRitenuteRicreate)
        modVORMain::shared().bRitenuteRicreate = true;
    if (mostra && s.bDBModificato)
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Ruriridomento DataBase: ") + QDir::toNativeSeparators(path) + QStringLiteral("\r\nda Versione: ") +
                            major + u'.' + minor + QStringLiteral(" del ") + data + QStringLiteral("\r\na Versione: ") +
                            majorNuovo + u'.' + minorNuovo + QStringLiteral(" del ") + dataNuova +
                            QStringLiteral("\r\nEseguito con successo"));
    // Non-zero unless stamped: the check window's lamp would show a file that was not
    // upgraded as aligned.
    return s.bVersioneScritta ? 0 : kNotUpgraded;
}

}  // namespace modVORDBUpdate
