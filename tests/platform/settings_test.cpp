/*
 * Exercises a key and value store from outside: createKey or openKey fills a Key handle, and
 * setValue and queryValue then work through that handle. Each call reports by result code instead
 * of raising, so a test uses ASSERT where later lines depend on the call and EXPECT elsewhere. Two
 * roots, the user's and the machine's, are kept in separate files inside a folder supplied by the
 * fixture. The last test covers the text helpers that add and drop the terminator, which need no
 * store.
 */
#include "common/fresh_registry.h"
#include "platform/settings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace registry;

namespace {

class SettingsStore : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this member is constructed before
    // the body runs and destroyed after it. That lets several tests reuse the key name K.
    fixture::FreshRegistry fresh;
};

// A QString can hold U+0000 as an ordinary character, so comparisons made with this suffix do
// notice a missing terminator.
const QChar Nul(u'\0');

}  // namespace

TEST_F(SettingsStore, ValuesOfBothTypesRoundTripAndNamesIgnoreCase) {
    Key key;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\Prova"), &key), Success);
    ASSERT_EQ(setValue(key, QStringLiteral("Testo"), Value::sz(QStringLiteral("àbc") + Nul)), Success);
    ASSERT_EQ(setValue(key, QStringLiteral("Numero"), Value::dword(-5)), Success);

    // A second handle, opened with different letter case while the first is still open, shows that
    // the lookup ignores case for keys as well as for value names.
    Key other;
    ASSERT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("software\\vor\\PROVA"), other), Success);
    Value v;
    ASSERT_EQ(queryValue(other, QStringLiteral("TESTO"), v), Success);
    EXPECT_EQ(v.type, REG_SZ);
    EXPECT_EQ(v.text, QStringLiteral("àbc") + Nul);  // stored raw, terminator included
    ASSERT_EQ(queryValue(other, QStringLiteral("numero"), v), Success);
    EXPECT_EQ(v.type, REG_DWORD);
    EXPECT_EQ(v.number, -5);

    // Rewriting under another spelling replaces the value, it does not add one.
    ASSERT_EQ(setValue(other, QStringLiteral("NUMERO"), Value::dword(7)), Success);
    // Reads through the first handle what was written through the second: both must see the same
    // stored value, 7 in place of -5.
    ASSERT_EQ(queryValue(key, QStringLiteral("Numero"), v), Success);
    EXPECT_EQ(v.number, 7);
}

TEST_F(SettingsStore, MissingKeysAndValuesAreReportedAndLeaveTheOutValue) {
    Key key;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Nessuna"), key), FileNotFound);
    // The failed open must leave the handle closed, because the next call relies on it to get
    // InvalidHandle.
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(setValue(key, QStringLiteral("X"), Value::dword(1)), InvalidHandle);

    ASSERT_EQ(createKey(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Vuota"), &key), Success);
    // Starts from 42 rather than a default so that a failed query that overwrote its output would
    // show.
    Value v = Value::dword(42);
    EXPECT_EQ(queryValue(key, QStringLiteral("Manca"), v), FileNotFound);
    EXPECT_EQ(v.number, 42);
    EXPECT_EQ(createKey(0x80000003u, QStringLiteral("SOFTWARE"), nullptr), InvalidParameter);
}

TEST_F(SettingsStore, CreatingAKeyCreatesTheKeysAboveAndAnEmptyKeyExists) {
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\VOR\\STARTUP\\C:\\Progetto_VOR")), Success);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\VOR\\STARTUP\\C:\\Progetto_VOR")));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\VOR")));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR")));  // the other hive
    // Creating it again is harmless.
    EXPECT_EQ(createKey(HKEY_LOCAL_MACHINE, QStringLiteral("software\\vor")), Success);
}

TEST_F(SettingsStore, EachHiveHasItsOwnFileInTheMovedFolder) {
    Key user, machine;
    createKey(HKEY_CURRENT_USER, QStringLiteral("K"), &user);
    createKey(HKEY_LOCAL_MACHINE, QStringLiteral("K"), &machine);
    // Same key name, same value name, different numbers: if the hives shared storage, the second
    // write would turn the 1 read below into a 2.
    setValue(user, QStringLiteral("V"), Value::dword(1));
    setValue(machine, QStringLiteral("V"), Value::dword(2));
    Value v;
    ASSERT_EQ(queryValue(user, QStringLiteral("V"), v), Success);
    EXPECT_EQ(v.number, 1);
    EXPECT_EQ(QFileInfo(hiveFile(HKEY_CURRENT_USER)).absolutePath(), fresh.path());
    EXPECT_TRUE(QFileInfo::exists(hiveFile(HKEY_LOCAL_MACHINE)));
}

TEST_F(SettingsStore, PathsWithSlashesAndPercentSignsStayDistinct) {
    // Program folders of this platform sit inside key paths.
    const QString a = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\/home/a/VOR");
    const QString b = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\/home%2Fa%25/VOR");
    Key ka, kb;
    createKey(HKEY_CURRENT_USER, a, &ka);
    createKey(HKEY_CURRENT_USER, b, &kb);
    // These two names are the sharp case. An encoding that wrote a slash as %2F but left percent
    // signs alone would store both under a%2Fb, and B would replace A.
    setValue(ka, QStringLiteral("a/b"), Value::sz(QStringLiteral("A")));
    setValue(kb, QStringLiteral("a%2Fb"), Value::sz(QStringLiteral("B")));
    Value v;
    ASSERT_EQ(queryValue(ka, QStringLiteral("a/b"), v), Success);
    EXPECT_EQ(v.text, QStringLiteral("A"));
    EXPECT_EQ(queryValue(ka, QStringLiteral("a%2Fb"), v), FileNotFound);
    ASSERT_EQ(queryValue(kb, QStringLiteral("a%2Fb"), v), Success);
    EXPECT_EQ(v.text, QStringLiteral("B"));
    // Only a backslash separates levels. The last segment of the first path holds slashes and must
    // not be split into nested keys.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\STARTUP\\home\\a\\VOR")));
}

TEST_F(SettingsStore, TheUnnamedValueAndOtherTypesAreKept) {
    Key key;
    createKey(HKEY_CURRENT_USER, QStringLiteral("K"), &key);
    setValue(key, QString(), Value::sz(QStringLiteral("predefinito")));
    // Filled member by member because the type is 3, which neither sz nor dword is used to produce
    // here. The store must hand back a type number it is given.
    setValue(key, QStringLiteral("bin"), Value{3, QStringLiteral("xyz"), 0});
    Value v;
    ASSERT_EQ(queryValue(key, QString(), v), Success);
    EXPECT_EQ(v.text, QStringLiteral("predefinito"));
    ASSERT_EQ(queryValue(key, QStringLiteral("bin"), v), Success);
    EXPECT_EQ(v.type, 3u);
}

TEST(StoredText, OneTerminatorIsAddedAndOneDroppedWhenPresent) {
    const QChar nul(u'\0');
    EXPECT_EQ(storedText(QStringLiteral("abc")), QStringLiteral("abc") + nul);
    // At most one terminator is dropped, and only from the end. Text consisting of the terminator
    // alone becomes empty, and text already empty must pass through without looking for a last
    // character.
    struct Case {
        QString stored, text;
    } cases[] = {
        {QStringLiteral("abc") + nul, QStringLiteral("abc")},
        {QStringLiteral("abc"), QStringLiteral("abc")},  // another program's text, no terminator
        {QString(nul), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textFromStored(c.stored), c.text) << c.stored.toStdString();
}
