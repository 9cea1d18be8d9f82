#pragma once

// A mortgage database in a temporary folder, with a plan and payments written as the
// plan's save and the payments window would store them.

#include "common/mortgage_file.h"
#include "common/account_fixture.h"
#include "platform/db.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <QTemporaryDir>

namespace paytest {

using fixture::d;

struct MortgageDb : fixture::MortgageFile {
    // The mortgage's currency and capital (MUTUO01), as the parameter window writes them.
    void mortgage(bool lire, const QString& capitale) {
        modVORComune::writeKey(*conn, QStringLiteral("MUTUO01"), lire, modVORComune::KeyBoolean);
        modVORComune::writeKey(*conn, QStringLiteral("MUTUO01"), capitale, modVORComune::KeyText);
    }
    // Instalments 1..n, monthly from 31/01/2005, each 1000 Euro (and its Lire).
    void plan(int n, double euro = 1000, double lire = 1936270) {
        for (int i = 1; i <= n; ++i) {
            const vb::Date due = vb::DateAddMonths(d(2005, 1, 31), i - 1);
            conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_VLImporto, RAT_VEImporto, "
                                      "RAT_PInteresse, Attivo, DataRuriridomento) VALUES (?, ?, ?, ?, 4.5, 1, ?)"),
                       {i, due, lire, euro, due});
        }
    }
    void payment(long long id, int rata, vb::Date when, double euro, bool fromPlan = false) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                  "PAG_VLImporto, PAG_VESpese, PAG_VLSpese, PAG_PMORA, Descrizione, Attivo, "
                                  "DataRuriridomento) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 'nota', ?, ?)"),
                   {id, rata, when, euro, euro * 1936.27, fromPlan, when});
    }
    QStringList rows(const QString& sql) { return fixture::queryRows(*conn, sql); }
};

}  // namespace paytest
