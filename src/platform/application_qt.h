#pragma once

// The application object of both programs. An error that no handler of the program
// caught and that reaches the event loop is shown in the standard error box, naming the
// window it came from, and the program goes on: it never ends with what the user typed
// in its other windows.

#include <QApplication>
#include <QString>

namespace prompt {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace prompt
