/*
 * Builds a throwaway pair of databases in a temporary folder, one internal and one for an account,
 * and fills them with known rows for tests. The typed add methods all end in insert, which writes
 * one row and returns its id, and that id is what links a breakdown to its movement or a rate row
 * to its table header. Callers give amounts in euro and the lira columns are derived here. The
 * constructor creates and opens both files before any row can go in, and addSampleAccount then
 * combines the add methods into one worked quarter.
 */
#include "common/account_fixture.h"

#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/record_fields_condizioni.h"

#include <QDir>
#include <QStringList>

#include <stdexcept>

namespace fixture {

namespace {

// The fixed legal conversion rate. Products are stored unrounded, so 1000 euro becomes 1936270
// lire and 0.01 euro becomes 19.3627.
constexpr double kLirePerEuro = 1936.27;

QString name(const char* n) { return QString::fromLatin1(n); }

}  // namespace

AccountFixture::AccountFixture(bool withStandardTypes) {
    // Both paths are built from this folder, so an unusable one stops the construction before any
    // file is created.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // The schema has to exist in each file before its connection is opened and used below.
    schema::createDatabase(internoPath(), schema::DatabaseKind::Internal);
    schema::createDatabase(contoPath(), schema::DatabaseKind::Account);
    m_interno = db::Connection::open(internoPath());
    m_conto = db::Connection::open(contoPath());
    // Test files need no protection against power loss: skip the syncs.
    m_interno->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    m_conto->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    if (withStandardTypes)
        addStandardTypes();
}

QString AccountFixture::contoPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("CONTO.MDB")); }
QString AccountFixture::internoPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("VOR_DB.MDB")); }

long long AccountFixture::insert(db::Connection& conn, const char* table,
                                 std::initializer_list<std::pair<const char*, vb::Variant>> values) {
    // The three lists grow in step: the nth mark binds the nth parameter to the nth column, so
    // anything added to one must be added to all.
    QStringList cols, marks;
    db::Params params;
    for (const auto& [col, v] : values) {
        cols << name(col);
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    // A CMS or conditions row gets 0 in every figure not given, as its editor writes it
    // (neither leaves one empty); a Null given stays Null.
    for (const schema::Tracciato* t : {&schema::tracciatoCMS(), &schema::tracciatoParametri()}) {
        if (QString::fromLatin1(table).compare(QLatin1String(t->tabella), Qt::CaseInsensitive) != 0) continue;
        for (const schema::Campo& c : t->campi) {
            // Day columns are left out, since a 0 there would be read as a date rather than as an
            // empty figure. A column counts as given by its name alone, in any letter case, which
            // keeps it from appearing twice in the statement.
            if (c.dominio == schema::Dominio::Giorno || cols.contains(name(c.colonna), Qt::CaseInsensitive)) continue;
            cols << name(c.colonna);
            marks << QStringLiteral("?");
            params.push_back(0.0);
        }
    }
    // Table and column names cannot be bound as parameters, so they go into the text, while the
    // values are bound.
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name(table), cols.join(','), marks.join(',')),
              params);
    return conn.lastInsertId();
}

void AccountFixture::addStandardTypes() {
    namespace T = schema::VOR_TipoMovimenti;
    // One existing row is enough to skip the whole list, so a second call adds no duplicates but
    // does not complete a partial list either.
    if (interno().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name(T::name))).toLongLong() > 0)
        return;
    // The ids are given explicitly because movements refer to them by number: the sample uses 2,
    // 3, 5 and 8.
    struct Type {
        int id;
        const char* code;
        const char* text;
        bool active;
    };
    const Type types[] = {
        {1, "MGE", "Movimento Generico", true},          {2, "COB", "Competenze Bancarie", true},
        {3, "SPE", "Spese", true},                       {4, "AIN", "Competenze Altri Rapporti", true},
        {5, "SAI", "Saldi Intermedi", true},             {6, "COC", "Competenze Calcolate", false},
        {7, "CMS", "Commissione Massimo Scoperto", true}, {8, "CBX", "Competenze Dettagliate", true},
    };
    for (const Type& t : types)
        insert(interno(), T::name,
               {{T::TIM_ID, t.id}, {T::Codice, t.code}, {T::Descrizione, t.text}, {T::Attivo, t.active}});
}

long long AccountFixture::addCausale(const QString& descrizione, bool attivo) {
    namespace C = schema::VOR_Causali;
    // The code is the first 12 characters of the description, so two descriptions that start alike
    // get the same code. BONIFICO, with 8, is kept whole.
    return insert(interno(), C::name,
                  {{C::Codice, descrizione.left(12)}, {C::Descrizione, descrizione}, {C::TMB_Segno, "="},
                   {C::TMB_Operazione, false}, {C::Attivo, attivo}});
}

long long AccountFixture::addMovement(const Movement& m) {
    namespace M = schema::VOR_Movimenti;
    // Without a value date the booking date serves for both. A lira amount given by the caller is
    // stored as it is, even when it disagrees with the euro one.
    return insert(conto(), M::name,
                  {{M::DataRuriridomento, m.booked},
                   {M::MvB_DataValuta, m.value.value_or(m.booked)},
                   {M::MvB_VEImporto, m.euro},
                   {M::MvB_VLImporto, m.lire.value_or(m.euro * kLirePerEuro)},
                   {M::MvB_Segno, m.segno},
                   {M::MvB_TipoOperazione, m.tipo},
                   {M::MvB_IDCausale, m.causale},
                   {M::MvB_Operazione, m.operazione},
                   {M::Descrizione, m.descrizione},
                   {M::Attivo, true}});
}

long long AccountFixture::addBreakdown(long long mvbId, const Breakdown& b) {
    namespace X = schema::VOR_CBX;
    // CBX_IDRiga carries the id returned by addMovement, so the movement is inserted first.
    // Interest of 100 euro is stored with 193627 lire beside it.
    return insert(conto(), X::name,
                  {{X::CBX_IDRiga, mvbId},
                   {X::CBX_VEInteressiD, b.interessiD},
                   {X::CBX_VLInteressiD, b.interessiD * kLirePerEuro},
                   {X::CBX_VEInteressiA, b.interessiA},
                   {X::CBX_VLInteressiA, b.interessiA * kLirePerEuro},
                   {X::CBX_VESpese, b.spese},
                   {X::CBX_VLSpese, b.spese * kLirePerEuro},
                   {X::CBX_VECMS, b.cms},
                   {X::CBX_VLCMS, b.cms * kLirePerEuro}});
}

int AccountFixture::addRateTable(Side side, const QString& codice, const std::vector<RateRow>& rows) {
    namespace H = schema::VOR_InteressiT;
    db::Connection& conn = side == Internal ? interno() : conto();
    // The header goes in first because its new id is what the rows point to. With no rows given, a
    // header alone remains.
    const int id = static_cast<int>(
        insert(conn, H::name, {{H::Codice, codice}, {H::Descrizione, codice}, {H::Attivo, true}, {H::TIN_Tipo, 0}}));
    for (const RateRow& r : rows)
        addRateRow(side, id, r);
    return id;
}

void AccountFixture::addRateRow(Side side, int tinId, const RateRow& row) {
    namespace R = schema::VOR_InteressiR;
    db::Connection& conn = side == Internal ? interno() : conto();
    // A band is a pair of rate and limit. Missing bands give 0 for both, and a fourth or later one
    // is ignored. In the sample's row of 9.5 up to 5000 with the single band {11.0, 0},
    // PInteresse1 is 11, its limit 0, and bands 2 and 3 are all 0.
    auto band = [&](size_t i, bool limit) -> vb::Variant {
        if (i >= row.bands.size())
            return 0.0;
        return limit ? row.bands[i].second : row.bands[i].first;
    };
    insert(conn, R::name,
           {{R::TIR_IDTestata, tinId},
            {R::TIR_DataRuriridomento, row.from},
            {R::TIR_PInteresse, row.rate},
            {R::TIR_VEInteresse, row.limit1},
            {R::TIR_VLInteresse, row.limit1 * kLirePerEuro},
            {R::TIR_PInteresse1, band(0, false)},
            {R::TIR_VEInteresse1, band(0, true)},
            {R::TIR_VLInteresse1, band(0, true).toDouble() * kLirePerEuro},
            {R::TIR_PInteresse2, band(1, false)},
            {R::TIR_VEInteresse2, band(1, true)},
            {R::TIR_VLInteresse2, band(1, true).toDouble() * kLirePerEuro},
            {R::TIR_PInteresse3, band(2, false)},
            {R::TIR_VEInteresse3, band(2, true)},
            {R::TIR_VLInteresse3, band(2, true).toDouble() * kLirePerEuro}});
}

long long AccountFixture::addCreditLine(vb::Date from, double euro) {
    namespace F = schema::VOR_FIDI;
    return insert(conto(), F::name,
                  {{F::FID_DataRuriridomento, from}, {F::FID_VEFido, euro}, {F::FID_VLFido, euro * kLirePerEuro}});
}

Sample AccountFixture::addSampleAccount() {
    Sample s;
    s.periodStart = d(2010, 1, 1);
    s.periodEnd = d(2010, 3, 31);
    s.causale = addCausale(QStringLiteral("BONIFICO"));
    // Ids are collected in order of insertion, not of date, so tests that index the list depend on
    // the order of the calls below.
    const auto add = [&](const Movement& m) {
        const long long id = addMovement(m);
        s.movements.push_back(id);
        return id;
    };
    // Booked before the period, valued inside it.
    add({.booked = d(2009, 12, 31), .value = d(2010, 1, 5), .euro = 1000, .segno = "A", .descrizione = "VERSAMENTO"});
    add({.booked = d(2010, 1, 4), .euro = 5000, .segno = "A", .causale = s.causale, .descrizione = "STIPENDIO"});
    // Booked on the first day, valued the day before.
    add({.booked = d(2010, 1, 1), .value = d(2009, 12, 31), .euro = 50, .tipo = 3, .descrizione = "SPESE"});
    // Booked inside, valued well before the period.
    add({.booked = d(2010, 1, 15), .value = d(2009, 12, 10), .euro = 200, .descrizione = "ASSEGNO"});
    add({.booked = d(2010, 2, 10), .euro = 3000, .descrizione = "PRELIEVO"});
    add({.booked = d(2010, 3, 20), .euro = 2000, .segno = "A", .tipo = 5, .descrizione = "SALDO"});
    // Booked on the last day, valued after the period.
    add({.booked = d(2010, 3, 31), .value = d(2010, 4, 5), .euro = 80, .tipo = 2, .descrizione = "COMPETENZE"});
    // The quarter's closing: debit interest 100, credit interest 5, charges 15, CMS 10.
    s.complesso = add({.booked = d(2010, 3, 31), .euro = 120, .tipo = 8, .descrizione = "CHIUSURA"});
    // The parts add up to the movement's amount: 100 + 15 + 10 of debits less 5 of credit interest
    // is 120. Change one and the other must follow.
    addBreakdown(s.complesso, {.interessiD = 100, .interessiA = 5, .spese = 15, .cms = 10});
    // Booked after the period, valued inside it.
    add({.booked = d(2010, 4, 2), .value = d(2010, 3, 30), .euro = 300, .segno = "A", .descrizione = "ACCREDITO"});

    s.creditTable = addRateTable(Internal, QStringLiteral("TASSO_01"), {{d(2009, 1, 1), 0.5}});
    // The second row starts inside the period, so the debit rate changes halfway: 45 days from 1
    // January fall under 8.0 and 45 from 15 February under 9.5.
    s.debitTable = addRateTable(Internal, QStringLiteral("TASSO_02"),
                                {{d(2009, 1, 1), 8.0}, {d(2010, 2, 15), 9.5, 5000, {{11.0, 0}}}});
    // This table lives in the account database, so its id may equal one of the two above and means
    // something only together with its side.
    s.accountTable = addRateTable(Account, QStringLiteral("CONTO_01"), {{d(2010, 1, 1), 10.0}});
    addCreditLine(d(2009, 1, 1), 2000);
    return s;
}

// Gives one string for each row, its columns joined by a bar, and an empty list when nothing
// matches. Rows come in the order of the statement, so a comparison of two results needs an ORDER
// BY. A bar inside a value is not escaped.
QStringList queryRows(db::Connection& conn, const QString& sql) {
    QStringList out;
    db::Query q = conn.query(sql);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.columnCount(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace fixture
