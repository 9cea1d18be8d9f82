/*
 * Checks the shared support objects: number, date and currency helpers, the message box catalogue,
 * the program environment with its database connections, the key reader and the registry wrapper.
 * Ambiente keeps folders and connections in state common to its instances, so the fixture resets
 * that state around a test and points both folders at a temporary directory. The database tests
 * write small key store files there, open them through Ambiente and, for the keys, read them back
 * through Chiavi, which is handed no connection. Message boxes go to a scripted prompt that must
 * be installed before the call under test.
 */
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/settings.h"
#include "support/ambiente.h"
#include "support/chiavi.h"
#include "support/messaggi.h"
#include "support/registro.h"
#include "support/utilita.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using support::Ambiente;

namespace {

// A database file holding only a key store with one text key.
void makeKeyStore(const QString& path, const QString& code, const QString& text) {
    auto c = db::Connection::open(path, db::Connection::Mode::Create);
    // Codice is declared NOCASE, so comparing it with a code ignores case. Descrizione is left out
    // of the insert below and stays NULL.
    c->execScript(QStringLiteral(
        "CREATE TABLE VOR_TabKeys (Codice TEXT COLLATE NOCASE, Descrizione TEXT, BAS_Tipo INTEGER, "
        "BAS_Testo TEXT);"));
    c->exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice, BAS_Tipo, BAS_Testo) VALUES (?, 2, ?)"),
            {code, text});
    // Closed here so that the code under test opens the finished file through a connection of its
    // own.
    c->close();
}

// gtest builds a new fixture for each test, which gives a new directory, but the state behind
// Ambiente outlives the object and must be reset by hand. SetUp resets first and then sets the
// paths, since the other order would lose them.
class SupportObjects : public ::testing::Test {
protected:
    void SetUp() override {
        Ambiente::resetState();
        env.setPathProgramma(dir.path());
        env.setPathDati(dir.path());
    }
    // Runs before the members are destroyed, so the shared state is reset while the directory
    // still exists.
    void TearDown() override { Ambiente::resetState(); }

    QTemporaryDir dir;
    Ambiente env;
};

}  // namespace

TEST(Utilita, LireEuroConversionsAreExactNotRounded) {
    const support::Utilita u;
    EXPECT_DOUBLE_EQ(u.LireInEuro(1000), 1000 / 1936.27);  // 0.51645...: no rounding to cents
    EXPECT_DOUBLE_EQ(u.EuroInLire(0.01), 19.3627);         // no rounding to whole Lire
    // The division and the multiplication may each lose a last bit, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(u.EuroInLire(u.LireInEuro(123456789)), 123456789, 1e-6);
}

// The point groups thousands and the comma marks decimals, so "1.234,56" is 1234.56 while "1.5" is
// refused rather than read as 1.5 or 15. Surrounding blanks are accepted.
TEST(Utilita, TypedTextsReadWithItalianSeparators) {
    const support::Utilita u;
    struct Case {
        const char* text;
        std::optional<double> value;  // nullopt: refused with Type mismatch, never a silent 0
    } cases[] = {{"1.234,56", 1234.56}, {"-3,5", -3.5}, {" 7 ", 7},         {"", std::nullopt},
                 {"abc", std::nullopt},  {"12abc", std::nullopt}, {"1.5", std::nullopt}, {"€ 10", std::nullopt}};
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.value) {
            EXPECT_DOUBLE_EQ(u.TestoInDouble(text), *c.value) << c.text;
            continue;
        }
        try {
            u.TestoInDouble(text);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining texts
            // are still tried.
            ADD_FAILURE() << c.text << " read as a number";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), vb::ErrorCode::TypeMismatch) << c.text;
        }
    }
    EXPECT_EQ(u.TestoInInteger(QStringLiteral("2,5")), 2);  // halves to even
    EXPECT_EQ(u.TestoInInteger(QStringLiteral("3,5")), 4);
    // 40000 is beyond 32767, the top of a 16-bit integer, so it must raise an error and not wrap
    // to a negative number.
    EXPECT_THROW(u.TestoInInteger(QStringLiteral("40000")), vb::Error);
    // 0.1f widened to double is about 0.1000000015, not 0.1, so this equality holds only if the
    // value went through single precision.
    EXPECT_EQ(u.TestoInSingle(QStringLiteral("0,1")), static_cast<double>(0.1f));

    EXPECT_FALSE(u.TestoValido(QStringLiteral("   ")));
    EXPECT_TRUE(u.TestoValido(QStringLiteral(" A ")));
    // The result is 0 for a valid date. 2004 is a leap year and 2005 is not, so the same day and
    // month pass once and fail once; an empty text counts as invalid.
    EXPECT_EQ(u.DataNonValida(QStringLiteral("29/02/2004")), 0);
    EXPECT_NE(u.DataNonValida(QStringLiteral("29/02/2005")), 0);
    EXPECT_NE(u.DataNonValida(QString()), 0);
}

TEST(Messaggi, EachCodeHasItsButtonsAndReturnsTheButtonPressed) {
    struct Case {
        long code;
        prompt::Buttons buttons;
        prompt::Answer pressed;
    } cases[] = {
        {15, prompt::Buttons::OKCancel, prompt::OK},   {15, prompt::Buttons::OKCancel, prompt::Cancel},
        {1009, prompt::Buttons::OK, prompt::OK},       {1012, prompt::Buttons::OK, prompt::OK},
        {2025, prompt::Buttons::OK, prompt::OK},       {2035, prompt::Buttons::YesNo, prompt::Yes},
        {2041, prompt::Buttons::OK, prompt::OK},       {2081, prompt::Buttons::YesNo, prompt::No},
        {2100, prompt::Buttons::YesNoCancel, prompt::Yes}, {2100, prompt::Buttons::YesNoCancel, prompt::No},
        {2100, prompt::Buttons::YesNoCancel, prompt::Cancel},
    };
    for (const Case& c : cases) {
        // A new prompt for each case keeps calls()[0] the box of that case. The answer has to be
        // queued before Messaggio runs, because the call returns it.
        prompt::ScriptedPrompt p;
        prompt::ScriptedPrompt::Installer use(p);
        p.queueAnswer(c.pressed);
        EXPECT_EQ(support::Messaggi().Messaggio(QStringLiteral("MG"), c.code, "A", "B", ""), c.pressed) << c.code;
        // Fatal on purpose: the next lines index the first call.
        ASSERT_EQ(p.calls().size(), 1u);
        EXPECT_EQ(p.calls()[0].buttons, c.buttons) << c.code;
        EXPECT_EQ(p.calls()[0].title, QStringLiteral("VOR"));
    }
}

TEST(Messaggi, TextsCarryTheCallersTexts) {
    prompt::ScriptedPrompt p;
    prompt::ScriptedPrompt::Installer use(p);
    // The return values are ignored here. The boxes are recorded in call order, so indexes 0 to 3
    // below stand for codes 2025, 1009, 15 and 9999.
    const support::Messaggi m;
    m.Messaggio("MG", 2025, "frmVORMovi.Movimenti_Leggi \r\n", "D\r\nTipo non corrispondente", "");
    m.Messaggio("MG", 1009, "VOR_0001", "", "");
    m.Messaggio("MG", 15, "A01", "Tabella Causali", "");
    m.Messaggio("MG", 9999, "x", "y", "z");  // not in the catalogue: still shown
    ASSERT_EQ(p.calls().size(), 4u);
    EXPECT_EQ(p.calls()[0].text, QStringLiteral("Si è verificato un errore in frmVORMovi.Movimenti_Leggi \r\n"
                                                 "Errore: D\r\nTipo non corrispondente"));
    EXPECT_EQ(fixture::shown(p.calls()[1]), fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                                          "Impossibile aprire il DataBase VOR_0001"));
    EXPECT_EQ(p.calls()[2].text, QStringLiteral("Si conferma l'eliminazione di A01 da Tabella Causali ?"));
    // With the OK and Cancel buttons of code 15, index 1 is Cancel.
    EXPECT_EQ(p.calls()[2].defaultButton, 1);  // Enter does not delete
    EXPECT_EQ(fixture::shown(p.calls()[3]), fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, "VOR",
                                                          "Messaggio MG 9999\r\nxyz"));
}

TEST_F(SupportObjects, FoldersFollowTheProgramFolder) {
    // Drops the folders set by SetUp; otherwise PathDati would return the temporary directory
    // instead of the default derived from the program folder.
    Ambiente::resetState();
    env.setPathProgramma(QStringLiteral("/opt/Vor"));
    EXPECT_EQ(env.PathDati(), QStringLiteral("/opt/Vor/DATABASE"));
    EXPECT_EQ(env.PathReports(), QStringLiteral("/opt/Vor/reports/"));
    env.setPathDati(QStringLiteral("/srv/Dati"));
    // Asked of a new instance, which shows that the folder is shared and that an explicit one
    // replaces the default.
    EXPECT_EQ(Ambiente().PathDati(), QStringLiteral("/srv/Dati"));
}

TEST_F(SupportObjects, InternalDatabaseOpensOnlyWhenItIsADatabase) {
    EXPECT_NE(env.DB_ApriInterno(), 0);  // missing
    EXPECT_EQ(env.ConnInterno(), nullptr);

    QFile junk(dir.filePath(QStringLiteral("VOR_DB.MDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes, so the open below meets the full junk content.
    junk.close();
    EXPECT_NE(env.DB_ApriInterno(), 0);  // not a database

    // The junk has to go first: makeKeyStore opens this same path and creates its table there.
    QFile::remove(junk.fileName());
    makeKeyStore(junk.fileName(), "BADSI04", "x");
    EXPECT_EQ(env.DB_ApriInterno(), 0);
    ASSERT_NE(env.ConnInterno(), nullptr);
    EXPECT_TRUE(env.ConnInterno()->isOpen());
}

TEST_F(SupportObjects, ASecondEnvironmentSeesTheSameAccountConnection) {
    makeKeyStore(dir.filePath(QStringLiteral("VOR_0001.MDB")), "BADSI01", "Rossi");
    ASSERT_EQ(env.DB_ApriConto(QStringLiteral("VOR_0001.MDB")), 0);
    const Ambiente second;
    EXPECT_TRUE(second.DB_ContoAperto());
    EXPECT_EQ(second.ConnConto(), env.ConnConto());

    // Closed through a temporary instance, yet env loses its connection too.
    Ambiente().DB_ChiudiConto();
    EXPECT_FALSE(env.DB_ContoAperto());
    EXPECT_EQ(env.ConnConto(), nullptr);
    EXPECT_TRUE(env.DB_ChiudiConto());  // closing again is fine

    ASSERT_EQ(env.DB_ApriConto(QStringLiteral("VOR_0001.MDB")), 0);
    // The account opened just above is dropped as well, so a caller cannot go on with the earlier
    // one after a failure.
    EXPECT_NE(env.DB_ApriConto(QStringLiteral("VOR_MANCA.MDB")), 0);
    EXPECT_FALSE(second.DB_ContoAperto());  // a failed open leaves none open
}

TEST_F(SupportObjects, OpenFileRebindsTheCallersConnection) {
    makeKeyStore(dir.filePath(QStringLiteral("A.MDB")), "K", "a");
    makeKeyStore(dir.filePath(QStringLiteral("B.MDB")), "K", "b");
    db::ConnectionPtr conn;
    // Starts at a value other than 0, so the check below proves that the call wrote it.
    long err = -1;
    env.DB_ApriFile(dir.path(), QStringLiteral("A.MDB"), conn, err);
    ASSERT_EQ(err, 0);
    // The folder is accepted with or without a trailing slash, and conn moves from A to B without
    // being closed by the caller.
    env.DB_ApriFile(dir.path() + QStringLiteral("/"), QStringLiteral("B.MDB"), conn, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT BAS_Testo FROM VOR_TabKeys")).toString(), QStringLiteral("b"));
    // No such file exists: the error is set and the caller's connection is cleared, not left on B.
    env.DB_ApriFile(dir.path(), QStringLiteral("C.MDB"), conn, err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(conn, nullptr);
}

TEST_F(SupportObjects, KeysAreReadFromTheOpenAccountElseTheInternalDatabase) {
    // Both files hold the same code with different texts, so the text returned tells which
    // database was read.
    makeKeyStore(dir.filePath(QStringLiteral("VOR_DB.MDB")), "BADSI04", "Studio");
    makeKeyStore(dir.filePath(QStringLiteral("VOR_0001.MDB")), "BADSI04", "Conto");
    const support::Chiavi keys;
    EXPECT_THROW(keys.LeggiChiave(QStringLiteral("BADSI04")), vb::Error);  // nothing open

    ASSERT_EQ(env.DB_ApriInterno(), 0);
    // Blanks around the code and its case do not matter.
    EXPECT_EQ(keys.LeggiChiave(QStringLiteral(" badsi04 ")), QStringLiteral("Studio"));
    ASSERT_EQ(env.DB_ApriConto(QStringLiteral("VOR_0001.MDB")), 0);
    EXPECT_EQ(keys.LeggiChiave(QStringLiteral("BADSI04")), QStringLiteral("Conto"));
    // The whole text is taken as one code, which no row has. Spliced into the SQL, its OR would
    // match the row and return "Conto".
    EXPECT_EQ(keys.LeggiChiave(QStringLiteral("BADSI04' OR '1'='1")), QString());
    EXPECT_EQ(keys.LeggiChiave(QStringLiteral("BADSI99")), QString());
}

TEST(Registro, ValuesOfTheUsersHive) {
    fixture::FreshRegistry fresh;
    const support::Registro reg;
    const QString key = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\VOR_UPDATE");
    EXPECT_TRUE(reg.LeggiValore(key, QStringLiteral("FILE_UPDATE_NAME")).isEmpty());
    EXPECT_EQ(reg.ScriviValore(key, QStringLiteral("FILE_UPDATE_NAME"), QStringLiteral("KX01.ZIP"), 1), 0);
    EXPECT_EQ(reg.ScriviValore(key, QStringLiteral("N"), 3, 4), 0);
    EXPECT_EQ(reg.ScriviValore(key, QStringLiteral("X"), 3, 3), 0);  // unsupported type: nothing stored
    // The value was written in capitals and is found in lower case.
    EXPECT_EQ(reg.LeggiValore(key, QStringLiteral("file_update_name")).toString(), QStringLiteral("KX01.ZIP"));
    EXPECT_EQ(reg.LeggiValore(key, QStringLiteral("N")).toInt(), 3);
    EXPECT_TRUE(reg.LeggiValore(key, QStringLiteral("X")).isEmpty());
    // The writes must land in the user's hive, so the machine hive has no such key.
    EXPECT_FALSE(registry::keyExists(registry::HKEY_LOCAL_MACHINE, key));
}
