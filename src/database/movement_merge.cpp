#include "database/movement_merge.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace database {

namespace {

namespace M = schema::VOR_Movimenti;
namespace C = schema::VOR_CBX;

using Months = std::set<std::pair<int, int>>;
using Month = std::pair<int, int>;
// What each month touched sums, movement by movement (the month rebuild's own reading).
using MonthRows = std::map<Month, std::vector<schema::VoceSaldo>>;

constexpr int kComplex = 8;

// In the order of schema::movimentoColumns() after the id, which Movimento_Controlla reads.
const char* const kMovementFields[] = {M::DataRuriridomento, M::MvB_DataValuta,     M::MvB_VLImporto, M::MvB_VEImporto,
                                       M::MvB_Segno,         M::MvB_Operazione,     M::MvB_TipoOperazione,
                                       M::MvB_IDCausale,     M::MvB_Causale,        M::MvB_Documento,
                                       M::Descrizione,       M::Attivo};
constexpr int kBooked = 0, kValued = 1, kLire = 2, kEuro = 3, kSign = 4;  // in kMovementFields
const char* const kBreakdownFields[] = {C::CBX_VEInteressiD, C::CBX_VLInteressiD, C::CBX_VEInteressiA, C::CBX_VLInteressiA,
                                        C::CBX_VESpese,      C::CBX_VLSpese,      C::CBX_VECMS,        C::CBX_VLCMS};
constexpr int kMovementCount = static_cast<int>(std::size(kMovementFields));
constexpr int kBreakdownCount = static_cast<int>(std::size(kBreakdownFields));

QString joined(const char* const* fields, int count, const QString& prefix = {}) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QLatin1String(fields[i]);
    return names.join(u',');
}

QString marks(int count) {
    QStringList m;
    for (int i = 0; i < count; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

void addMonth(Months& months, const QString& iso) {
    const int anno = iso.left(4).toInt(), mese = iso.mid(5, 2).toInt();
    if (anno > 0 && mese >= 1 && mese <= 12)
        months.emplace(anno, mese);
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Rows added by one INSERT of many VALUES: each single-row INSERT paid the table's
// cursors and its id counter again, per row.
class BatchInsert {
public:
    BatchInsert(db::Connection& conn, QString head, int columns) : m_conn(conn), m_head(std::move(head)), m_columns(columns) {
        m_pending.reserve(static_cast<std::size_t>(kRows * columns));
    }
    // Takes the row's values; the caller fills it again.
    void add(db::Params& row) {
        m_pending.insert(m_pending.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
        if (++m_rows == kRows) flush();
    }
    void flush() {
        if (m_rows == 0) return;
        std::unique_ptr<db::Statement>& st = m_statements[m_rows];
        if (!st) st = std::make_unique<db::Statement>(m_conn, sql(m_rows));
        st->exec(m_pending);
        clear();
    }
    // Drops the rows not stored yet (those of a source that failed).
    void clear() {
        m_pending.clear();
        m_rows = 0;
    }

private:
    // Within SQLite's oldest limit of 999 parameters a statement.
    static constexpr int kRows = 64;
    QString sql(int rows) const {
        QStringList values;
        const QString one = u'(' + marks(m_columns) + u')';
        for (int i = 0; i < rows; ++i)
            values << one;
        return m_head + values.join(u',');
    }
    db::Connection& m_conn;
    QString m_head;
    int m_columns;
    int m_rows = 0;
    db::Params m_pending;
    // By number of rows, kept for the whole merge: a statement of many rows takes about
    // as long to compile as to store the rows of a small source.
    std::map<int, std::unique_ptr<db::Statement>> m_statements;
};

// A source that does not open: its row is marked failed, with no box (nothing ran on it).
class SourceNotOpened : public vb::Error {
public:
    explicit SourceNotOpened(const vb::Error& e) : vb::Error(e) {}
};

}  // namespace

// The copies' inserts, on the destination, for the whole merge.
struct MergeStatements {
    // The first movement takes the table's next id; the others follow it one by one, as
    // they would one insert at a time, and their breakdowns know them without asking.
    // OR FAIL: a row refused fails the whole source anyway (its savepoint is undone),
    // and so no insert of many rows keeps a journal of its own.
    db::Statement insertFirst;
    BatchInsert movements, breakdowns;
    explicit MergeStatements(db::Connection& destination)
        : insertFirst(destination, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(M::name, joined(kMovementFields, kMovementCount), marks(kMovementCount))),
          movements(destination,
                    QStringLiteral("INSERT OR FAIL INTO %1 (%2,%3) VALUES ")
                        .arg(M::name, M::MvB_ID, joined(kMovementFields, kMovementCount)),
                    kMovementCount + 1),
          breakdowns(destination,
                     QStringLiteral("INSERT OR FAIL INTO %1 (%2,%3) VALUES ")
                         .arg(C::name, C::CBX_IDRiga, joined(kBreakdownFields, kBreakdownCount)),
                     kBreakdownCount + 1) {}
};

namespace {

// Appends every movement of the source, each complex one with the first of its
// breakdown rows; what each month booked gets goes into `months`.
void copySource(MergeStatements& st, db::Connection& destination, const QString& source, MonthRows& months,
                engine::ProgressSink& progress) {
    db::ConnectionPtr from;
    try {
        from = db::Connection::open(source, db::Connection::Mode::ReadOnly);
    } catch (const vb::Error& e) {
        throw SourceNotOpened(e);
    }
    const long long total =
        from->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(M::name)).toLongLong();
    if (total == 0)
        return;
    st.movements.clear();
    st.breakdowns.clear();
    // The first breakdown row of each complex movement, read with it; the breakdowns
    // are looked up for complex movements only.
    db::Query q = from->query(
        QStringLiteral("SELECT m.%10, %1, c.%2, %3 FROM %4 m LEFT JOIN %5 c ON c.%8 = CASE WHEN m.%6 = %7 THEN "
                       "(SELECT MIN(%8) FROM %5 WHERE %9 = m.%10) END ORDER BY m.%10")
            .arg(joined(kMovementFields, kMovementCount, QStringLiteral("m.")), C::CBX_ID,
                 joined(kBreakdownFields, kBreakdownCount, QStringLiteral("c.")), M::name, C::name,
                 M::MvB_TipoOperazione, QString::number(kComplex), C::CBX_ID, C::CBX_IDRiga)
            .arg(M::MvB_ID));
    const int max = static_cast<int>(std::min<long long>(total, 1 << 30));
    int done = 0;
    long long id = 0;
    db::Params movement(kMovementCount + 1);
    db::Params breakdown(kBreakdownCount + 1);
    const schema::Tracciato& movimento = schema::tracciatoMovimenti();
    for (int i = 0; i < kMovementCount; ++i)
        if (movimento.posizione(kMovementFields[i]) != i + 1)
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("%1: campi fuori ordine").arg(M::name));
    const schema::Tracciato& dettaglio = schema::tracciatoScomposizioni();
    const schema::Campo* campiDettaglio[kBreakdownCount];
    for (int i = 0; i < kBreakdownCount; ++i) campiDettaglio[i] = &dettaglio.campo(kBreakdownFields[i]);
    while (q.next()) {
        // Each field once, through the one reader, naming the source's movement, in the
        // order Movimento_Controlla checks them; what it hands out is what is copied. As
        // read raw, a Null amount was summed as 0 in the monthly rows, a long run of digits
        // stored as infinity, a date stored as a number written back as a text such as
        // "5881510-07-10". A Null value date is copied as it is: nothing is made of it. A
        // type keeps its stored value (a 0 stays 0, though every run reads it as 1).
        const schema::RigaLetta riga = schema::RigaLetta::movimento(q.getInt(0));
        for (int i = 0; i < kMovementCount; ++i) {
            const schema::Campo& campo = movimento.campi[static_cast<std::size_t>(i)];
            movement[i + 1] = schema::Campo_Leggi(q, i + 1, campo, riga);
            if (campo.zeroVale != 0) movement[i + 1] = q.value(i + 1);
        }
        const vb::Date booked = movement[1 + kBooked].toDate();
        const double lire = movement[1 + kLire].toDouble(), euro = movement[1 + kEuro].toDouble();
        const bool dare = movement[1 + kSign].toString() == QLatin1String("D");
        if (done == 0) {
            st.insertFirst.exec(db::Params(movement.begin() + 1, movement.end()));
            id = destination.lastInsertId();
        } else {
            if (id == std::numeric_limits<long long>::max())
                throw vb::Error(vb::ErrorCode::DatabaseQuery,
                                QStringLiteral("Identificativi esauriti nella tabella %1").arg(M::name));
            movement[0] = ++id;
            st.movements.add(movement);
        }
        months[{booked.year(), booked.month()}].push_back({booked, id, dare, euro, lire});
        if (!q.isNull(1 + kMovementCount)) {
            // Through the breakdown's declaration too, naming the source's row: copied as
            // read, a Null or infinite amount would be refused by every run of the
            // destination, far from the file it came from.
            const schema::RigaLetta riga = schema::RigaLetta::numerata(dettaglio.riga, q.getInt(1 + kMovementCount));
            breakdown[0] = id;
            for (int i = 0; i < kBreakdownCount; ++i)
                breakdown[i + 1] = schema::Campo_Leggi(q, kMovementCount + 2 + i, *campiDettaglio[i], riga);
            st.breakdowns.add(breakdown);
        }
        if (++done % 256 == 0 || done == max)
            progress.progress(done, max, {});
    }
    st.movements.flush();
    st.breakdowns.flush();
}

// The destination's own movements of the months given, below `sotto`, as the month
// rebuild sums them, each read through the one reader first: one that could not be read
// is refused (vb::Error naming it) as it would be summed with the copies, checked as
// they were read. One read over the span of those months; a month is taken by its
// text, so a day such as "2024-02-30" is met too.
void leggiMesi(db::Connection& conto, const Months& months, long long sotto, MonthRows& rows) {
    if (months.empty())
        return;
    const Month& first = *months.begin();
    const Month& last = *months.rbegin();
    const QString sql = QStringLiteral("SELECT %1, substr(%3, 1, 7) FROM %2 WHERE %3 >= ? AND %3 < ? AND +%4 < ?")
                            .arg(schema::movimentoColumns(), M::name, M::DataRuriridomento, M::MvB_ID);
    db::Query q = conto.query(sql, {vb::DateSerial(first.first, first.second, 1),
                                    vb::DateSerial(last.first, last.second + 1, 1), sotto});
    const int monthText = q.columnCount() - 1;
    while (q.next()) {
        const QString text = q.getText(monthText);
        if (!months.count({text.left(4).toInt(), text.mid(5, 2).toInt()}))
            continue;
        const schema::Movimento m = schema::readMovimento(q, 0, true);
        const Month month{m.contabile.year(), m.contabile.month()};
        rows[month].push_back({m.contabile, m.id, m.isDebit(), m.ve, m.vl});
    }
}

// The merge reads and writes all over the destination (the month rebuild walks the
// date index, the copy adds to it): with SQLite's small default cache most of that
// time went to reading pages again. A larger cache while the merge lasts, given back
// after; -1 when it could not be read or set.
long long largerCache(db::Connection& conn) {
    try {
        const long long before = conn.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        conn.scalar(QStringLiteral("PRAGMA cache_size = -65536"));
        return before;
    } catch (const vb::Error&) {
        return -1;
    }
}

}  // namespace

MovementMerge::MovementMerge(db::Connection& destination, engine::ProgressSink& progress)
    : m_destination(destination), m_progress(progress), m_cacheBefore(largerCache(destination)) {}

MovementMerge::~MovementMerge() {
    m_statements.reset();
    m_merge.reset();  // not finished: undone
    if (m_cacheBefore == -1)
        return;
    try {
        m_destination.scalar(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheBefore));
    } catch (const vb::Error&) {
    }
}

void MovementMerge::start(bool emptyFirst) {
    m_merge = std::make_unique<db::Transaction>(m_destination);
    if (!emptyFirst) {
        // The months are rebuilt by booking date: one of the destination's own that no
        // selection places would be left out of its month's sums unseen.
        schema::Tracciato_ControllaColonna(m_destination, schema::tracciatoMovimenti(), M::DataRuriridomento);
        return;
    }
    // Inside the merge's transaction: stored alone, a kill before the copies would leave
    // the destination neither as it was nor as merged.
    m_emptied = true;
    Months months;
    db::Query q = m_destination.query(
        QStringLiteral("SELECT DISTINCT substr(%1, 1, 7) FROM %2").arg(M::DataRuriridomento, M::name));
    while (q.next())
        addMonth(months, q.getText(0));
    m_destination.exec(QStringLiteral("DELETE FROM %1").arg(M::name));
    m_destination.exec(QStringLiteral("DELETE FROM %1").arg(C::name));
    // The months emptied would still show the totals of the movements deleted.
    for (const auto& [anno, mese] : months)
        schema::Movimenti_RuriridoSaldi(m_destination, anno, mese);
    for (const Month& month : months)
        m_months[month] = {};
}

MergeStatus MovementMerge::add(const QString& source, const SourceFailed& failed) {
    if (!m_merge)
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Unione movimenti non avviata"));
    MergeStatus status = NotMerged;
    try {
        status = addSource(source, failed);
    } catch (...) {
        m_statuses.push_back(NotMerged);
        undone();
        throw;
    }
    m_statuses.push_back(status);
    return status;
}

void MovementMerge::finish() {
    if (!m_merge)
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Unione movimenti non avviata"));
    // Nothing to store: the file keeps its bytes (a savepoint undone still rewrites pages).
    if (!m_emptied && std::find(m_statuses.begin(), m_statuses.end(), Merged) == m_statuses.end()) {
        m_merge.reset();
        return;
    }
    try {
        for (const Month& month : m_touched)
            schema::Saldi_ScriviMese(m_destination, month.first, month.second, std::move(m_months[month]));
        m_merge->commit();
    } catch (...) {
        undone();
        throw;
    }
}

void MovementMerge::undone() {
    m_merge.reset();
    for (MergeStatus& s : m_statuses)
        if (s == Merged)
            s = NotMerged;
}

MergeStatus MovementMerge::addSource(const QString& source, const SourceFailed& failed) {
    if (sameFile(source, m_destination.path()))
        return NotMerged;
    MonthRows booked;
    // The source's savepoint: undone alone when the source fails.
    db::Transaction one(m_destination);
    try {
        if (!m_statements) m_statements = std::make_unique<MergeStatements>(m_destination);
        copySource(*m_statements, m_destination, source, booked, m_progress);
    } catch (const SourceNotOpened&) {
        return MergeFailed;
    } catch (const vb::Error& e) {
        // Undone whole: a source stored in part would leave its other movements out
        // unseen, and a complex one without its breakdown.
        if (failed)
            failed(source, e);
        return MergeFailed;
    }
    // The monthly rows are rebuilt with the copies, once for the whole merge (finish): the
    // months' totals would not show the movements added. The months met for the first
    // time read the destination's own movements now, so that one that cannot be read
    // names this source; each month then keeps what it sums in hand, so a month several
    // sources book in is never read again. Kept as they go: a failure from here on undoes
    // the whole merge.
    Months fresh;
    long long firstCopied = std::numeric_limits<long long>::max();
    for (const auto& [month, rows] : booked) {
        if (!m_months.count(month))
            fresh.insert(month);
        firstCopied = std::min(firstCopied, rows.front().id);
    }
    MonthRows read;
    leggiMesi(m_destination, fresh, firstCopied, read);
    for (const Month& month : fresh)
        m_months[month] = std::move(read[month]);
    for (auto& [month, rows] : booked) {
        std::vector<schema::VoceSaldo>& all = m_months[month];
        all.insert(all.end(), rows.begin(), rows.end());
        m_touched.insert(month);
    }
    one.commit();
    return Merged;
}

MergeResult mergeMovements(db::Connection& destination, const QStringList& sources, bool emptyFirst,
                           engine::ProgressSink& progress, const SourceFailed& failed) {
    MergeResult result;
    result.status.assign(sources.size(), NotMerged);
    const int total = static_cast<int>(sources.size());
    MovementMerge merge(destination, progress);
    try {
        merge.start(emptyFirst);
        for (int i = 0; i < total; ++i) {
            merge.add(sources[i], failed);
            progress.overall(i + 1, total);
        }
        merge.finish();
    } catch (const vb::Error& e) {
        result.failure = e.description();
    }
    std::copy(merge.statuses().begin(), merge.statuses().end(), result.status.begin());
    return result;
}

}  // namespace database
