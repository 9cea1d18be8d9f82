#pragma once

// What a screen reader reads for the buttons of a window.

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QStringList>
#include <QWidget>

#include <string>

namespace fixture {

// The buttons of `window` (it included) a screen reader has no name for, by object name,
// tip or class, joined by ", "; empty when every one has a name. A button with a picture
// only must be given one. Check boxes and the blank corner of a table's headers show no
// picture and are left out.
inline std::string namelessButtons(QWidget& window) {
    QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
    if (auto* self = qobject_cast<QAbstractButton*>(&window)) buttons << self;
    QStringList out;
    for (QAbstractButton* b : buttons) {
        if (qobject_cast<QCheckBox*>(b) || b->inherits("QTableCornerButton")) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        if (a && !a->text(QAccessible::Name).trimmed().isEmpty()) continue;
        out << (!b->objectName().isEmpty() ? b->objectName()
                : !b->toolTip().isEmpty()  ? b->toolTip()
                                           : QString::fromLatin1(b->metaObject()->className()));
    }
    return out.join(QStringLiteral(", ")).toStdString();
}

}  // namespace fixture
