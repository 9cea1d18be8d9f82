#pragma once

// The pieces the mortgage windows share: the list of mortgage rate types, in the order
// whose positions the parameters store, and the locked fields and lists of the plan
// windows' headings, which show what the parameters hold and take no typing.

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace mortgage {

inline const QStringList& rateTypes() {
    static const QStringList types{QStringLiteral("Tasso Fisso"), QStringLiteral("Euribor 1 Mese +"),
                                   QStringLiteral("Euribor 3 Mesi +"), QStringLiteral("Euribor 6 Mesi +"),
                                   QStringLiteral("IRS +")};
    return types;
}

// A read-only figure, right-aligned, wide enough for `chars` digits.
inline QLineEdit* lockedField(QWidget* parent, const QString& name, const QString& text, const QString& tip, int chars) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(tip);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
    return e;
}

inline QComboBox* lockedList(QWidget* parent, const QString& name, const QStringList& items,
                             const QString& tip = QString()) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEnabled(false);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

}  // namespace mortgage
