#include "shell/scroll_body.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace shell {

namespace {

class BodyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget())
            return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        // Within the body's own bounds: a body of fixed size asks for that size.
        const QWidget* body = widget();
        return body->sizeHint().expandedTo(body->minimumSizeHint()).expandedTo(body->minimumSize())
                   .boundedTo(body->maximumSize()) +
               QSize(f, f);
    }
    QSize minimumSizeHint() const override {
        // Room for the scroll bars and a strip of the body.
        const int bar = verticalScrollBar()->sizeHint().width();
        return {4 * bar, 4 * bar};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // A body whose layout trades height for width is judged against the room left
        // beside the bars already shown: bars shown while the window was smaller stay once
        // it has grown to hold the body whole. They are judged again from the whole inside.
        const QWidget* body = widget();
        const bool shown = horizontalScrollBar()->isVisible() || verticalScrollBar()->isVisible();
        if (!body || !shown || horizontalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
            verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
            return;
        const QSize room = maximumViewportSize();
        if (body->minimumSize().width() > room.width() || body->minimumSize().height() > room.height() ||
            body->minimumSizeHint().width() > room.width() || body->minimumSizeHint().height() > room.height() ||
            (body->hasHeightForWidth() && body->heightForWidth(room.width()) > room.height()))
            return;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
};

}  // namespace

QScrollArea* scrollBody(QWidget* body) {
    QWidget* parent = body->parentWidget();
    auto* scroll = new BodyScroll(parent);
    scroll->setObjectName(body->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (parent && parent->layout()) {
        delete parent->layout()->replaceWidget(body, scroll);
    } else {
        scroll->setGeometry(body->geometry());
    }
    scroll->setWidget(body);
    if (parent && parent->isVisible())
        scroll->show();
    return scroll;
}

}  // namespace shell
