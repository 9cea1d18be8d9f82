// The row writer stores what a single-precision field holds: a value bound to a
// SINGLE column is rounded through float before it reaches the file, so the stored
// number itself (read raw, not through the column's declared kind) is the single.

#include "platform/db.h"
#include "platform/error.h"
#include "schema/databases.h"
#include "schema/row_writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace R = schema::VOR_InteressiR;

// A new database of `kind` made as `file` in `dir`, open.
db::ConnectionPtr freshDatabase(const QTemporaryDir& dir, const char* file, schema::DatabaseKind kind) {
    const QString path = dir.filePath(QLatin1String(file));
    schema::createDatabase(path, kind);
    return db::Connection::open(path);
}

TEST(RowWriter, SingleColumnsStoreTheNearestSingle) {
    QTemporaryDir dir;
    const db::ConnectionPtr conn = freshDatabase(dir, "VOR_DB.MDB", schema::DatabaseKind::Internal);
    // TIR_PInteresse is SINGLE, TIR_PInteresse1 DOUBLE in the internal database.
    schema::RowWriter writer(*conn, R::tableInternal, {R::TIR_IDTestata, R::TIR_PInteresse, R::TIR_PInteresse1});
    const struct {
        vb::Variant value;
        vb::Variant single;  // stored in the SINGLE column
        vb::Variant dbl;     // stored in the DOUBLE column
    } cases[] = {
        {10.289, vb::Single(10.289), 10.289},
        {15.5875, vb::Single(15.5875), 15.5875},
        {2, 2.0, 2.0},
        {vb::Variant::null(), vb::Variant::null(), vb::Variant::null()},
    };
    for (const auto& c : cases) {
        const long long id = writer.insert({7, c.value, c.value});
        db::Query q = conn->query(QStringLiteral("SELECT %1 + 0, %2 + 0, %3 FROM %4 WHERE %5 = ?")
                                      .arg(R::TIR_PInteresse, R::TIR_PInteresse1, R::TIR_IDTestata, R::name, R::TIR_ID),
                                  {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0), c.single) << c.value;
        EXPECT_EQ(q.value(1), c.dbl) << c.value;
        EXPECT_EQ(q.getInt(2), 7);
    }
    EXPECT_NE(vb::Single(10.289), 10.289);  // the case above tells the two apart

    EXPECT_THROW(schema::RowWriter(*conn, R::tableInternal, {R::TIR_ID, "TIR_Nessuna"}), vb::Error);
    EXPECT_THROW(writer.insert({7, 1.0}), vb::Error);  // a value short
}

TEST(RowWriter, UpdatesRoundSingleColumnsToo) {
    QTemporaryDir dir;
    const db::ConnectionPtr conn = freshDatabase(dir, "VOR_CONTO.MDB", schema::DatabaseKind::Account);
    // In an account database every band rate is SINGLE; limits stay DOUBLE.
    schema::RowWriter writer(*conn, R::table, {R::TIR_PInteresse3, R::TIR_PCMS2, R::TIR_VEInteresse});
    const long long a = writer.insert({1.0, 1.0, 1.0});
    const long long b = writer.insert({2.0, 2.0, 2.0});
    EXPECT_EQ(writer.update({10.289, 0.135, 10.289}, R::TIR_ID, a), 1);
    db::Query q = conn->query(QStringLiteral("SELECT %1 + 0, %2 + 0, %3 FROM %4 ORDER BY %5")
                                  .arg(R::TIR_PInteresse3, R::TIR_PCMS2, R::TIR_VEInteresse, R::name, R::TIR_ID));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getDouble(0), vb::Single(10.289));
    EXPECT_EQ(q.getDouble(1), vb::Single(0.135));
    EXPECT_EQ(q.getDouble(2), 10.289);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getDouble(0), 2.0);  // the other row is untouched
    EXPECT_EQ(writer.update({1.0, 1.0, 1.0}, R::TIR_ID, b + 1), 0);
    EXPECT_THROW(writer.update({1.0, 1.0, 1.0}, "TIR_Nessuna", a), vb::Error);
}

}  // namespace
