#pragma once

// What the two TEG chart windows share on the chart-window frame: the display choices
// read from the frame's boxes, and a drawing run with the hourglass, its failure box and
// the automatic limits written back into the scale boxes.

#include "shell/chart_window.h"
#include "teg_ui/teg_charts.h"

#include <functional>

class TegChartWindow : public shell::ChartWindow {
protected:
    TegChartWindow(QWidget* parent, const QString& caption) : ChartWindow(parent, caption, {true, true, true}) {}

    // The window's opening steps, run when it is first shown.
    virtual void Form_Load() = 0;
    void showEvent(QShowEvent* event) override;

    // The chart's default type and its curves, as the chart settings hold them.
    void showChartSettings(int chart);

    // Type, stacking, the five display boxes, the curves ticked, footnote and grid pens.
    tegchart::ChartOptions options() const;
    // Draws through `drawing` on the scale boxes as they stand; a failure shows the
    // standard box with `operazione`, the boxes keeping what the drawing wrote before it.
    void draw(const QString& operazione, const std::function<void(tegchart::ScaleBoxes&)>& drawing);

private:
    bool m_loaded = false;
};
