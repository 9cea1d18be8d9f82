#include "common/program_folder.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "reference/standard_data.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

namespace {

namespace T = schema::VOR_TipoMovimenti;
namespace R = schema::VOR_Ritenute;

class StandardData : public ::testing::Test {
protected:
    void SetUp() override {
        vb::setFixedToday(vb::Date::fromYmd(2024, 3, 5));
        // Rows left by someone else, which the reload replaces.
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (9, 'OLD')").arg(T::name, T::TIM_ID, T::Codice));
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (7, 'RIF_OLD')").arg(R::name, R::CRF_ID, R::Codice));
    }
    void TearDown() override { vb::setFixedToday(std::nullopt); }

    static db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    static QStringList rows(const QString& sql) {
        QStringList out;
        db::Query q = interno().query(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.value(i).toString();
            out << fields.join('|');
        }
        return out;
    }
    static QStringList tipi() {
        return rows(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1")
                        .arg(T::TIM_ID, T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento, T::name));
    }
    static QStringList ritenute() {
        return rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 ORDER BY %1")
                        .arg(R::CRF_ID, R::Codice, R::Descrizione, R::DataRuriridomento, R::Attivo, R::CRF_PRitenuta,
                             R::name));
    }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

const QStringList kTipi = {
    "1|MGE|Movimento Generico|True|05/03/2024",
    "2|COB|Competenze Bancarie|True|05/03/2024",
    "3|SPE|Spese|True|05/03/2024",
    "4|AIN|Competenze Altri Rapporti|True|05/03/2024",
    "5|SAI|Saldi Intermedi|True|05/03/2024",
    "6|COC|Competenze Calcolate|False|05/03/2024",
    "7|CMS|Commissione Massimo Scoperto|True|05/03/2024",
    "8|CBX|Competenze Dettagliate|True|05/03/2024",
};
const QStringList kRitenute = {
    "1|RIF_01|Rit.Fis. DPR 600 Art. 26 29/09/1|01/01/1974|True|30",  // cut to 32 characters
    "2|RIF_02|Rit.Fis. DL 323 20/06/1996|20/06/1996|True|27",
};

}  // namespace

TEST_F(StandardData, TheReloadReplacesTheMovementTypesAndWithholdingRates) {
    modVORTabelle::Tabelle_Standard();
    EXPECT_EQ(tipi(), kTipi);
    EXPECT_EQ(ritenute(), kRitenute);
    modVORTabelle::Tabelle_Standard();  // again: the same rows, not twice
    EXPECT_EQ(tipi(), kTipi);
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(StandardData, AFailedReloadLeavesBothTablesAsTheyWere) {
    const QStringList before = tipi();
    interno().exec(QStringLiteral("DROP TABLE %1").arg(R::name));
    EXPECT_THROW(modVORTabelle::Tabelle_Standard(), vb::Error);
    EXPECT_EQ(tipi(), before);
}

TEST_F(StandardData, TheWithholdingReloadTouchesNothingElseAndShowsItsOwnError) {
    modVORTabelle::Ritenute_Standard();
    EXPECT_EQ(ritenute(), kRitenute);
    EXPECT_EQ(tipi(), QStringList({"9|OLD|||"}));
    EXPECT_TRUE(scripted.calls().empty());

    interno().exec(QStringLiteral("DROP TABLE %1").arg(R::name));
    EXPECT_NO_THROW(modVORTabelle::Ritenute_Standard());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(scripted.messages()[0].text.contains("Caricamento Tabella Ritenute Fiscali"));
}

// The internal database of the built program folder holds the standard rows already:
// an elaboration on a fresh installation finds its movement types.
TEST(BuiltProgramFolder, InternalDatabaseHoldsTheStandardRows) {
    const auto built =
        db::Connection::open(QStringLiteral(VOR_PROGRAM_DIR "/VOR_DB.MDB"), db::Connection::Mode::ReadOnly);
    EXPECT_EQ(built->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(T::name)).toLongLong(), 8);
    EXPECT_EQ(built->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(R::name)).toLongLong(), 2);
}
