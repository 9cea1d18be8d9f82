// The declared fields of the stored records: what the one reader refuses, the writers'
// and editors' rule refuses too, and the column check finds a value wherever it sorts.

#include "common/account_fixture.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using fixture::d;

namespace {

namespace M = schema::VOR_Movimenti;

// One stored value of a field, how the reader takes it, and the value a writer would
// store for it (none where no typed value could give it).
struct Caso {
    const char* colonna;
    const char* sql;  // the stored value as a SQL literal
    const char* rifiuto;  // "" when read
};

class RecordFieldsTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;

    QString readRefusal(const char* colonna, const char* sql) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Movimenti (MvB_ID, DataRuriridomento, MvB_DataValuta, "
                                      "MvB_VLImporto, MvB_VEImporto, MvB_Segno, MvB_TipoOperazione) VALUES "
                                      "(7, '2024-03-01', '2024-03-01', 1936.27, 1, 'D', 1)"));
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET %1=%2").arg(QLatin1String(colonna), QLatin1String(sql)));
        const schema::Tracciato& t = schema::tracciatoMovimenti();
        auto q = f.conto().query(QStringLiteral("SELECT %1 FROM VOR_Movimenti").arg(schema::Tracciato_Colonne(t)));
        EXPECT_TRUE(q.next());
        try {
            schema::Tracciato_Controlla(q, 0, t);
        } catch (const vb::Error& e) {
            return e.description();
        }
        return {};
    }
};

TEST_F(RecordFieldsTest, TheReaderNamesTheRowAndTheFieldOfEveryValueItRefuses) {
    const Caso casi[] = {
        {M::DataRuriridomento, "'2024-02-29'", ""},
        {M::DataRuriridomento, "'1970-01-01'", ""},
        {M::DataRuriridomento, "'2099-12-31'", ""},
        {M::DataRuriridomento, "NULL", "Movimento n. 7: Data Contabile mancante"},
        {M::DataRuriridomento, "'2023-02-30'", "Movimento n. 7: Data Contabile non valida"},
        {M::DataRuriridomento, "'05/03/2005'", "Movimento n. 7: Data Contabile non valida"},
        {M::DataRuriridomento, "38000", "Movimento n. 7: Data Contabile non valida"},
        {M::DataRuriridomento, "'2024-03-01 00:00:00'", "Movimento n. 7: Data Contabile non valida"},
        {M::DataRuriridomento, "'2100-01-01'", "Movimento n. 7: Data Contabile 01/01/2100 fuori limiti (01/01/1970-31/12/2099)"},
        {M::MvB_DataValuta, "NULL", ""},
        {M::MvB_DataValuta, "'abc'", "Movimento n. 7: Data Valuta non valida"},
        {M::MvB_VEImporto, "0", ""},
        {M::MvB_VEImporto, "NULL", "Movimento n. 7: Importo Euro mancante"},
        {M::MvB_VEImporto, "'dieci'", "Movimento n. 7: Importo Euro non valido"},
        {M::MvB_VLImporto, "9e999", "Movimento n. 7: Importo Lire non valido"},
        {M::MvB_Segno, "'A'", ""},
        {M::MvB_Segno, "'d'", "Movimento n. 7: Segno non valido"},
        {M::MvB_Segno, "NULL", "Movimento n. 7: Segno non valido"},
        {M::MvB_TipoOperazione, "0", ""},
        {M::MvB_TipoOperazione, "8", ""},
        {M::MvB_TipoOperazione, "9", "Movimento n. 7: Tipo non valido"},
        {M::MvB_TipoOperazione, "1.5", "Movimento n. 7: Tipo non valido"},
        {M::MvB_TipoOperazione, "NULL", "Movimento n. 7: Tipo mancante"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(readRefusal(c.colonna, c.sql), QString::fromUtf8(c.rifiuto)) << c.colonna << " = " << c.sql;
}

// Each value through the movement writer: what it refuses is not stored and the reader
// refuses it too, stored by hand, in the same words; what it stores the reader takes.
TEST_F(RecordFieldsTest, AWriterRefusesWhatTheReaderWouldRefuse) {
    struct Scritto {
        const char* colonna;
        std::function<void(schema::Movimento&)> poni;
        const char* sql;      // the same value stored by hand
        const char* rifiuto;  // "" when written
    };
    const Scritto casi[] = {
        {M::DataRuriridomento, [](auto& m) { m.contabile = d(1970, 1, 1); }, "'1970-01-01'", ""},
        {M::DataRuriridomento, [](auto& m) { m.contabile = d(2099, 12, 31); }, "'2099-12-31'", ""},
        {M::DataRuriridomento, [](auto& m) { m.contabile = d(1965, 6, 15); }, "'1965-06-15'",
         "Data Contabile 15/06/1965 fuori limiti (01/01/1970-31/12/2099)"},
        {M::DataRuriridomento, [](auto& m) { m.contabile = d(2100, 1, 1); }, "'2100-01-01'",
         "Data Contabile 01/01/2100 fuori limiti (01/01/1970-31/12/2099)"},
        {M::MvB_VEImporto, [](auto& m) { m.ve = 0; }, "0", ""},
        {M::MvB_VEImporto, [](auto& m) { m.ve = std::numeric_limits<double>::infinity(); }, "9e999",
         "Importo Euro non valido"},
        {M::MvB_Segno, [](auto& m) { m.segno = QStringLiteral("A"); }, "'A'", ""},
        {M::MvB_Segno, [](auto& m) { m.segno = QStringLiteral("X"); }, "'X'", "Segno non valido"},
        {M::MvB_TipoOperazione, [](auto& m) { m.tipo = 0; }, "0", ""},
        {M::MvB_TipoOperazione, [](auto& m) { m.tipo = 8; }, "8", ""},
        {M::MvB_TipoOperazione, [](auto& m) { m.tipo = 9; }, "9", "Tipo non valido"},
        {M::MvB_TipoOperazione, [](auto& m) { m.tipo = -1; }, "-1", "Tipo non valido"},
    };
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    for (const Scritto& c : casi) {
        SCOPED_TRACE(std::string(c.colonna) + " = " + c.sql);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        schema::Movimento m;
        m.contabile = m.valuta = d(2024, 3, 1);
        m.vl = 1936.27;
        m.ve = 1;
        m.segno = QStringLiteral("D");
        m.tipo = 1;
        c.poni(m);
        QString scritto;
        try {
            schema::Movimento_Inserisci(f.conto(), m);
        } catch (const vb::Error& e) {
            scritto = e.description();
        }
        const int stored = f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toInt();
        if (!*c.rifiuto) {
            EXPECT_EQ(scritto, QString());
            ASSERT_EQ(stored, 1);
            auto q = f.conto().query(QStringLiteral("SELECT %1 FROM VOR_Movimenti").arg(schema::Tracciato_Colonne(t)));
            ASSERT_TRUE(q.next());
            EXPECT_NO_THROW(schema::Tracciato_Controlla(q, 0, t));
        } else {
            EXPECT_TRUE(scritto.endsWith(QStringLiteral(": ") + QString::fromUtf8(c.rifiuto))) << scritto.toStdString();
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(readRefusal(c.colonna, c.sql), QStringLiteral("Movimento n. 7: ") + QString::fromUtf8(c.rifiuto));
        }
    }
}

// The typing rule for values a movement record cannot even carry: an editor's empty day,
// a day typed as text, a type with a fraction.
TEST_F(RecordFieldsTest, TheTypingRuleRefusesValuesNoRecordCanCarry) {
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    struct Tipizzato {
        const char* colonna;
        vb::Variant valore;
        const char* rifiuto;
    };
    const Tipizzato casi[] = {
        {M::DataRuriridomento, vb::Variant::null(), "Data Contabile mancante"},
        {M::DataRuriridomento, vb::Variant("2024-03-01"), "Data Contabile non valida"},
        {M::MvB_DataValuta, vb::Variant::null(), ""},
        {M::MvB_TipoOperazione, vb::Variant(2.5), "Tipo non valido"},
    };
    for (const Tipizzato& c : casi)
        EXPECT_EQ(schema::Campo_Rifiuto(t.campo(c.colonna), c.valore), QString::fromUtf8(c.rifiuto))
            << c.colonna << " = " << c.valore;
}

TEST_F(RecordFieldsTest, TheColumnCheckNamesTheFirstRowOfAValueWhereverItSorts) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Movimenti (MvB_ID, DataRuriridomento, MvB_DataValuta, MvB_VLImporto, "
                                  "MvB_VEImporto, MvB_Segno, MvB_TipoOperazione) VALUES "
                                  "(3, '2024-01-05', '05/03/2005', 0, 0, 'D', 1), (4, '2024-01-06', NULL, 0, 0, 'D', 1), "
                                  "(9, '2024-01-07', '0000-00-00', 0, 0, 'D', 1), (2, '2024-01-08', '2024-01-08', 0, 0, 'D', 1)"));
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    // By value date, the path that selects by it: a Null has no place there either.
    const auto refusal = [&](bool perValuta) -> QString {
        try {
            if (perValuta) schema::Tracciato_ControllaColonna(f.conto(), schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
            else schema::Tracciato_ControllaColonna(f.conto(), t, M::MvB_DataValuta);
        } catch (const vb::Error& e) {
            return e.description();
        }
        return {};
    };
    EXPECT_EQ(refusal(false), QStringLiteral("Movimento n. 3: Data Valuta non valida"));
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_DataValuta='2005-03-05' WHERE MvB_ID IN (3, 9)"));
    EXPECT_EQ(refusal(false), QString());
    EXPECT_EQ(refusal(true), QStringLiteral("Movimento n. 4: Data Valuta mancante"));
}

}  // namespace

// A writer's columns are declared once beside its table: each a field of the table, the
// movement's in the order of its reader's select list (a writer binding them in another
// order stores one field's value in another), and its check refuses by the field's rule,
// naming the row, what that field's reader would refuse.
TEST(RecordFieldsWriters, EachWritersColumnsAreItsTablesFieldsAndItsCheckIsTheReadersRule) {
    const schema::Tracciato& m = schema::tracciatoMovimenti();
    const schema::Scrittura& w = schema::scritturaMovimenti();
    ASSERT_EQ(w.colonne.size(), m.campi.size());
    for (std::size_t k = 0; k < m.campi.size(); ++k) EXPECT_STREQ(w.colonne[k], m.campi[k].colonna) << k;
    for (const schema::Scrittura* s : {&schema::scritturaScomposizioni(), &schema::scritturaSaldi(),
                                       &schema::scritturaPagamenti(), &schema::scritturaPiano(false),
                                       &schema::scritturaPiano(true)})
        for (const char* c : s->colonne) EXPECT_NO_THROW(s->tracciato().campo(c)) << c;
    const schema::Scrittura& saldi = schema::scritturaSaldi();
    const db::Params sano = {vb::Date::fromYmd(2011, 3, 1), 2LL, 1.0, 2.0, 3.0, 4.0};
    EXPECT_NO_THROW(saldi.controlla(sano, schema::RigaLetta(QStringLiteral("Saldo n. 4"))));
    db::Params infinito = sano;
    infinito[4] = std::numeric_limits<double>::infinity();  // the Euro credit
    try {
        saldi.controlla(infinito, schema::RigaLetta(QStringLiteral("Saldo n. 4")));
        ADD_FAILURE() << "taken";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Saldo n. 4: Avere Euro non valido"));
    }
}

// A path's requirements stand beside the table's declaration: the value date is required
// by the readers of it and free in a run by booking date; a late-interest run in Euro lets
// the Lire capital share be absent and requires the due date.
TEST(RecordFieldsWriters, APathTakesItsRequirementsFromItsDeclaration) {
    EXPECT_FALSE(schema::percorsoMovimentiValuta().campo(schema::VOR_Movimenti::MvB_DataValuta).facoltativo);
    EXPECT_TRUE(schema::percorsoMovimentiContabile().campo(schema::VOR_Movimenti::MvB_DataValuta).facoltativo);
    const schema::Percorso& euro = schema::percorsoRateMora(false, false);
    EXPECT_TRUE(euro.campo(schema::ZEL_Rate::RAT_VLQCapitale).facoltativo);
    EXPECT_FALSE(euro.campo(schema::ZEL_Rate::RAT_VEQCapitale).facoltativo);
    EXPECT_FALSE(euro.campo(schema::ZEL_Rate::RAT_DataScadenza).facoltativo);
    EXPECT_TRUE(schema::tracciatoRate().campo(schema::ZEL_Rate::RAT_DataScadenza).facoltativo);
}
