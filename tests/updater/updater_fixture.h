#pragma once

// A program folder for the updater's tests: the two programs, a report, an account, the
// internal database with its update log; archives made in its update folder.

#include "common/fresh_registry.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/prompt_double.h"
#include "platform/zip_writer.h"
#include "updater/install.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace updater_test {


inline void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the program folder outside RURIRIDO with a digest of its bytes; folders
// listed too.
inline std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (name.startsWith(QLatin1String("RURIRIDO")))
            continue;
        files[name] = QFileInfo(path).isDir() ? QByteArray("<dir>")
                                              : QCryptographicHash::hash(read(path), QCryptographicHash::Sha256);
    }
    return files;
}

// A program folder: the programs, a report, an account, the internal database.
struct ProgramFolder {
    QTemporaryDir dir;
    updater::Cartelle c{dir.path()};

    ProgramFolder() {
        write(path("VOR"), "vor vecchio");
        write(path("VOR_Rurirido"), "aggiornatore vecchio");
        write(path("reports/A.RPT"), "rapporto A vecchio");
        write(path("DATABASE/VOR_ROSSI.MDB"), "conto dell'utente");
        auto conn = db::Connection::open(path("VOR_DB.MDB"), db::Connection::Mode::Create);
        conn->exec(QStringLiteral("CREATE TABLE VOR_Patch (PAT_ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT, "
                                  "Descrizione TEXT, Attivo BOOLEAN, DataRuriridomento DATE, PAT_DataApplicazione DATE)"));
        QDir().mkpath(path("RURIRIDO"));
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // An archive of RURIRIDO holding the named files.
    void archive(const QString& name, const std::vector<std::pair<QString, QByteArray>>& files) {
        QTemporaryDir src;
        zipfile::Writer w(QDir(path("RURIRIDO")).filePath(name));
        for (const auto& [file, bytes] : files) {
            write(src.filePath(file), bytes);
            w.add(src.filePath(file), file, {});
        }
        w.close();
    }
    int logRows() const {
        return db::Connection::open(path("VOR_DB.MDB"))->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Patch")).toInt();
    }
};

struct Box : updater::Messaggi {
    QString text;
    QString testo() const override { return text; }
    void aggiungi(const QString& t) override { text += t; }
};

inline bool accept(const QString&, const QByteArray&, QString*) { return true; }

// The maker's key the installation checks signatures against.
inline void setMakerKey(const QString& pem) {
    registry::Key key;
    registry::createKey(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR\\STARTUP", &key);
    registry::setValue(key, "UPDATE_PUBLIC_KEY", registry::Value::sz(registry::storedText(pem)));
}

// Answers the installation's question after running something while it waits.
struct WhileAsked : prompt::ScriptedPrompt {
    std::function<void()> during;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        if (during)
            during();
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
};

// A window test's surroundings: its own settings, recorded program starts and boxes,
// a program folder.
struct WindowTest : ::testing::Test {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
    ProgramFolder p;
};

}  // namespace updater_test
