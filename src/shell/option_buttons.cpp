/*
 * Makes a row, column or grid of push buttons behave as one exclusive choice. Both constructors
 * create their buttons through add(), and paint() alone gives a button its look. A click runs
 * choose() before the signal goes out, so a listener already reads the new index from chosen(); a
 * direct call of choose() emits nothing.
 */
#include "shell/option_buttons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

namespace shell {

QColor OptionButtons::background() { return QColor(192, 192, 192); }
QColor OptionButtons::chosenText() { return QColor(255, 0, 0); }
QColor OptionButtons::otherText() { return QColor(0, 0, 255); }

OptionButtons::OptionButtons(const QStringList& captions, QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent) {
    auto* box = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (int k = 0; k < captions.size(); ++k) box->addWidget(add(captions[k], k));
}

OptionButtons::OptionButtons(const QStringList& captions, int columns, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Division rounded up: 5 captions in 2 columns give (5 + 1) / 2 = 3, so rows 0 to 2 of the
    // first column, then two in the second. A column count below 1 is taken as 1.
    const int perColumn = std::max(1, int((captions.size() + std::max(columns, 1) - 1) / std::max(columns, 1)));
    for (int k = 0; k < captions.size(); ++k) grid->addWidget(add(captions[k], k), k % perColumn, k / perColumn);
}

QPushButton* OptionButtons::add(const QString& caption, int k) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("Option1_%1").arg(k));
    b->setFocusPolicy(Qt::StrongFocus);
    m_buttons.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, k] {
        choose(k);
        emit clicked(k);
    });
    // The button must already be in m_buttons, where paint() looks it up. Option 0 starts
    // highlighted, in step with the initial m_chosen.
    paint(k, k == 0);
    return b;
}

void OptionButtons::choose(int k) {
    if (k < 0 || k >= count()) return;
    // The old option is cleared first, so choosing the one already chosen still leaves it
    // highlighted.
    paint(m_chosen, false);
    paint(k, true);
    m_chosen = k;
}

void OptionButtons::showNoneChosen() {
    for (int k = 0; k < count(); ++k) paint(k, false);
}

void OptionButtons::setChosenBold(bool bold) {
    m_chosenBold = bold;
    for (int k = 0; k < count(); ++k) paint(k, k == m_chosen);
}

void OptionButtons::paint(int k, bool chosen) {
    QPushButton* b = m_buttons[std::size_t(k)];
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, background());
    pal.setColor(QPalette::ButtonText, chosen ? chosenText() : otherText());
    b->setPalette(pal);
    QFont f = b->font();
    f.setBold(chosen && m_chosenBold);
    b->setFont(f);
    // Style sheets beat palettes on some styles: the colours must show on every one.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; text-align: left; padding: 3px 8px; }"
                                    "QPushButton:disabled { color: gray; }")
                         .arg(background().name(), chosen ? chosenText().name() : otherText().name()));
}

}  // namespace shell
