#pragma once

// A line edit whose memory is spoilt, not given back, when it is deleted: code that still
// follows a pointer to it crashes at once rather than by chance. One lives at a time.
// And a widget that hands the focus it gets on to another (as a grid hands it to its open
// cell editor): Qt then reports the change to that other one while the first one's
// setFocus is still running, so a handler of the change may delete it.

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstring>
#include <new>

namespace fixture {

class DoomedLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    static void* operator new(std::size_t n) {
        if (n > sizeof(s_room))
            throw std::bad_alloc();
        return s_room;
    }
    static void operator delete(void* p, std::size_t n) { std::memset(p, 0xA5, n); }

private:
    alignas(std::max_align_t) static inline unsigned char s_room[sizeof(QLineEdit) + 256];
};

class FocusRedirect : public QWidget {
public:
    explicit FocusRedirect(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QPointer<QWidget> to;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        if (to)
            to->setFocus(Qt::OtherFocusReason);
    }
};

}  // namespace fixture
