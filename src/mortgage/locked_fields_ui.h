#pragma once

// The pieces the mortgage windows share: the list of mortgage rate types, in the order
// whose positions the parameters store, the locked fields and lists of the plan
// windows' headings, which show what the parameters hold and take no typing, and the
// amount columns of the plan grids.

#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLineEdit>
#include <QStringList>

#include "platform/error.h"
#include "platform/grid_column.h"
#include "platform/vb.h"
#include "support/utilita.h"

#include <functional>

#include <vector>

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

// A drop-down list that takes the focus and shows its choice but lets no key, click or
// wheel change it.
class LockedList : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter: QComboBox::keyPressEvent(e); return;
        default: e->ignore();
        }
    }
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

inline QComboBox* lockedList(QWidget* parent, const QString& name, const QStringList& items,
                             const QString& tip = QString()) {
    auto* c = new LockedList(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setFocusPolicy(Qt::StrongFocus);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

// The check of a plan heading's figures: the capital, the number of instalments and the
// rate keep the focus, with no message, while they hold 0 or less or no number.
inline std::function<bool(QWidget*)> headingFiguresCheck(QLineEdit* capitale, QLineEdit* rate, QLineEdit* tasso) {
    return [=](QWidget* f) {
        support::Utilita u;
        try {
            if (f == capitale) return u.TestoInDouble(capitale->text()) > 0;
            if (f == rate) return vb::Val(rate->text()) > 0;
            if (f == tasso) return u.TestoInSingle(tasso->text()) > 0;
        } catch (const vb::Error&) {
            return false;
        }
        return true;
    };
}

// Appends the plan grids' amount columns, each figure in Lire then in Euro, as `make`
// builds them from field, caption, currency and whether the editor takes the figure
// typed (the interest and capital parts; the instalment and the residual follow).
template <typename Make>
void appendPlanAmounts(std::vector<grid::Column>& columns, Make make) {
    static constexpr struct {
        const char* field;
        const char* caption;
        grid::Currency currency;
        bool typed;
    } amounts[] = {
        {"XXX_VLRata", "Importo     Rata £", grid::Currency::Lire, false},
        {"XXX_VERata", "Importo     Rata €", grid::Currency::Euro, false},
        {"XXX_VLRataI", "Quota  Interesse £", grid::Currency::Lire, true},
        {"XXX_VERataI", "Quota  Interesse €", grid::Currency::Euro, true},
        {"XXX_VLRataC", "Quota  Capitale £", grid::Currency::Lire, true},
        {"XXX_VERataC", "Quota  Capitale €", grid::Currency::Euro, true},
        {"XXX_VLDebitoR", "Capitale   Residuo £", grid::Currency::Lire, false},
        {"XXX_VEDebitoR", "Capitale   Residuo €", grid::Currency::Euro, false},
    };
    for (const auto& a : amounts)
        columns.push_back(make(a.field, a.caption, a.currency, a.typed));
}

}  // namespace mortgage
