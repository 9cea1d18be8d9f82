// The declared fields of the mortgage's tables: their days from 1900, the instalment
// states the plan's writers store, and a late rate named without a number.

#include "common/mortgage_file.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/record_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace R = schema::ZEL_Rate;
namespace P = schema::ZEL_Pagamenti;
namespace T = schema::ZEL_InteressiR;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// What the writers' rule says of a value, for each table's fields: one rule with the reader.
TEST(MortgageRecordFields, TheWritersRuleTakesWhatTheProgramWritesAndNothingElse) {
    struct Scritto {
        const schema::Tracciato& t;
        const char* colonna;
        vb::Variant valore;
        const char* rifiuto;
    };
    const Scritto casi[] = {
        {schema::tracciatoRate(), R::RAT_DataScadenza, vb::Variant(d(1900, 1, 1)), ""},
        {schema::tracciatoRate(), R::RAT_DataScadenza, vb::Variant(d(2099, 12, 31)), ""},
        {schema::tracciatoRate(), R::RAT_DataScadenza, vb::Variant(d(2100, 1, 31)),
         "Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)"},
        {schema::tracciatoRate(), R::RAT_Stato, vb::Variant(-1), ""},
        {schema::tracciatoRate(), R::RAT_Stato, vb::Variant(0), ""},
        {schema::tracciatoRate(), R::RAT_Stato, vb::Variant(1), "Stato non valido"},
        {schema::tracciatoRate(), R::RAT_Stato, vb::Variant(99), "Stato non valido"},
        {schema::tracciatoRateRicalcolo(), R::RAT_Stato, vb::Variant(-2), "Stato non valido"},
        {schema::tracciatoPagamenti(), P::PAG_DataPagamento, vb::Variant(d(2150, 1, 1)),
         "Data Pagamento 01/01/2150 fuori limiti (01/01/1900-31/12/2099)"},
        {schema::tracciatoPagamenti(), P::PAG_VESpese, vb::Variant::null(), ""},
        {schema::tracciatoPagamenti(), P::PAG_VEImporto, vb::Variant(0.0), ""},
        {schema::tracciatoPagamenti(), P::PAG_VEImporto, vb::Variant::null(), "Importo Euro mancante"},
        {schema::tracciatoTassiMora(), T::TIR_DataRuriridomento, vb::Variant(d(1899, 12, 31)),
         "Data 31/12/1899 fuori limiti (01/01/1900-31/12/2099)"},
        {schema::tracciatoTassiMora(), T::TIR_PInteresse, vb::Variant(std::numeric_limits<double>::max()),
         "Tasso non valido"},
    };
    for (const Scritto& c : casi)
        EXPECT_EQ(schema::Campo_Rifiuto(c.t.campo(c.colonna), c.valore), QString::fromUtf8(c.rifiuto))
            << c.t.tabella << "." << c.colonna << " = " << c.valore;
}

// A late rate's row has no number its window shows: the refusal names the table's row as
// "Tasso di Mora", the column check too.
TEST(MortgageRecordFields, ALateRateIsNamedWithoutANumber) {
    fixture::MortgageFile m;
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_ID, TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                "VALUES (7, 1, '10/02/2005', 5)"));
    try {
        schema::Tracciato_ControllaColonna(*m.conn, schema::tracciatoTassiMora(), T::TIR_DataRuriridomento);
        ADD_FAILURE() << "taken";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Tasso di Mora: Data non valida"));
    }
    EXPECT_EQ(schema::tracciatoTassiMora().rigaN(7), QStringLiteral("Tasso di Mora"));
    EXPECT_EQ(schema::tracciatoRate().rigaN(61), QStringLiteral("Rata n. 61"));
}

}  // namespace
