#pragma once

// A window's progress bar as the sink of a long run: shown at the first step, moved at
// each one (the window repaints meanwhile, user input waits), hidden at the end.

#include "engine/progress.h"
#include "shell/progress_bar.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace movimenti {

class BarProgress : public engine::ProgressSink {
public:
    // Without yielding, the bar paints itself as it moves and nothing else runs.
    explicit BarProgress(QProgressBar* bar, bool yield = true) : m_bar(bar), m_yield(yield) {}
    void progress(int value, int max, const QString&) override {
        const bool appearing = m_bar->isHidden();
        shell::setBarMaximum(m_bar, max);
        m_bar->setValue(value);
        m_bar->show();
        if (m_yield && m_noYield == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        else if (appearing)
            m_bar->repaint();  // once shown, the bar repaints itself as its value moves
    }
    void finished() override { m_bar->hide(); }
    void setYielding(bool on) override { m_noYield += on ? -1 : 1; }

private:
    QProgressBar* m_bar;
    bool m_yield;
    int m_noYield = 0;  // engine::NoYield scopes open
};

}  // namespace movimenti
