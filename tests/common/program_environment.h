#pragma once

// Points the environment object at an AccountFixture's folder for the life of the
// object: program and data folder, the internal database open through the shared
// connection, the account database open on request, and a reports folder holding
// the delivered templates (tests add their own). Leaves a fresh environment behind.
//
//   fixture::AccountFixture f;
//   fixture::ProgramEnvironment env(f);
//   env.openAccount();
//   env.writeTemplate("VOR_PROVA", "[report]\ntitle: Prova\n...");

#include "common/account_fixture.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace fixture {

class ProgramEnvironment {
public:
    explicit ProgramEnvironment(AccountFixture& f) : m_folder(f.folder()) {
        support::Ambiente::resetState();
        support::Ambiente env;
        env.setPathProgramma(m_folder);
        env.setPathDati(m_folder);
        if (env.DB_ApriInterno() != 0) throw std::runtime_error("cannot open the internal database");
        QDir(m_folder).mkpath(QStringLiteral("reports"));
#ifdef VOR_SOURCE_DIR
        const QDir delivered(QStringLiteral(VOR_SOURCE_DIR "/reports"));
        for (const QString& name : delivered.entryList({QStringLiteral("*.RPT")}, QDir::Files))
            QFile::copy(delivered.filePath(name), reportsFolder() + name);
#endif
    }
    ~ProgramEnvironment() { support::Ambiente::resetState(); }
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    void openAccount() {
        if (support::Ambiente().DB_ApriConto(QStringLiteral("CONTO.MDB")) != 0)
            throw std::runtime_error("cannot open the account database");
    }
    void closeAccount() { support::Ambiente().DB_ChiudiConto(); }

    // Ends with "/".
    QString reportsFolder() const { return m_folder + QStringLiteral("/reports/"); }
    void writeTemplate(const QString& code, const QString& text) const {
        QFile f(reportsFolder() + code + QStringLiteral(".RPT"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write a template");
        f.write(text.toUtf8());
    }

private:
    QString m_folder;
};

}  // namespace fixture
