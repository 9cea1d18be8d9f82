/*
 * Hands the whole widget rectangle to the renderer at each paint event.
 */
#include "platform/chart_view.h"

#include "platform/chart_render.h"

#include <QPainter>

namespace chart {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    // Holds because render() first fills the rectangle white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    chart::render(painter, QRectF(rect()), m_chart);
}

}  // namespace chart
