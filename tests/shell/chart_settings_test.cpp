/*
 * Checks how chart curve settings travel: registering a curve stores its legend, style option,
 * thickness and colour in shared tables indexed by chart and curve, and applying it copies them
 * into a chart series. The settings dialog works on the same tables and writes each change there
 * at once, without waiting for OK. Its chart number is set before it is shown, since that decides
 * which curves it lists. The tables outlive the dialogs, so the fixture resets them around each
 * test.
 */
#include "common/accessible_names.h"
#include "shell/chart_settings.h"
#include "shell/frmVORGraficiSet.h"
#include "shell/shared_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using chart::PenStyle;
using modVORMain::shared;

class ChartSettings : public ::testing::Test {
protected:
    void SetUp() override { modVORMain::resetShared(); }
    void TearDown() override { modVORMain::resetShared(); }

    // Chart 1 as the recalculation chart registers it, chart 2 with two curves.
    static void registerCharts() {
        // The number of curves is set apart from the registrations, and the dialog lists that
        // many. The first name is in small letters with a trailing space: the list shows it as
        // "SALDI", while the legend keeps "saldi " unchanged.
        auto& s = shared();
        s.aNumeroCurve[1] = 4;
        const char* names[] = {"saldi ", "Interessi Capitalizzati", "INTERESSI CREDITO", "INTERESSI DEBITO"};
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)};
        for (int c = 0; c < 4; ++c)
            shell::registerChartCurve(1, c, QString::fromUtf8(names[c]), PenStyle::Solid, colours[c]);
        s.aNumeroCurve[2] = 2;
        // This colour is not in the dialog's palette, whereas the blue of the second curve is its
        // button 18; the palette test relies on both.
        shell::registerChartCurve(2, 0, QStringLiteral("MEDIA"), PenStyle::Dashed, QColor(10, 20, 30));
        shell::registerChartCurve(2, 1, QStringLiteral("TEG"), PenStyle::Dotted, QColor(0, 0, 255));
    }
};

// The tables hold the number of the dialog's style option, not the pen style: Dotted is 0, Dashed
// 1, Solid 4. Styles without an option, such as Null, are stored as solid.
TEST_F(ChartSettings, RegisteredCurvesDrawWithTheirOptions) {
    struct Case {
        PenStyle seriesStyle;
        int option;
    } cases[] = {{PenStyle::Dotted, 0}, {PenStyle::Dashed, 1}, {PenStyle::DashDot, 2}, {PenStyle::DashDotDot, 3},
                 {PenStyle::Solid, 4}, {PenStyle(7), 4}, {PenStyle::Null, 4}};
    // The cases overwrite one cell, in the last curve position a chart has.
    for (const Case& c : cases) {
        shell::registerChartCurve(3, 8, QStringLiteral("TEG SOGLIA"), c.seriesStyle, QColor(1, 2, 3));
        EXPECT_EQ(shared().aCurveStile[3][8], c.option) << int(c.seriesStyle);
    }
    EXPECT_EQ(shared().aCurveLegenda[3][8], QStringLiteral("TEG SOGLIA"));
    EXPECT_EQ(shared().aCurveSpessore[3][8], 1);
    EXPECT_EQ(shared().aCurveBlu[3][8], 3);

    // The tables are changed directly, as the dialog would do. The thickness is an option counted
    // from 0, so 3 draws a pen 4 wide. An emptied legend stays empty and does not fall back on the
    // registered name; the colour is still the registered one.
    chart::Series series;
    shared().aCurveStile[3][8] = 1;
    shared().aCurveSpessore[3][8] = 3;
    shared().aCurveLegenda[3][8] = QString();
    shell::applyChartCurve(3, 8, series);
    EXPECT_EQ(series.penStyle, PenStyle::Dashed);
    EXPECT_DOUBLE_EQ(series.penWidth, 4);
    EXPECT_EQ(series.penColour, QColor(1, 2, 3));
    EXPECT_EQ(series.legendText, QString());

    shared().aCurveStile[3][8] = 9;  // outside the options: solid
    shell::applyChartCurve(3, 8, series);
    EXPECT_EQ(series.penStyle, PenStyle::Solid);

    // Charts run from 0 to 6 and curves from 0 to 8, so 7 and 9 are the first values outside; both
    // functions throw instead of touching a neighbouring cell.
    EXPECT_THROW(shell::applyChartCurve(7, 0, series), std::out_of_range);
    EXPECT_THROW(shell::registerChartCurve(1, 9, QString(), PenStyle::Solid, Qt::red), std::out_of_range);
}

// The style, thickness and colour choices show a picture only: each is read out by a name.
TEST_F(ChartSettings, EveryChoiceOfTheDialogIsNamed) {
    registerCharts();
    // Not shown in this test, so the names must be there before the window appears.
    frmVORGraficiSet dialog;
    dialog.nGrafico = 1;
    EXPECT_EQ(fixture::namelessButtons(dialog), "");
}

TEST_F(ChartSettings, TheDialogEditsOnlyTheCurvesOfItsChart) {
    registerCharts();
    // A full copy, not a reference, so the later comparisons see the state before any edit.
    const modVORMain::SharedState before = shared();

    frmVORGraficiSet dialog;
    dialog.nGrafico = 1;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QStringList entries;
    for (int i = 0; i < dialog.cmbCurva->count(); ++i)
        entries << dialog.cmbCurva->itemText(i);
    EXPECT_EQ(entries, QStringList({"SALDI", "INTERESSI CAPITALIZZATI", "INTERESSI CREDITO", "INTERESSI DEBITO"}));
    EXPECT_EQ(dialog.txtLegenda->text(), QStringLiteral("saldi "));
    // What registration stored for curve 0: solid is option 4, thickness 1 is option 1, and red is
    // palette button 2.
    EXPECT_TRUE(dialog.Option1[4]->isChecked());
    EXPECT_TRUE(dialog.Option2[1]->isChecked());
    EXPECT_TRUE(dialog.Option3[2]->isChecked());

    // Looking at the curves changes nothing.
    for (int c : {3, 1, 0})
        dialog.cmbCurva->setCurrentIndex(c);
    // Changing curve refills the buttons and the legend. If that were taken for an edit, the
    // settings of one curve would be written over another's.
    EXPECT_EQ(shared().aCurveLegenda, before.aCurveLegenda);
    EXPECT_EQ(shared().aCurveStile, before.aCurveStile);
    EXPECT_EQ(shared().aCurveRosso, before.aCurveRosso);

    // Curve 2: palette button 18, dotted, thickness option 3, a legend too long.
    dialog.cmbCurva->setCurrentIndex(2);
    dialog.Option3[18]->click();
    dialog.Option1[0]->click();
    dialog.Option2[3]->click();
    dialog.txtLegenda->clear();
    // Typed key by key, as a user would: "CREDITO " and 40 X make 48 characters, of which the
    // first 32 are kept.
    QTest::keyClicks(dialog.txtLegenda, QStringLiteral("CREDITO %1").arg(QString(40, QLatin1Char('X'))));
    const QString legend = dialog.txtLegenda->text();
    EXPECT_EQ(legend.size(), 32);
    // Read while the dialog is still open and before OK: the edits are already in the tables.
    EXPECT_EQ(shared().aCurveRosso[1][2], 0);
    EXPECT_EQ(shared().aCurveVerde[1][2], 0);
    EXPECT_EQ(shared().aCurveBlu[1][2], 255);
    EXPECT_EQ(shared().aCurveStile[1][2], 0);
    EXPECT_EQ(shared().aCurveSpessore[1][2], 3);
    EXPECT_EQ(shared().aCurveLegenda[1][2], legend);
    // The button that was checked for the registered green must have been released.
    EXPECT_EQ(std::count_if(dialog.Option3.begin(), dialog.Option3.end(), [](auto* b) { return b->isChecked(); }), 1);

    // Curve 3 keeps its own legend, and may have none.
    dialog.cmbCurva->setCurrentIndex(3);
    EXPECT_EQ(dialog.txtLegenda->text(), QStringLiteral("INTERESSI DEBITO"));
    dialog.txtLegenda->clear();
    EXPECT_EQ(shared().aCurveLegenda[1][3], QString());
    dialog.cmbCurva->setCurrentIndex(2);
    EXPECT_TRUE(dialog.Option3[18]->isChecked());
    EXPECT_EQ(dialog.txtLegenda->text(), legend);

    // Everything else stays: the other curves of the chart and the other charts.
    for (std::size_t g = 0; g < 7; ++g)
        for (std::size_t c = 0; c < 9; ++c) {
            // Only the two edited curves are left out. The rest of the 7 by 9 table is compared,
            // cells without a registered curve included.
            if (g == 1 && (c == 2 || c == 3))
                continue;
            EXPECT_EQ(shared().aCurveLegenda[g][c], before.aCurveLegenda[g][c]) << g << "," << c;
            EXPECT_EQ(shared().aCurveStile[g][c], before.aCurveStile[g][c]) << g << "," << c;
            EXPECT_EQ(shared().aCurveSpessore[g][c], before.aCurveSpessore[g][c]) << g << "," << c;
            EXPECT_EQ(shared().aCurveBlu[g][c], before.aCurveBlu[g][c]) << g << "," << c;
        }

    // Enter in the legend moves on and changes nothing.
    dialog.txtLegenda->setFocus();
    QTest::keyClick(dialog.txtLegenda, Qt::Key_Return);
    EXPECT_FALSE(dialog.txtLegenda->hasFocus());
    EXPECT_EQ(shared().aCurveLegenda[1][2], legend);
    EXPECT_TRUE(dialog.isVisible());

    // Closed by its close box: not "modified", the changes kept.
    dialog.close();
    // The flag reports OK only. Closing the window leaves it false but does not undo the edits,
    // which were stored as they were made.
    EXPECT_FALSE(dialog.bModificato);
    EXPECT_EQ(shared().aCurveBlu[1][2], 255);

    // Opened again for the same chart, the curve shows what was picked; OK reports it.
    frmVORGraficiSet again;
    again.nGrafico = 1;
    again.show();
    again.cmbCurva->setCurrentIndex(2);
    EXPECT_TRUE(again.Option3[18]->isChecked());
    EXPECT_TRUE(again.Option1[0]->isChecked());
    EXPECT_TRUE(again.Option2[3]->isChecked());
    again.cmdOK->click();
    EXPECT_TRUE(again.bModificato);
}

// The curve list keeps its designed width, and the dialog its frame, with the longest
// name a chart registers.
TEST_F(ChartSettings, TheCurveListKeepsItsWidthWithALongName) {
    shared().aNumeroCurve[2] = 1;
    shell::registerChartCurve(2, 0, QStringLiteral("Interessi Netti per Data Operazione "), PenStyle::Solid,
                              QColor(0, 0, 255));
    frmVORGraficiSet dialog;
    dialog.nGrafico = 2;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    // A combo box may otherwise grow with its longest entry and widen the window, so the sizes are
    // fixed in pixels.
    EXPECT_EQ(dialog.cmbCurva->width(), 219);
    EXPECT_EQ(dialog.width(), 413);
    EXPECT_EQ(dialog.height(), 178);
    EXPECT_LE(dialog.cmdOK->geometry().right(), dialog.width());

    // Its legend, longer than a user may type, is shown whole; it can be shortened but not
    // lengthened.
    const QString whole = QStringLiteral("Interessi Netti per Data Operazione ");
    EXPECT_EQ(dialog.txtLegenda->text().toStdString(), whole.toStdString());
    dialog.txtLegenda->setFocus();
    // The cursor goes to the end with nothing selected, so X would be an insertion and Backspace
    // takes one character. The name has 36 characters against a limit of 32 for typing: X is
    // refused, while Backspace leaves 35, which are stored although still over the limit.
    dialog.txtLegenda->end(false);
    QTest::keyClicks(dialog.txtLegenda, QStringLiteral("X"));
    EXPECT_EQ(shared().aCurveLegenda[2][0].toStdString(), whole.toStdString());
    QTest::keyClick(dialog.txtLegenda, Qt::Key_Backspace);
    EXPECT_EQ(shared().aCurveLegenda[2][0].toStdString(), whole.chopped(1).toStdString());
}

TEST_F(ChartSettings, ACurveColourOutsideThePaletteSelectsNoButton) {
    registerCharts();
    frmVORGraficiSet dialog;
    dialog.nGrafico = 2;
    dialog.show();
    ASSERT_EQ(dialog.cmbCurva->count(), 2);
    EXPECT_TRUE(dialog.Option1[1]->isChecked());
    // The colour 10, 20, 30 matches no button, and showing that as no selection avoids suggesting
    // a colour the curve does not have.
    EXPECT_TRUE(std::none_of(dialog.Option3.begin(), dialog.Option3.end(), [](auto* b) { return b->isChecked(); }));
    dialog.cmbCurva->setCurrentIndex(1);
    EXPECT_TRUE(dialog.Option3[18]->isChecked());
    // Recolours the current curve, number 1. Curve 0 keeps its colour from outside the palette,
    // although it was shown without a selection.
    dialog.Option3[26]->click();
    EXPECT_EQ(shell::chartCurveColour(2, 1), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(shell::chartCurveColour(2, 0), QColor(10, 20, 30));

    frmVORGraficiSet outside;  // a chart number beyond the table: nothing to edit
    outside.nGrafico = 7;
    outside.show();
    EXPECT_EQ(outside.cmbCurva->count(), 0);
    // With no curve listed, a click on the palette must neither throw nor write anywhere; the
    // colour picked in the other dialog is still there.
    outside.Option3[0]->click();
    EXPECT_EQ(shell::chartCurveColour(2, 1), QColor(0xFF, 0x80, 0x00));
}

}  // namespace
