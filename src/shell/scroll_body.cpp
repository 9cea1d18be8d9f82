#include "shell/scroll_body.h"

#include <QLayout>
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
