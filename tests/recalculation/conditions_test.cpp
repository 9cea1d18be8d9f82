// The condition lists read for a recalculation and their assignment by date.

#include "recalc_fixture.h"
#include "recalculation/conditions.h"
#include "schema/columns.h"
#include "common/message_box.h"

using namespace recalctest;

// Both periods carry the same two table ids and differ in their codes, so the differing
// descriptions show that the code, not the id, selects the text.
TEST(RecalcConditions, ScheduleDescriptionsByCode) {
    Recalc t;
    const int general = t.f.addRateTable(fixture::Internal, "TASSO_08");
    const int own = t.f.addRateTable(fixture::Account, "CONTO");
    namespace R = schema::VOR_Ricalcolo;
    // The account's table is stored with a negated id and the internal one with a positive id; the
    // reader must hand both back with their signs.
    auto period = [&](vb::Variant when, vb::Variant codC, vb::Variant codD) {
        t.f.insert(t.f.conto(), R::name,
                   {{R::DataRuriridomento, when}, {R::RIC_IDTassiA, general}, {R::RIC_CodTassiA, codC},
                    {R::RIC_IDTassiP, -own}, {R::RIC_CodTassiP, codD}});
    };
    period(d(1996, 6, 20), QStringLiteral("TASSO_08"), QStringLiteral("CONTO"));
    // The date is stored as text here, and the row must still be read and sorted after the 1996
    // one.
    period(QStringLiteral("1997-01-01"), QStringLiteral("000000000000"), QStringLiteral("IGNOTO"));
    const auto l = recalc::RIC_LeggiTassi(t.f.conto(), t.f.interno(), t.prompt);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.rows.size(), 2u);
    // 20 June 1996 counted in days from 30 December 1899.
    EXPECT_EQ(l.rows[0].dataSeriale, 35236);
    EXPECT_EQ(l.rows[0].descrizioneC, "TASSO_08");  // internal header
    EXPECT_EQ(l.rows[0].descrizioneD, "CONTO");     // account header
    EXPECT_EQ(l.rows[0].idC, general);
    EXPECT_EQ(l.rows[0].idD, -own);
    // The code of twelve zeros stands for no table and has a description of its own, unlike an
    // unknown code, which gives an empty one.
    EXPECT_EQ(l.rows[1].descrizioneC, "Nessuna");
    EXPECT_EQ(l.rows[1].descrizioneD, "");  // a code no table carries
    EXPECT_TRUE(t.prompt.messages().empty());
}

// A fresh fixture has no rate periods or credit lines, but it does have withholding rows, so only
// those are deleted first. The boxes are then checked in the order of the three calls.
TEST(RecalcConditions, EmptySourcesShowTheirNotice) {
    Recalc t;
    t.f.interno().exec(QStringLiteral("DELETE FROM VOR_Ritenute"));
    EXPECT_FALSE(recalc::RIC_LeggiTassi(t.f.conto(), t.f.interno(), t.prompt).ok);
    EXPECT_FALSE(recalc::RIC_LeggiRitenute(t.f.interno(), t.prompt).ok);
    EXPECT_FALSE(recalc::RIC_LeggiFidi(t.f.conto(), t.prompt).ok);
    const auto boxes = t.prompt.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Attenzione !!\r\nNessuna Tabella Tassi Definita\r\nElaborazione Impossibile");
    EXPECT_EQ(boxes[1].text, "Attenzione !!\r\nNessuna Tabella Ritenute Fiscali Definita\r\nElaborazione Impossibile");
    EXPECT_EQ(boxes[2].text, "Attenzione !!\r\nNessuna Tabella Fidi Definita\r\nElaborazione Impossibile");
}

TEST(RecalcConditions, WithholdingAndCreditLinesByDate) {
    Recalc t;
    namespace W = schema::VOR_Ritenute;
    t.f.interno().exec(QStringLiteral("DELETE FROM VOR_Ritenute"));
    t.f.insert(t.f.interno(), W::name, {{W::DataRuriridomento, d(1974, 1, 1)}, {W::CRF_PRitenuta, 30.0}, {W::Codice, "A"}});
    t.f.insert(t.f.interno(), W::name, {{W::DataRuriridomento, d(1996, 6, 20)}, {W::CRF_PRitenuta, 27.0}, {W::Codice, "B"}});
    const auto rit = recalc::RIC_LeggiRitenute(t.f.interno(), t.prompt);
    ASSERT_TRUE(rit.ok);
    // The 27% row is dated 20 June 1996, yet ten days later the 30% rate still applies: 100 - 30 =
    // 70. From 1 July the new rate counts: 100 - 27 = 73. The row's date alone therefore does not
    // tell when its rate takes effect.
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(100, d(1996, 6, 30), rit.rows), 70);
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(100, d(1996, 7, 1), rit.rows), 73);

    t.f.addCreditLine(d(2005, 1, 1), 1000);
    t.f.addCreditLine(d(2005, 7, 1), 2000);
    const auto fidi = recalc::RIC_LeggiFidi(t.f.conto(), t.prompt);
    ASSERT_TRUE(fidi.ok);
    wa::WorkArea days({{"XXX_GiornoSeriale", wa::FieldType::Int64},
                       {"XXX_VLFido", wa::FieldType::Double},
                       {"XXX_VEFido", wa::FieldType::Double}});
    // The days lie just before the first line, on the last day of the first line, on the start of
    // the second, and long after it. A line holds from its own date until the next one starts, and
    // the last has no end.
    for (vb::Date day : {d(2004, 12, 31), d(2005, 6, 30), d(2005, 7, 1), d(2009, 1, 1)}) {
        days.addNew();
        days.setInt(0, day.serial());
        // The marker -1 shows afterwards which days the assignment did not touch.
        days.setDouble(2, -1);
    }
    ASSERT_TRUE(recalc::RIC_AssegnaFidi(days, fidi.rows, t.prompt));
    std::vector<double> got;
    for (int pos = 0; pos < days.recordCount(); ++pos) got.push_back(days.rowAt(pos).getDouble(2));
    EXPECT_EQ(got, (std::vector<double>{-1, 1000, 2000, 2000}));  // the day before the first is left alone
    // The assignment fills both amount columns: the credit line in euro and its equivalent in
    // lire.
    EXPECT_NEAR(days.rowAt(1).getDouble(1), currency::EuroInLire(1000), 1e-6);
}

TEST(RecalcConditions, OnlyActiveMovementTypes) {
    Recalc t;
    t.f.interno().exec(QStringLiteral("UPDATE VOR_TipoMovimenti SET Attivo=0 WHERE TIM_ID=6"));
    const auto types = recalc::RIC_LeggiTipoMovimenti(t.f.interno(), t.prompt);
    ASSERT_TRUE(types.has_value());
    std::vector<long long> ids;
    for (int pos = 0; pos < types->recordCount(); ++pos) ids.push_back(types->rowAt(pos).getInt(0));
    // Type 6 has been switched off and drops out; the others come in ascending id order.
    EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3, 4, 5, 7, 8}));
    t.f.interno().exec(QStringLiteral("DROP TABLE VOR_TipoMovimenti"));
    // A database error does not escape as an exception: the reader shows the error box and returns
    // no value.
    EXPECT_FALSE(recalc::RIC_LeggiTipoMovimenti(t.f.interno(), t.prompt).has_value());
    // A count of one also proves that the successful read before it showed nothing.
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(t.prompt.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_TipoMovimenti"),
                                    QStringLiteral("\r\nOperazione: Apertura Tabella Tipi Movimento\r\n")));
}

// A schedule row its list cannot keep (no date, a 13-character code, a 65-character
// description) stops the reader with its error box; the periods read before it stay.
TEST(RecalcConditions, ScheduleRowTheListCannotKeepStopsTheReader) {
    // The 13-character code is one longer than the twelve zeros the other rows store without
    // trouble.
    struct Case {
        const char* what;
        vb::Variant when;
        QString codC;
        QString descrizione;  // of the account table the second period names
        std::size_t kept;     // periods read before the faulty one (a row without a date sorts first)
    };
    const Case cases[] = {
        {"no date", vb::Variant(), QStringLiteral("CONTO"), QStringLiteral("CONTO"), 0},
        {"13-character code", vb::Variant(d(1997, 1, 1)), QStringLiteral("CONTO45678901"), QStringLiteral("CONTO"), 1},
        {"65-character description", vb::Variant(d(1997, 1, 1)), QStringLiteral("CONTO"), QString(65, u'D'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recalc t;
        namespace R = schema::VOR_Ricalcolo;
        t.f.addRateTable(fixture::Account, c.codC);
        // There is no WHERE clause, so the description goes to every header in the account
        // database, including the one just added.
        t.f.conto().exec(QStringLiteral("UPDATE VOR_InteressiT SET Descrizione=?"), {c.descrizione});
        // The sound period, dated 1996. With the code for no table on both sides it depends on no
        // header, so only the second row can stop the reader.
        t.f.insert(t.f.conto(), R::name,
                   {{R::DataRuriridomento, vb::Variant(d(1996, 1, 1))}, {R::RIC_CodTassiA, QStringLiteral("000000000000")},
                    {R::RIC_CodTassiP, QStringLiteral("000000000000")}, {R::RIC_IDTassiA, 0}, {R::RIC_IDTassiP, 0}});
        t.f.insert(t.f.conto(), R::name,
                   {{R::DataRuriridomento, c.when}, {R::RIC_CodTassiA, c.codC}, {R::RIC_CodTassiP, QStringLiteral("000000000000")},
                    {R::RIC_IDTassiA, 0}, {R::RIC_IDTassiP, 0}});
        const auto l = recalc::RIC_LeggiTassi(t.f.conto(), t.f.interno(), t.prompt);
        // A failed read can still return rows, so ok has to be checked and not whether the list is
        // empty.
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.rows.size(), c.kept) << "the periods read before the faulty one stay";
        const auto boxes = t.prompt.messages();
        EXPECT_EQ(boxes.size(), 1u);
        // The count above is not a fatal check, so boxes[0] needs this guard.
        if (!boxes.empty()) {
            EXPECT_TRUE(fixture::isErrorBox(boxes[0], QStringLiteral("Errore: "),
                                            QStringLiteral("\r\nOperazione: Lettura Tabelle Tassi\r\n")));
        }
    }
}
