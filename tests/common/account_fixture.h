#pragma once

// Small databases for engine and storage tests, built afresh in a temporary folder:
// an internal database (standard movement types, reason codes, general rate tables)
// and an account database (movements, complex-movement breakdowns, own rate tables,
// credit lines), both created from the schema code.
//
//   fixture::AccountFixture f;                 // empty databases, standard types
//   auto id = f.addMovement({.booked = d(2010, 1, 5), .euro = 100});
//   f.addRateTable(fixture::Internal, "TASSO_01", {{d(2010, 1, 1), 5.0}});
//   auto sample = f.addSampleAccount();        // the shared scenario, ids in `sample`

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace fixture {

inline vb::Date d(int year, int month, int day) { return vb::Date::fromYmd(year, month, day); }

enum Side { Internal, Account };

struct Movement {
    vb::Date booked = {};                          // DataRuriridomento
    std::optional<vb::Date> value = std::nullopt;  // MvB_DataValuta; the booking date when not given
    double euro = 0;
    std::optional<double> lire = std::nullopt;     // the exact conversion of euro when not given
    QString segno = QStringLiteral("D");
    int tipo = 1;                    // MvB_TipoOperazione
    long long causale = 0;           // MvB_IDCausale
    QString descrizione = {};
    bool operazione = false;         // MvB_Operazione
};

// The four parts of a complex closing movement, Euro; Lire are the exact conversions.
struct Breakdown {
    double interessiD = 0;
    double interessiA = 0;
    double spese = 0;
    double cms = 0;
};

// One dated row of a rate table: base rate, then bands 2 to 4 (rate, Euro limit).
struct RateRow {
    vb::Date from;
    double rate = 0;
    double limit1 = 0;  // Euro limit of band 1 (0 = open)
    std::vector<std::pair<double, double>> bands = {};  // bands 2..4: rate, Euro limit
};

// Ids of the shared scenario built by addSampleAccount().
struct Sample {
    vb::Date periodStart, periodEnd;        // 01/01/2010 - 31/03/2010
    std::vector<long long> movements;       // every movement, in insertion order
    long long complesso = 0;                // the type-8 closing movement (31/03/2010)
    int creditTable = 0;                    // internal TIN_ID, one row
    int debitTable = 0;                     // internal TIN_ID, rate change on 15/02/2010
    int accountTable = 0;                   // account TIN_ID (use -accountTable)
    long long causale = 0;                  // an active reason code used by a movement
};

class AccountFixture {
public:
    // Creates both databases; withStandardTypes inserts the eight standard movement types.
    explicit AccountFixture(bool withStandardTypes = true);

    db::Connection& conto() { return *m_conto; }
    db::Connection& interno() { return *m_interno; }
    const db::ConnectionPtr& contoPtr() const { return m_conto; }
    QString contoPath() const;
    QString internoPath() const;
    QString folder() const { return m_dir.path(); }

    // Any row of any table: column names and values.
    long long insert(db::Connection& conn, const char* table,
                     std::initializer_list<std::pair<const char*, vb::Variant>> values);

    void addStandardTypes();
    long long addCausale(const QString& descrizione, bool attivo = true);
    long long addMovement(const Movement& m);
    long long addBreakdown(long long mvbId, const Breakdown& b);
    // A rate table and its rows; returns its TIN_ID.
    int addRateTable(Side side, const QString& codice, const std::vector<RateRow>& rows = {});
    void addRateRow(Side side, int tinId, const RateRow& row);
    long long addCreditLine(vb::Date from, double euro);

    // The scenario shared by the engine tests: first quarter of 2010, a few debit and
    // credit movements around the period's limits, one complex closing movement with
    // its breakdown, a credit and a debit rate table (the debit one changes on
    // 15/02/2010), an account rate table and a credit line.
    Sample addSampleAccount();

private:
    QTemporaryDir m_dir;
    db::ConnectionPtr m_interno;
    db::ConnectionPtr m_conto;
};

// The rows a query returns, each its cells as text joined by '|': a table's content
// to compare before and after.
QStringList queryRows(db::Connection& conn, const QString& sql);

}  // namespace fixture
