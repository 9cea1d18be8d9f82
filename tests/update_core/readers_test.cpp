#include "update_core/archive_name.h"
#include "update_core/update_list.h"
#include "update_core/version_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vb::Date;

TEST(VersionFile, AnOfferOnlyForAWellFormedNewerName) {
    const Date program = Date::fromYmd(2016, 10, 2);  // the running program: 1.5 of 02/10/2016
    struct Case {
        const char* line;
        bool read;
        bool newer;
        const char* note;
    } cases[] = {
        {"KX15161002", true, false, "the running version"},
        {"KX15161003", true, true, "same version, a day later"},
        {"KX14991231", true, false, "older minor, later date"},
        {"KX16000101", true, true, "newer minor, earlier date"},
        {"KX21000101", true, true, "newer major"},
        {"KX05201231", true, false, "major 0"},
        {"KX1A170315", true, false, "a letter counts as 0: 1.0"},
        {"KX2x170315", true, true, "major 2, minor x as 0"},
        {"KX16171315", false, false, "month 13: no date"},
        {"KX16170230", false, false, "30 February"},
        {"KX161703151", false, false, "11 characters"},
        {"kx16170315", false, false, "prefix in lower case"},
        {"KX/.170315", false, false, "a path in the name"},
        {"KX1\\170315", false, false, "a separator in the name"},
        {"KX16 70315", false, false, "a blank"},
        {"KX16'70315", false, false, "an apostrophe"},
        {"", false, false, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const auto a = update::readVersionLine(QString::fromLatin1(c.line));
        ASSERT_EQ(a.has_value(), c.read);
        if (a) {
            EXPECT_EQ(update::newerThan(*a, 1, 5, program), c.newer);
        }
    }
    const auto a = update::readVersionLine(QStringLiteral("KX2x170315"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->major, 2);
    EXPECT_EQ(a->minor, 0);
    EXPECT_EQ(a->dateText, QStringLiteral("15/03/2017"));
    EXPECT_EQ(a->date, Date::fromYmd(2017, 3, 15));
}

TEST(VersionFile, OnlyTheFirstLineCounts) {
    EXPECT_EQ(update::firstLine("KX16170315\r\nKX99999999\r\n"), QStringLiteral("KX16170315"));
    EXPECT_EQ(update::firstLine("KX16170315"), QStringLiteral("KX16170315"));
    EXPECT_EQ(update::firstLine("KX16170315 \n"), QStringLiteral("KX16170315 "));  // then 11 characters
    EXPECT_EQ(update::firstLine(""), QString());
}

TEST(ArchiveName, DateAndVersionByTheLengthOfTheName) {
    struct Case {
        const char* name;
        bool recognised;
        const char* version;
        std::optional<Date> date;
    } cases[] = {
        {"KX15161002.ZIP", true, "1.5", Date::fromYmd(2016, 10, 2)},
        {"KX151002.ZIP", true, "1.5", Date::fromYmd(2026, 10, 2)},  // the year it is read
        {"KX1516100.ZIP", false, "1.5", std::nullopt},
        {"KX16171302.ZIP", true, "1.6", std::nullopt},               // month 13
        {"KX", false, ".", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const update::ArchiveName a = update::readArchiveName(QString::fromLatin1(c.name), 2026);
        EXPECT_EQ(a.recognised, c.recognised);
        EXPECT_EQ(a.version, QString::fromLatin1(c.version));
        EXPECT_EQ(a.date, c.date);
    }
}

TEST(ArchiveName, ArchivesOfAFolderAreFoundWithoutRegardToCaseAndUsedInUpperCase) {
    QTemporaryDir dir;
    for (const char* name : {"kx15161002.zip", "KX151002.ZIP", "other.zip", "KXNOTE.TXT"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(update::archivesIn(dir.path()), QStringList({"KX151002.ZIP", "KX15161002.ZIP"}));
}

TEST(UpdateList, LinesReadInOrderUntilTheyBreakOff) {
    struct Case {
        const char* line;
        bool entry;
        const char* name;
        std::optional<QString> version;
        std::optional<Date> date;
        std::optional<QString> description;
        bool complete;
    } cases[] = {
        {"KX15161002.ZIP versione 1.5 del 02/10/2016 Correzioni varie", true, "KX15161002.ZIP", "1.5",
         Date::fromYmd(2016, 10, 2), "Correzioni varie", true},
        {"Elenco degli aggiornamenti", false, "", {}, {}, {}, true},
        {"", false, "", {}, {}, {}, true},
        {"KX15161002.zip versione 1.5", false, "", {}, {}, {}, true},  // ".ZIP" is case-sensitive
        {"KX15161002.ZIP", true, "KX15161002.ZIP", {}, {}, {}, true},
        {"KX15161002.ZIP versione 1.5", true, "KX15161002.ZIP", "1.5", {}, {}, true},
        {"KX15161002.ZIP del 02/10/2016 x", true, "KX15161002.ZIP", {}, Date::fromYmd(2016, 10, 2), "x", true},
        {"KX15161002.ZIP versione 1.5 del 02/10/2016 ", true, "KX15161002.ZIP", "1.5", Date::fromYmd(2016, 10, 2),
         "", true},
        {"KX15161002.ZIP versione 1.5 del 02/10/2016", true, "KX15161002.ZIP", "1.5", Date::fromYmd(2016, 10, 2),
         {}, false},
        {"KX15161002.ZIP versione 1.5 del 31/02/2016 x", true, "KX15161002.ZIP", "1.5", {}, {}, false},
        // the ten characters converted: a short date takes the blank after it
        {"KX15161002.ZIP versione 1.5 del 2/10/2016 xy", true, "KX15161002.ZIP", "1.5", Date::fromYmd(2016, 10, 2),
         "y", true},
        {"KX15161002.ZIP versione 1.5 del 2/10/16    xy", true, "KX15161002.ZIP", "1.5", Date::fromYmd(2016, 10, 2),
         "xy", true},
        {"KX15161002.ZIP versione 1.5 del 02-10-2016 x", true, "KX15161002.ZIP", "1.5", Date::fromYmd(2016, 10, 2),
         "x", true},
        {"KX15161002.ZIP versione 1.5 del 02102016xx x", true, "KX15161002.ZIP", "1.5", {}, {}, false},
        {"Nota KX15161002.ZIP versione 1.5", true, "Nota KX15161002.ZIP", "1.5", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto e = update::readListLine(QString::fromLatin1(c.line));
        ASSERT_EQ(e.has_value(), c.entry);
        if (!e)
            continue;
        EXPECT_EQ(e->name, QString::fromLatin1(c.name));
        EXPECT_EQ(e->version, c.version);
        EXPECT_EQ(e->date, c.date);
        EXPECT_EQ(e->description, c.description);
        EXPECT_EQ(e->complete, c.complete);
    }
}

}  // namespace
