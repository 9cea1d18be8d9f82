#pragma once

// A window the launcher opens beside the bank side (the mortgage side, the services):
// one instance at a time, shown modeless and brought to the front; once its close is
// accepted the launcher shows again.
//
//   class frmZELMain : public shell::SideWindow<QMainWindow> {
//       static QWidget* open() { return showOne<frmZELMain>(); }
//   };

#include "shell/frmVORSplash.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

namespace shell {

template <typename Base>
class SideWindow : public Base {
public:
    using Base::Base;

protected:
    // Shows the one instance of W, made when there is none, and returns it.
    template <typename W>
    static QWidget* showOne() {
        static QPointer<W> instance;
        if (!instance)
            instance = new W;
        instance->show();
        instance->raise();
        instance->activateWindow();
        return instance;
    }

    void closeEvent(QCloseEvent* event) override {
        Base::closeEvent(event);
        if (event->isAccepted())
            frmVORSplash::Show();
    }
};

}  // namespace shell
