#include "common/program_folder.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "reports/annex_registration.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

namespace {

namespace A = schema::VOR_Allegati;

class AnnexTitles : public ::testing::Test {
protected:
    void SetUp() override { vb::setFixedToday(vb::Date::fromYmd(2024, 3, 5)); }
    void TearDown() override { vb::setFixedToday(std::nullopt); }
    static db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    static QString row(const QString& code) {
        db::Query q = interno().query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %1 = ?")
                                          .arg(A::Codice, A::Descrizione, A::ALL_Applicazione, A::ALL_Elaborazione,
                                               A::ALL_TitStandard, A::ALL_NumStandard, A::ALL_NumGruppo, A::ALL_Titolo,
                                               A::ALL_NumImpostato)
                                          .arg(A::name),
                                      {code});
        QStringList fields;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.value(i).toString();
        return fields.join('|');
    }
    static long long count() { return interno().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(A::name)).toLongLong(); }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

}  // namespace

TEST_F(AnnexTitles, AnEmptyCatalogueGetsEveryStandardTitleAsTheUsersOwn) {
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(row("VOR_ANALISITEG_007TER"),
              "VOR_ANALISITEG_007TER|Determinazione del TEG - Formato 1|VOR|BATABTEG|Determinazione del TEG *CONTO* |01|0|"
              "Determinazione del TEG *CONTO*|01");
    EXPECT_EQ(row("VOR_RICALCOLO_001"),
              "VOR_RICALCOLO_001|Ricostruzione C/C - Nuovo Saldo|VOR|BATABRICAL|Ricostruzione C/C *CONTO* - Nuovo Saldo|"
              "12|0|Ricostruzione C/C *CONTO* - Nuovo Saldo|12");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(AnnexTitles, ARegisteredRowKeepsTheUsersTitleAndNumber) {
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                       .arg(A::name, A::Codice, A::ALL_TitStandard, A::ALL_NumGruppo, A::ALL_Titolo, A::ALL_NumImpostato),
                   {"vor_analisiteg_002", "vecchio", 2, "Estratto del cliente", "-1"});
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(row("VOR_ANALISITEG_002"),
              "VOR_ANALISITEG_002|Movimenti C/C Banca - Normale|VOR|BATABTEG|Movimenti C/C *CONTO* Banca|10|0|"
              "Estratto del cliente|-1");
}
