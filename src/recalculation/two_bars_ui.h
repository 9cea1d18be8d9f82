#pragma once

// The recalculation windows' progress: the phase's bar with its message, the whole
// run's bar, the window's events served at each step, except in a step that moves its
// bars without a yield (the bars and the message alone repaint then); and the hourglass
// the run's steps switch, back to the pointer before it at the latest when the bars go.

#include "engine/progress.h"
#include "shell/hourglass.h"
#include "shell/progress_bar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace recalc {

class DueBarre : public engine::ProgressSink {
public:
    DueBarre(QLabel* messaggi, QProgressBar* fase, QProgressBar* totale)
        : m_messaggi(messaggi), m_fase(fase), m_totale(totale) {}
    void progress(int value, int max, const QString& label) override {
        if (!label.isEmpty()) {
            m_messaggi->setText(label);
            if (m_senzaPausa > 0) m_messaggi->repaint();
        }
        muovi(m_fase, value, max);
    }
    void label(const QString& text) override {
        m_messaggi->setText(text);
        if (m_senzaPausa > 0) m_messaggi->repaint();
        pausa();
    }
    void overall(int value, int max) override { muovi(m_totale, value, max); }
    void setYielding(bool on) override { m_senzaPausa += on ? -1 : 1; }
    void hourglass(bool on) override { m_clessidra.set(on); }

private:
    // A bar with nothing to count stands empty and still.
    void muovi(QProgressBar* bar, int value, int max) {
        shell::setBarMaximum(bar, max);
        bar->setValue(max > 0 ? std::clamp(value, 0, max) : 0);
        if (m_senzaPausa > 0) bar->repaint();
        pausa();
    }
    void pausa() {
        if (m_senzaPausa <= 0) QCoreApplication::processEvents();
    }
    int m_senzaPausa = 0;
    QLabel* m_messaggi;
    QProgressBar* m_fase;
    QProgressBar* m_totale;
    shell::HourglassSwitch m_clessidra;
};

}  // namespace recalc
