/*
 * Checks the catalogue functions against a real SQLite file: looking names up, rebuilding a table,
 * adding, filling and dropping columns, and undoing it all by rollback. The fixture gives each
 * test a new database with one table of three rows. The tests change its layout inside a
 * Transaction, then read names and rows back through the same connection. Two of them commit,
 * while the last lets the transaction end uncommitted.
 */
#include "platform/db_catalog.h"
#include "platform/error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cat = db::catalog;

namespace {

class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::open(dir.filePath("c.db"), db::Connection::Mode::Create);
        // An older movement table: id not the key, a unique index standing for the key,
        // a plain index, and a child table pointing at the ids.
        conn->execScript(QStringLiteral(
            "CREATE TABLE vor_movimenti (MvB_ID INTEGER, Descrizione TEXT(64), Vecchia TEXT(3));"
            "CREATE UNIQUE INDEX Chiave ON vor_movimenti (MvB_ID);"
            "CREATE INDEX Descrizione ON vor_movimenti (Descrizione);"
            "INSERT INTO vor_movimenti VALUES (7, 'a', 'x'), (3, 'b', 'y'), (12, NULL, 'z');"));
    }
    // Turns each row into one comma-joined string so that a whole result compares with a list. A
    // null becomes the word null, so the row (12, NULL) reads "12,null" and is told apart from
    // empty text.
    QStringList values(const QString& sql) {
        QStringList out;
        db::Query q = conn->query(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.columnCount(); ++i) row << (q.isNull(i) ? QStringLiteral("null") : q.getText(i));
            out << row.join(u',');
        }
        return out;
    }
    // Declared before conn because members are destroyed in reverse order: the fixture lets go of
    // its connection before the directory holding the file is removed.
    QTemporaryDir dir;
    db::ConnectionPtr conn;
};

TEST_F(Catalog, NamesAreFoundUpperCasedAndTrimmed) {
    struct Case {
        const char* table;
        const char* column;
        const char* index;
        // The trailing underscore marks the expected answers, apart from the names being looked
        // up. A null column means the table itself is absent.
        bool table_, column_, index_;
    } cases[] = {
        {"VOR_MOVIMENTI", "mvb_id", " chiave ", true, true, true},
        {" Vor_Movimenti ", " DESCRIZIONE", "descrizione", true, true, true},
        {"vor_movimenti", "MvB_TipoOperazione", "PrimaryKey", true, false, false},
        {"VOR_CMS", nullptr, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(cat::tableExists(*conn, c.table), c.table_);
        if (c.column) {
            EXPECT_EQ(cat::columnExists(*conn, c.table, c.column), c.column_);
            EXPECT_EQ(cat::indexExists(*conn, c.table, c.index), c.index_);
        } else {
            // On a missing table these throw instead of answering false, so a caller has to check
            // the table first.
            EXPECT_THROW(cat::columnExists(*conn, c.table, "X"), vb::Error);
            EXPECT_THROW(cat::indexExists(*conn, c.table, "X"), vb::Error);
        }
    }
    EXPECT_EQ(cat::storedTableName(*conn, "VOR_Movimenti"), "vor_movimenti");
    // MvB_ID has only a unique index, which does not count as a declared primary key, so the
    // answer is empty.
    EXPECT_TRUE(cat::primaryKeyColumn(*conn, "VOR_Movimenti").isEmpty());
}

TEST_F(Catalog, RebuildOnANewKeyKeepsEveryRowAndIdAndThePlainIndexes) {
    db::Transaction tx(*conn);
    cat::addColumn(*conn, "VOR_Movimenti", "\"MvB_TipoOperazione\" INTEGER");
    // The list is the complete new layout: Vecchia is not in it and is lost with its values, while
    // the column just added comes through with its nulls.
    cat::rebuildTable(*conn, "VOR_Movimenti",
                      {"\"MvB_ID\" INTEGER PRIMARY KEY AUTOINCREMENT", "\"Descrizione\" TEXT(64) COLLATE NOCASE",
                       "\"MvB_TipoOperazione\" INTEGER"});
    tx.commit();
    // The table takes the spelling passed to the rebuild in place of the lower-case one it was
    // created with.
    EXPECT_EQ(cat::storedTableName(*conn, "vor_movimenti"), "VOR_Movimenti");
    EXPECT_EQ(cat::primaryKeyColumn(*conn, "VOR_Movimenti"), "MvB_ID");
    EXPECT_FALSE(cat::indexExists(*conn, "VOR_Movimenti", "Chiave"));  // the old key went with its layout
    EXPECT_TRUE(cat::indexExists(*conn, "VOR_Movimenti", "Descrizione"));
    EXPECT_FALSE(cat::columnExists(*conn, "VOR_Movimenti", "Vecchia"));
    EXPECT_EQ(values("SELECT MvB_ID, Descrizione, MvB_TipoOperazione FROM VOR_Movimenti ORDER BY MvB_ID"),
              QStringList({"3,b,null", "7,a,null", "12,null,null"}));
    // A new row continues after the highest id carried over.
    conn->exec("INSERT INTO VOR_Movimenti (Descrizione) VALUES ('c')");
    EXPECT_EQ(conn->lastInsertId(), 13);
}

TEST_F(Catalog, DropColumnRebuildsWhereSqliteRefusesAndFillSetsEveryRow) {
    db::Transaction tx(*conn);
    cat::dropColumn(*conn, "VOR_MOVIMENTI", "vecchia");           // plain drop
    // SQLite will not drop a column that an index uses, and the fixture has an index on this one,
    // whereas Vecchia has none.
    cat::dropColumn(*conn, "VOR_Movimenti", "Descrizione");       // indexed: rebuilt
    // An unknown column throws, yet the transaction stays usable: the steps after it still run and
    // are committed.
    EXPECT_THROW(cat::dropColumn(*conn, "VOR_Movimenti", "Nessuna"), vb::Error);
    cat::addColumn(*conn, "VOR_Movimenti", "\"Tipo\" INTEGER");
    // The result is the number of rows set, here all three.
    EXPECT_EQ(cat::fillColumn(*conn, "VOR_Movimenti", "Tipo", 1), 3);
    cat::createIndex(*conn, "VOR_Movimenti", "Tipo");
    tx.commit();
    std::vector<QString> names;
    for (const auto& c : cat::columns(*conn, "VOR_Movimenti")) names.push_back(c.name + ' ' + c.declaredType);
    EXPECT_EQ(names, (std::vector<QString>{"MvB_ID INTEGER", "Tipo INTEGER"}));
    // No index name was given to createIndex, and the index is found under the column's name,
    // whatever the case.
    EXPECT_TRUE(cat::indexExists(*conn, "VOR_Movimenti", "TIPO"));
    EXPECT_EQ(values("SELECT MvB_ID, Tipo FROM VOR_Movimenti ORDER BY MvB_ID"), QStringList({"3,1", "7,1", "12,1"}));
}

TEST_F(Catalog, ChangesInsideARolledBackTransactionLeaveNothing) {
    {
        // No commit follows, so leaving this block rolls back both the new table and the dropped
        // one. Inside the block the drop is already visible to the same connection.
        db::Transaction tx(*conn);
        cat::createTable(*conn, "VOR_CMS", {"\"CMS_ID\" INTEGER PRIMARY KEY AUTOINCREMENT"});
        cat::dropTable(*conn, "VOR_MOVIMENTI");
        EXPECT_FALSE(cat::tableExists(*conn, "VOR_Movimenti"));
    }
    EXPECT_FALSE(cat::tableExists(*conn, "VOR_CMS"));
    EXPECT_EQ(values("SELECT COUNT(*) FROM vor_movimenti"), QStringList({"3"}));
    // The rollback took VOR_CMS away again, so dropping it meets a missing table and throws.
    EXPECT_THROW(cat::dropTable(*conn, "VOR_CMS"), vb::Error);
}

}  // namespace
