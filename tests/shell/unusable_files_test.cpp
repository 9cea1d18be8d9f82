#include "common/account_open_test.h"
#include "common/file_checksum.h"
#include "common/message_box.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "shell/account_database.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

using fixture::checksum;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

void sql(sqlite3* h, const char* text) { ASSERT_EQ(sqlite3_exec(h, text, nullptr, nullptr, nullptr), SQLITE_OK) << text; }

class UnusableFiles : public fixture::AccountOpenTest {
protected:
    void SetUp() override {
        AccountOpenTest::SetUp();
        // A sound account database as the program leaves it after a first open.
        ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO.MDB"), nullptr));
        shell::DB_Close(nullptr);
        good = readBytes(f.contoPath());
        prompt.clear();
    }
    QString path(const QString& name) const { return f.folder() + QLatin1Char('/') + name; }

    QByteArray good;
};

TEST_F(UnusableFiles, AreRefusedWithOneMessageNamingTheCauseAndNeverWritten) {
    const QString notOurs = QStringLiteral("Il file non è un database dei conti di VOR");
    const QString damaged = QStringLiteral("Il file è danneggiato");
    const QString inUse = QStringLiteral("Il file è in uso da un altro programma");
    sqlite3* holder = nullptr;  // another program's connection, kept during the open
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make;
        QString cause;
    } cases[] = {
        {"VOR_VUOTO.MDB", [&](const QString& p) { writeBytes(p, {}); }, notOurs},
        {"VOR_CASUALE.MDB",
         [&](const QString& p) {
             QByteArray b(8192, 0);
             for (int i = 0; i < b.size(); ++i) b[i] = char((i * 7919 + 13) % 251);
             writeBytes(p, b);
         },
         QStringLiteral("Il file non è un database")},
        {"VOR_TRONCO.MDB", [&](const QString& p) { writeBytes(p, good.left(good.size() / 2)); }, damaged},
        {"VOR_PAGINA.MDB",
         [&](const QString& p) {
             // a data page in the middle of the file: its header and cells garbled
             QByteArray b = good;
             const int page = 4096, at = (int(b.size()) / page / 2) * page;
             for (int i = 0; i < 64; ++i) b[at + i] = char(0xA5);
             writeBytes(p, b);
         },
         damaged},
        {"VOR_ALTRO.MDB",
         [&](const QString& p) {
             sqlite3* h = nullptr;
             sqlite3_open(p.toUtf8().constData(), &h);
             sql(h, "CREATE TABLE Clienti (Id INTEGER PRIMARY KEY, Nome TEXT); INSERT INTO Clienti VALUES (1, 'x');");
             sqlite3_close(h);
         },
         notOurs},
        {"VOR_LETTURA.MDB",
         [&](const QString& p) {
             writeBytes(p, good);
             QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         QStringLiteral("Il file è di sola lettura")},
        {"VOR_CHIUSO.MDB",
         [&](const QString& p) {
             writeBytes(p, good);
             sqlite3_open(p.toUtf8().constData(), &holder);
             sql(holder, "BEGIN EXCLUSIVE");
         },
         inUse},
        // Objects the program never creates: a trigger would run with its writes.
        {"VOR_TRIGGER.MDB",
         [&](const QString& p) {
             writeBytes(p, good);
             sqlite3* h = nullptr;
             sqlite3_open(p.toUtf8().constData(), &h);
             sql(h, "CREATE TRIGGER gonfia AFTER UPDATE ON VOR_TabKeys BEGIN DELETE FROM VOR_Movimenti; END;");
             sqlite3_close(h);
         },
         QStringLiteral("Il file contiene oggetti che VOR non crea (trigger \"gonfia\")")},
        {"VOR_VISTA.MDB",
         [&](const QString& p) {
             writeBytes(p, good);
             sqlite3* h = nullptr;
             sqlite3_open(p.toUtf8().constData(), &h);
             sql(h, "CREATE VIEW riepilogo AS SELECT 1; CREATE VIEW \"a\tb\" AS SELECT 2;");
             sqlite3_close(h);
         },
         QStringLiteral("Il file contiene oggetti che VOR non crea (vista \"a?b\", vista \"riepilogo\")")},
        {"VOR_WAL.MDB",
         [&](const QString& p) {
             // a file another program left in WAL mode with changes still in its journal
             const QString source = path(QStringLiteral("wal-source.db"));
             writeBytes(source, good);
             sqlite3* h = nullptr;
             sqlite3_open(source.toUtf8().constData(), &h);
             sql(h, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; UPDATE VOR_TabKeys SET BAS_Testo = 'x';");
             QFile::copy(source, p);
             QFile::copy(source + QStringLiteral("-wal"), p + QStringLiteral("-wal"));
             sqlite3_close(h);
         },
         inUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString file = path(name);
        c.make(file);
        const QByteArray before = checksum(file), beforeWal = checksum(file + QStringLiteral("-wal"));
        prompt.clear();
        ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO.MDB"), nullptr));  // another account was open

        EXPECT_FALSE(shell::DB_Open(name, nullptr));
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Impossibile aprire il DataBase ") + name.left(name.size() - 4) +
                                                 QStringLiteral("\r\n") + c.cause);
        EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
        EXPECT_EQ(checksum(file), before);
        EXPECT_EQ(checksum(file + QStringLiteral("-wal")), beforeWal);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
        if (holder) {
            sqlite3_close(holder);
            holder = nullptr;
        }
    }

    // A read-only folder: the journal that makes a save safe cannot be written.
    const QString locked = f.folder() + QStringLiteral("/sola_lettura");
    QDir().mkpath(locked);
    writeBytes(locked + QStringLiteral("/VOR_CARTELLA.MDB"), good);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray before = checksum(locked + QStringLiteral("/VOR_CARTELLA.MDB"));
    support::Ambiente().setPathDati(locked);
    prompt.clear();
    EXPECT_FALSE(shell::DB_Open(QStringLiteral("VOR_CARTELLA.MDB"), nullptr));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Impossibile aprire il DataBase VOR_CARTELLA\r\nLa cartella del file è di sola lettura"));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(checksum(locked + QStringLiteral("/VOR_CARTELLA.MDB")), before);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(UnusableFiles, ASoundDatabaseOpensWithoutBeingWritten) {
    const QByteArray before = checksum(f.contoPath());
    ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO.MDB"), nullptr));
    EXPECT_EQ(modVORMain::shared().nTitoli, 30);
    shell::DB_Close(nullptr);
    EXPECT_EQ(checksum(f.contoPath()), before);
    EXPECT_TRUE(prompt.calls().empty());
}

}  // namespace
