#pragma once

// The recalculation windows' progress: the phase's bar with its message, the whole
// run's bar, the window's events served at each caption and whole-run step and, where a
// phase moves its bar row by row, at most every ~50 ms; none in a step that moves its
// bars without a yield (the bars and the message alone repaint then); and the hourglass
// the run's steps switch, back to the pointer before it at the latest when the bars go.
// A row's move reaches the bar when the window next serves its events, when the phase's
// count is reached, or with the next caption, whole-run step or pointer switch: a bar
// set at each row costs the run seconds, QProgressBar measuring its groove at each value
// (bench_recalc, 100,000 movements, days pruned, offscreen on a loaded machine: 4.1-5.2 s
// set at each row, 0.49-0.60 s this way, 0.38 s with no bars at all).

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
        if (label.isEmpty() && m_senzaPausa <= 0) {
            // A row's move: shown with the window's next turn.
            m_attesa = {value, max, true};
            if (value >= max || m_eventi.due()) {
                mostraAttesa();
                m_eventi.now();
            }
            return;
        }
        m_attesa.viva = false;
        muovi(m_fase, value, max);
        // A phase's first move, with its caption, is served at once.
        pausa();
    }
    void label(const QString& text) override {
        mostraAttesa();
        m_messaggi->setText(text);
        if (m_senzaPausa > 0) m_messaggi->repaint();
        pausa();
    }
    void overall(int value, int max) override {
        mostraAttesa();
        muovi(m_totale, value, max);
        pausa();
    }
    void yield() override {
        if (m_senzaPausa > 0 || !m_eventi.due()) return;
        mostraAttesa();
        m_eventi.now();
    }
    void setYielding(bool on) override { m_senzaPausa += on ? -1 : 1; }
    // The row reached shows before the pointer changes (before a step's box, say).
    void hourglass(bool on) override {
        mostraAttesa();
        m_clessidra.set(on);
    }

private:
    // A bar with nothing to count stands empty and still.
    void muovi(QProgressBar* bar, int value, int max) {
        shell::setBarMaximum(bar, max);
        bar->setValue(max > 0 ? std::clamp(value, 0, max) : 0);
        if (m_senzaPausa > 0) bar->repaint();
    }
    void pausa() {
        if (m_senzaPausa <= 0) m_eventi.now();
    }
    void mostraAttesa() {
        if (!m_attesa.viva) return;
        m_attesa.viva = false;
        muovi(m_fase, m_attesa.value, m_attesa.max);
    }
    struct {
        int value = 0, max = 0;
        bool viva = false;  // a row's move not yet on the bar
    } m_attesa;
    int m_senzaPausa = 0;
    shell::EventPace m_eventi;
    QLabel* m_messaggi;
    QProgressBar* m_fase;
    QProgressBar* m_totale;
    shell::HourglassSwitch m_clessidra;
};

}  // namespace recalc
