#pragma once

// The hourglass pointer for the life of the object (the pointer before it comes back).

#include <QApplication>

namespace shell {

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The hourglass a run switches on and off at its steps: on twice is on once, off puts
// back the pointer from before it; the pointer comes back at the latest with the object.
class HourglassSwitch {
public:
    HourglassSwitch() = default;
    ~HourglassSwitch() { set(false); }
    HourglassSwitch(const HourglassSwitch&) = delete;
    HourglassSwitch& operator=(const HourglassSwitch&) = delete;
    void set(bool on) {
        if (on == m_on) return;
        m_on = on;
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_on = false;
};

}  // namespace shell
