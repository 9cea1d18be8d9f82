/*
 * Carries a chart drawing between the window's boxes and the tegchart builders: the display
 * choices are gathered into options, the scale texts go out as a copy and come back changed. The
 * shared curve tables must be filled before showChartSettings reads them.
 */
#include "teg_ui/teg_chart_window.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/modVORMain.h"

#include <QCheckBox>
#include <QLineEdit>

#include <optional>

void TegChartWindow::showEvent(QShowEvent* event) {
    ChartWindow::showEvent(event);
    if (m_loaded) return;
    // Set before Form_Load, so a show event arising inside it cannot run the opening steps twice.
    m_loaded = true;
    Form_Load();
}

void TegChartWindow::showChartSettings(int chart) {
    const auto& shared = modVORMain::shared();
    const auto n = static_cast<std::size_t>(chart);
    selectType(shared.aTipoGrafico[n]);
    QStringList names;
    for (int s = 0; s < shared.aNumeroCurve[n]; ++s)
        names << shared.aCurveNome[n][static_cast<std::size_t>(s)];
    fillCurves(names);
}

tegchart::ChartOptions TegChartWindow::options() const {
    tegchart::ChartOptions o;
    o.tipo = chosenType();
    o.pila = chkStackedSeries->isChecked();
    o.legenda = Check1[0]->isChecked();
    // Governs the footnote too: disegna blanks both when this is off.
    o.titolo = Check1[1]->isChecked();
    o.grigliaX = Check1[2]->isChecked();
    o.grigliaY = Check1[3]->isChecked();
    o.automatica = Check1[4]->isChecked();
    o.curve = curveTicked();
    o.piede = footnote();
    o.stiliX = gridX();
    o.stiliY = gridY();
    return o;
}

void TegChartWindow::draw(const QString& operazione, const std::function<void(tegchart::ScaleBoxes&)>& drawing) {
    beginBusy();
    tegchart::ScaleBoxes scala{txtInizioScala->text(), txtFineScala->text(), bScalaModificata};
    std::optional<vb::Error> failed;
    try {
        drawing(scala);
    } catch (const vb::Error& e) {
        failed = e;
    } catch (const std::exception& e) {
        failed = vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what()));
    }
    // What the drawing wrote into the boxes before it ended stays, failed or not.
    if (txtInizioScala->text() != scala.inizio) txtInizioScala->setText(scala.inizio);
    if (txtFineScala->text() != scala.fine) txtFineScala->setText(scala.fine);
    // Assigned after both setText calls, so the drawing's flag outlasts anything those calls
    // trigger.
    bScalaModificata = scala.modificata;
    endBusy();
    // Held back until endBusy has run, so the box does not open in the busy state.
    if (failed) prompt::showError(*failed, operazione);
}
