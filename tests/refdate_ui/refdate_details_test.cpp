// The capitalisation panel of a reference-date day table: the walk back to the previous
// quarter closing (a change day does not stop it), the withholding of the row alone, the
// sign's colour and the percentage, in Euro and in Lire.

#include "platform/currency.h"
#include "recalculation/details.h"
#include "refdate/day_table.h"

#include <gtest/gtest.h>

namespace {

namespace R = refdate::Rdd;

struct Row {
    const char* date;
    int mark;
    double d, c;
    std::optional<double> w;  // none: the field holds no value
};

std::shared_ptr<wa::WorkArea> table(const std::vector<Row>& rows) {
    auto t = refdate::RICD_CreaWorkArea();
    long long serial = 38000;
    for (const Row& r : rows) {
        t->addNew();
        t->setText(R::XXX_DataRiferimento, QLatin1String(r.date));
        t->setInt(R::XXX_GiornoSeriale, ++serial);
        t->setInt(R::XXX_Capitalizzazione, r.mark);
        t->setDouble(R::XXX_VEInteresseD, r.d);
        t->setDouble(R::XXX_VLInteresseD, currency::EuroInLire(r.d));
        t->setDouble(R::XXX_VEInteresseC, r.c);
        t->setDouble(R::XXX_VLInteresseC, currency::EuroInLire(r.c));
        if (r.w) {
            t->setDouble(R::XXX_VERitenuta, *r.w);
            t->setDouble(R::XXX_VLRitenuta, currency::EuroInLire(*r.w));
        }
    }
    return t;
}

const recalc::CampiDettaglio kCampi{R::XXX_DataRiferimento, R::XXX_VLSaldiNC, R::XXX_VESaldiNC, 0, true,
                                    QStringLiteral("Nessuna Capitalizzazione")};

TEST(RefdateCapitalisationPanel, WalksBackToTheQuarterClosing) {
    const auto t = table({{"01/01/2005", 0, 1, 0, {}},
                          {"31/03/2005", 1, 2, 0, {}},
                          {"10/04/2005", 0, 100.5, 0, {}},
                          {"01/05/2005", 2, 10, 0, {}},  // rates change: no closing
                          {"30/06/2005", 1, 10, 20, {}},
                          {"TOTALI", 0, 7, 3, 1}});
    struct Case {
        int row;
        double d, c, w;
    } cases[] = {
        {0, 1, 0, 0},               // the first row alone
        {1, 3, 0, 0},               // a closing day counts itself and the days before it
        {4, 120.5, 20, 0},          // back past the change day to the day after the closing
        {5, 7, 3, 1},               // the totals row: its own figures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto k = recalc::RIC_DettaglioCapitalizzazione(*t, c.row, false, "#,##0", "#,##0.00", kCampi);
        EXPECT_DOUBLE_EQ(k.d, c.d);
        EXPECT_DOUBLE_EQ(k.c, c.c);
        EXPECT_DOUBLE_EQ(k.w, c.w);
        EXPECT_EQ(k.tipo, "Nessuna Capitalizzazione");
    }
    // 120.50 debit against 20.00 credit: -100.50, red.
    const auto k = recalc::RIC_DettaglioCapitalizzazione(*t, 4, false, "#,##0", "#,##0.00", kCampi);
    EXPECT_EQ(k.testoCapitalizzati, "-100,50");
    EXPECT_EQ(k.segno, 1);
    EXPECT_EQ(k.percentuale, "0,00%");
    // The quarter view hides the ordinary days; the walk still counts them.
    t->setFilter([](const wa::RowRef& r) { return r.getInt(R::XXX_Capitalizzazione) != 0; });
    EXPECT_DOUBLE_EQ(recalc::RIC_DettaglioCapitalizzazione(*t, 2, false, "#,##0", "#,##0.00", kCampi).d, 120.5);
}

TEST(RefdateCapitalisationPanel, WithholdingAndCurrency) {
    const auto t = table({{"31/03/2005", 1, 0, 0, {}},
                          {"15/05/2005", 0, 60, 100, {}},
                          {"30/06/2005", 1, 40, 200, 52},
                          {"30/09/2005", 1, 50, 50, {}}});
    const auto k = recalc::RIC_DettaglioCapitalizzazione(*t, 2, false, "#,##0", "#,##0.00", kCampi);
    EXPECT_EQ(k.testoCapitalizzati, "148,00");
    EXPECT_EQ(k.segno, -1);  // green
    EXPECT_EQ(k.percentuale, "26,00%");
    const auto l = recalc::RIC_DettaglioCapitalizzazione(*t, 2, true, "#,##0", "#,##0.00", kCampi);
    EXPECT_DOUBLE_EQ(l.c, currency::EuroInLire(100) + currency::EuroInLire(200));
    EXPECT_EQ(l.testoW, vb::Format(currency::EuroInLire(52), u"#,##0"));
    // Debit equal to credit, no withholding: nothing capitalised, blue.
    const auto e = recalc::RIC_DettaglioCapitalizzazione(*t, 3, false, "#,##0", "#,##0.00", kCampi);
    EXPECT_EQ(e.testoCapitalizzati, "0,00");
    EXPECT_EQ(e.segno, 0);
    EXPECT_DOUBLE_EQ(e.w, 0);
}

}  // namespace
