// The spans of variable capitalisation: proposals, the month and year checks, deleting
// and the save that replaces the stored spans in one go.

#include "recalc_fixture.h"
#include "recalculation/capitalisation_store.h"

using namespace recalctest;
namespace K = recalc::capitalizzazione;

namespace {

void store(Recalc& t, int mese, int anno, int codice) {
    t.f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                    "VOC_NCapitalizzazione) VALUES (?, ?, ?)"),
                     {mese, anno, codice});
}
std::vector<std::array<int, 3>> stored(Recalc& t) {
    std::vector<std::array<int, 3>> out;
    for (const auto& s : recalc::readCapitalisationSpans(t.f.conto())) out.push_back({s.mese, s.anno, s.codice});
    return out;
}
std::array<int, 3> row(const K::Editor& e, int pos) {
    const wa::RowRef r = e.periodi->rowAt(pos);
    return {static_cast<int>(r.getInt(K::XXX_MesePartenza)), static_cast<int>(r.getInt(K::XXX_AnnoPartenza)),
            static_cast<int>(r.getInt(K::XXX_Capitalizzazione))};
}

}  // namespace

TEST(RecalcCapitalisationSpans, EmptyTableProposesAndSavesNothingUnconfirmed) {
    Recalc t;
    K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 1, 2005, 12);
    ASSERT_EQ(e.periodi->recordCount(), 1);
    EXPECT_EQ(row(e, 0), (std::array<int, 3>{4, 2000, 0}));
    EXPECT_EQ(e.periodi->rowAt(0).status(), wa::StatusNew);
    EXPECT_TRUE(e.modificata);
    K::Update(t.f.conto(), e);
    EXPECT_TRUE(stored(t).empty());
    EXPECT_FALSE(e.modificata);
}

TEST(RecalcCapitalisationSpans, ProposalAfterEachCode) {
    struct Case {
        int codice;
        std::array<int, 3> proposal;
    } cases[] = {{0, {9, 2001, 0}}, {1, {6, 2002, 1}}, {2, {12, 2001, 2}}, {3, {9, 2001, 3}}};
    for (const auto& c : cases) {
        Recalc t;
        store(t, 6, 2001, c.codice);
        K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 1, 2005, 12);
        ASSERT_EQ(e.periodi->recordCount(), 1);  // no proposal until confirmed
        EXPECT_FALSE(e.modificata);
        EXPECT_EQ(K::Cap_Conferma(e, 0), 1);
        EXPECT_EQ(row(e, 1), c.proposal) << c.codice;
        EXPECT_EQ(e.periodi->rowAt(0).status(), wa::StatusRead);
    }
}

TEST(RecalcCapitalisationSpans, MonthAndYearCells) {
    struct Case {
        int col;
        const char* testo;
        bool refused;
        QString message;
        QString newText;
        int nextColumn;
    } cases[] = {
        {K::ColMese, "13", true, "Attenzione !!\r\nMese 13 NON Valido", "", -1},
        {K::ColMese, "", true, "Attenzione !!\r\nMese 0 NON Valido", "", -1},
        {K::ColMese, "12abc", false, "", "", -1},
        {K::ColAnno, "5", false, "", "2005", -1},
        {K::ColAnno, "11", true, "Attenzione !!\r\nAnno 1911 NON Valido", "1911", -1},
        {K::ColAnno, "100", false, "", "2000", -1},
        {K::ColAnno, "2010", false, "", "", -1},
    };
    for (const auto& c : cases) {
        Recalc t;
        store(t, 5, 2001, 3);
        K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 3, 2005, 12);
        const K::CellaEsito r = K::Cap_VerificaCella(e, 0, c.col, QLatin1String(c.testo), t.prompt);
        EXPECT_EQ(r.rifiuta, c.refused) << c.testo;
        EXPECT_EQ(r.nuovoTesto.value_or(QString()), c.newText) << c.testo;
        EXPECT_EQ(r.prossimaColonna, c.nextColumn) << c.testo;
        if (c.refused) {
            ASSERT_EQ(t.prompt.messages().size(), 1u);
            EXPECT_EQ(t.prompt.messages()[0].text, c.message);
        }
    }
    // Start 03/2000: month 1 of 2000 is refused by the month message (the year lies in the
    // period), month 5 of 1999 by the year message.
    Recalc t;
    store(t, 1, 2001, 3);
    store(t, 5, 2002, 3);
    K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 3, 2005, 12);
    const K::CellaEsito month = K::Cap_VerificaCella(e, 0, K::ColAnno, QStringLiteral("2000"), t.prompt);
    EXPECT_TRUE(month.rifiuta);
    EXPECT_EQ(month.prossimaColonna, K::ColMese);
    EXPECT_EQ(t.prompt.messages().back().text, "Attenzione !!\r\nMese 1 NON Valido");
    const K::CellaEsito year = K::Cap_VerificaCella(e, 1, K::ColAnno, QStringLiteral("1999"), t.prompt);
    EXPECT_TRUE(year.rifiuta);
    EXPECT_EQ(t.prompt.messages().back().text, "Attenzione !!\r\nAnno 1999 NON Valido");
}

// Editing a row's month and year leaves the date it was loaded with; the proposal after
// it counts from that date.
TEST(RecalcCapitalisationSpans, TheNextProposalCountsFromTheLoadedDate) {
    Recalc t;
    store(t, 6, 2001, 2);
    K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 1, 2005, 12);
    e.periodi->setValueAt(0, K::XXX_MesePartenza, 3);
    ASSERT_FALSE(K::Cap_VerificaCella(e, 0, K::ColMese, QStringLiteral("3"), t.prompt).rifiuta);
    e.periodi->setValueAt(0, K::XXX_AnnoPartenza, 2003);
    ASSERT_FALSE(K::Cap_VerificaCella(e, 0, K::ColAnno, QStringLiteral("2003"), t.prompt).rifiuta);
    K::Cap_Conferma(e, 0);
    EXPECT_EQ(row(e, 1), (std::array<int, 3>{12, 2001, 2}));  // six months after 06/2001
}

TEST(RecalcCapitalisationSpans, SaveReplacesTheTable) {
    Recalc t;
    store(t, 12, 2003, 1);
    store(t, 6, 2001, 3);
    K::Editor e = K::Cap_Apri(t.f.conto(), 2000, 1, 2005, 12);
    EXPECT_EQ(row(e, 0), (std::array<int, 3>{6, 2001, 3}));  // year and month order
    K::Cap_Conferma(e, 1);                                    // a proposal after the last: 12/2004
    K::Cap_Conferma(e, 2);                                    // confirmed, then another proposal
    K::Update(t.f.conto(), e);
    EXPECT_EQ(stored(t), (std::vector<std::array<int, 3>>{{6, 2001, 3}, {12, 2003, 1}, {12, 2004, 1}}));

    // A failing save keeps the stored rows and the editor's.
    t.f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Capitalizzazione WHEN "
                                    "NEW.VOC_AnnoPartenza = 2004 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    K::Cap_Elimina(e, 0);
    EXPECT_THROW(K::Update(t.f.conto(), e), vb::Error);
    EXPECT_TRUE(e.modificata);
    EXPECT_EQ(stored(t).size(), 3u);
    t.f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));

    // With every row deleted the save fails: the stored rows remain, the change stays to save.
    while (e.periodi->recordCount() > 0) K::Cap_Elimina(e, 0);
    try {
        K::Update(t.f.conto(), e);
        ADD_FAILURE() << "an emptied list saved";
    } catch (const vb::Error& err) {
        EXPECT_EQ(err.number(), vb::ErrorCode::DatabaseNoRow);
    }
    EXPECT_TRUE(e.modificata);
    EXPECT_EQ(stored(t).size(), 3u);
}

// A read that fails part-way leaves the rows read before the failure, and no proposal.
TEST(RecalcCapitalisationSpans, AReadFailingPartWayKeepsTheRowsRead) {
    Recalc t;
    store(t, 12, 2003, 3);
    t.f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                    "VOC_NCapitalizzazione) VALUES (12, 2004, 'annuale')"));
    K::Editor e;
    EXPECT_THROW(K::Cap_Apri(t.f.conto(), e, 2000, 1, 2005, 12), vb::Error);
    ASSERT_NE(e.periodi, nullptr);
    ASSERT_EQ(e.periodi->recordCount(), 1);
    EXPECT_EQ(row(e, 0), (std::array<int, 3>{12, 2003, 3}));
    EXPECT_FALSE(e.modificata);
}
