#include "shell/option_buttons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace shell {

QColor OptionButtons::background() { return QColor(192, 192, 192); }
QColor OptionButtons::chosenText() { return QColor(255, 0, 0); }
QColor OptionButtons::otherText() { return QColor(0, 0, 255); }

OptionButtons::OptionButtons(const QStringList& captions, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent) {
    auto* box = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (int k = 0; k < captions.size(); ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setObjectName(QStringLiteral("Option1_%1").arg(k));
        b->setFocusPolicy(Qt::StrongFocus);
        box->addWidget(b);
        m_buttons.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, k] {
            choose(k);
            emit clicked(k);
        });
        paint(k, k == 0);
    }
}

void OptionButtons::choose(int k) {
    if (k < 0 || k >= count()) return;
    paint(m_chosen, false);
    paint(k, true);
    m_chosen = k;
}

void OptionButtons::paint(int k, bool chosen) {
    QPushButton* b = m_buttons[std::size_t(k)];
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, background());
    pal.setColor(QPalette::ButtonText, chosen ? chosenText() : otherText());
    b->setPalette(pal);
    QFont f = b->font();
    f.setBold(chosen);
    b->setFont(f);
    // Style sheets beat palettes on some styles: the colours must show on every one.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; text-align: left; padding: 3px 8px; }"
                                    "QPushButton:disabled { color: gray; }")
                         .arg(background().name(), chosen ? chosenText().name() : otherText().name()));
}

}  // namespace shell
