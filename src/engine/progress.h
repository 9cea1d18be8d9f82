#pragma once

// Where a long engine run reports how far it is and learns that the user stopped it.
// The window moves its bars and lets the event loop run inside progress(); tests and
// benchmarks pass a sink that does nothing.

#include <QString>

namespace engine {

struct ProgressSink {
    virtual ~ProgressSink() = default;
    // value out of max; the label names the phase (may be empty). Showing the bar.
    virtual void progress(int value, int max, const QString& label) {}
    // The phase's caption alone: the bar stays as it was.
    virtual void label(const QString& text) {}
    // The bar of a whole run made of several phases, beside the phase's own bar.
    virtual void overall(int value, int max) {}
    // One line of the run's log, written as a phase starts.
    virtual void log(const QString& line) {}
    // The run is over (normally or not): hide the bar.
    virtual void finished() {}
    // The run stopped on an error: every bar and label of the run hidden before its box.
    virtual void stopped() { finished(); }
    // The hourglass over the window while a step works (true), the pointer back (false).
    // One switch, not a count: on twice is on once, and one off puts the pointer back.
    virtual void hourglass(bool on) {}
    // Asked between steps; true stops the run, which then reports itself cancelled.
    virtual bool cancelled() { return false; }
    // Where a step lets the window serve its events of its own (after a row, say), besides
    // what the bars do.
    virtual void yield() {}
    // Off while a step moves the bars without letting the window serve its events (the
    // bars still repaint), on again after it; the calls nest. A sink that never yields
    // ignores them.
    virtual void setYielding(bool on) {}
};

// The bars move without a yield while this lives.
class NoYield {
public:
    explicit NoYield(ProgressSink& sink) : m_sink(sink) { m_sink.setYielding(false); }
    ~NoYield() { m_sink.setYielding(true); }
    NoYield(const NoYield&) = delete;
    NoYield& operator=(const NoYield&) = delete;

private:
    ProgressSink& m_sink;
};

// A sink that shows nothing and never cancels.
inline ProgressSink& noProgress() {
    static ProgressSink sink;
    return sink;
}

}  // namespace engine
