/*
 * Shows a run's progress on a window's bars and label, any of which may be absent. progress and
 * label end by yielding so the window can redraw; overall and finished only change the bars.
 */
#include "elaboration/progress_bars.h"

#include "shell/progress_bar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace elaborazione {

void ProgressBars::progress(int value, int max, const QString& label) {
    if (m_phase) {
        m_phase->setVisible(true);
        shell::setBarMaximum(m_phase, max);
        // Kept within the maximum: 12 of 10 shows 10, and a negative maximum counts as 0.
        m_phase->setValue(std::min(value, std::max(max, 0)));
    }
    if (m_status && !label.isEmpty()) m_status->setText(label);
    yieldNow();
}

void ProgressBars::yieldNow() const {
    // No event may be dispatched while such a scope is open, so the widgets are redrawn directly.
    if (m_still > 0) {
        if (m_phase) m_phase->repaint();
        if (m_status) m_status->repaint();
        return;
    }
    QCoreApplication::processEvents(m_input == Input::Served ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
}

void ProgressBars::label(const QString& text) {
    if (m_status) m_status->setText(text);
    yieldNow();
}

void ProgressBars::overall(int value, int max) {
    if (!m_overall) return;
    m_overall->setVisible(true);
    shell::setBarMaximum(m_overall, max);
    m_overall->setValue(std::min(value, std::max(max, 0)));
}

void ProgressBars::hourglass(bool on) {
    // Qt stacks override cursors; ignoring repeats keeps one restore for each set.
    if (on == m_busy) return;
    m_busy = on;
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void ProgressBars::finished() {
    if (m_phase) m_phase->setVisible(false);
}

}  // namespace elaborazione
