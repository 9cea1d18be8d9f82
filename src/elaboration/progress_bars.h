#pragma once

// The engine's progress shown on a window's bars: the phase's bar, the whole run's bar
// and a status label, with the message loop run at each step so the window repaints.

#include "engine/progress.h"

class QLabel;
class QProgressBar;

namespace elaborazione {

class ProgressBars : public engine::ProgressSink {
public:
    // Whether the steps' yields serve clicks and keys too, or keep them waiting.
    enum class Input { Held, Served };
    ProgressBars(QProgressBar* phase, QProgressBar* overall = nullptr, QLabel* status = nullptr,
                 Input input = Input::Held)
        : m_phase(phase), m_overall(overall), m_status(status), m_input(input) {}
    void progress(int value, int max, const QString& label) override;
    void label(const QString& text) override;
    void overall(int value, int max) override;
    void finished() override;
    // The hourglass over the whole program; put back at the latest when the bars go.
    void hourglass(bool on) override;
    // Inside a step that lets no event in, the bars and the label repaint themselves.
    void setYielding(bool on) override { m_still += on ? -1 : 1; }
    ~ProgressBars() override { hourglass(false); }

private:
    bool m_busy = false;
    int m_still = 0;  // engine::NoYield scopes open
    QProgressBar* m_phase;
    QProgressBar* m_overall;
    QLabel* m_status;
    Input m_input;
    void yieldNow() const;
};

}  // namespace elaborazione
