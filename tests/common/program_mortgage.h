#pragma once

// A mortgage file "ROSSI.MDB" made in the program folder's mortgage folder and opened as
// the file in use, its parameters stored: what the mortgage windows' tests start from.
//   fixture::LauncherSetup env;
//   conn = fixture::openProgramMortgage(env, fixture::mortgageParameters("10", "100.000,00"));

#include "common/launcher_setup.h"
#include "mortgage/parameters.h"
#include "platform/db.h"
#include "schema/databases.h"
#include "support/ambiente.h"

#include <QDir>

#include <gtest/gtest.h>

namespace fixture {

// Opened 31/12/2004, first due 31/01/2005, at 5,250 %.
inline mortgage::Parameters mortgageParameters(const char* durata, const char* importo) {
    mortgage::Parameters p;
    p.durata = QString::fromLatin1(durata);
    p.importo = QString::fromLatin1(importo);
    p.dataAccensione = vb::Date::fromYmd(2004, 12, 31);
    p.dataPrimaScadenza = vb::Date::fromYmd(2005, 1, 31);
    p.tasso = QStringLiteral("5,250");
    return p;
}

// Null (with the test failed) when the file cannot be opened.
inline db::ConnectionPtr openProgramMortgage(LauncherSetup& env, const mortgage::Parameters& p) {
    const QString folder = env.program.filePath(QStringLiteral("DATABASEMUTUI"));
    QDir().mkpath(folder);
    schema::createDatabase(QDir(folder).filePath(QStringLiteral("ROSSI.MDB")), schema::DatabaseKind::Mortgage);
    support::Ambiente().setPathDati(folder);
    const long opened = support::Ambiente().DB_ApriConto(QStringLiteral("ROSSI.MDB"));
    EXPECT_EQ(opened, 0);
    if (opened != 0) return nullptr;
    db::ConnectionPtr conn = support::Ambiente().ConnConto();
    mortgage::saveParameters(*conn, p);
    return conn;
}

}  // namespace fixture
