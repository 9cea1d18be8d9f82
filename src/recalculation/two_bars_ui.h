#pragma once

// The recalculation windows' progress: the phase's bar with its message, the whole
// run's bar, the window's events served at each caption and whole-run step and, where a
// phase moves its bar row by row, at most every ~50 ms; none in a step that moves its
// bars without a yield (the bars and the message alone repaint then); and the hourglass
// the run's steps switch, back to the pointer before it at the latest when the bars go.

#include "engine/progress.h"
#include "shell/event_pace.h"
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
        // A phase's first move, with its caption, is served at once; its rows are paced.
        pausa(label.isEmpty());
    }
    void label(const QString& text) override {
        m_messaggi->setText(text);
        if (m_senzaPausa > 0) m_messaggi->repaint();
        pausa(false);
    }
    void overall(int value, int max) override {
        muovi(m_totale, value, max);
        pausa(false);
    }
    void yield() override { pausa(true); }
    void setYielding(bool on) override { m_senzaPausa += on ? -1 : 1; }
    void hourglass(bool on) override { m_clessidra.set(on); }

private:
    // A bar with nothing to count stands empty and still.
    void muovi(QProgressBar* bar, int value, int max) {
        shell::setBarMaximum(bar, max);
        bar->setValue(max > 0 ? std::clamp(value, 0, max) : 0);
        if (m_senzaPausa > 0) bar->repaint();
    }
    void pausa(bool aRitmo) {
        if (m_senzaPausa > 0) return;
        if (aRitmo)
            m_eventi.serve();
        else
            m_eventi.now();
    }
    int m_senzaPausa = 0;
    shell::EventPace m_eventi;
    QLabel* m_messaggi;
    QProgressBar* m_fase;
    QProgressBar* m_totale;
    shell::HourglassSwitch m_clessidra;
};

}  // namespace recalc
