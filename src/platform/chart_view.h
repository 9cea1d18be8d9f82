#pragma once

// A widget that shows a chart model through the one renderer; the window owning it
// changes the model and calls update().

#include "platform/chart.h"

#include <QWidget>

namespace chart {

class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);

    Chart& chart() { return m_chart; }
    const Chart& chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Chart m_chart;
};

}  // namespace chart
