#include "platform/commit_step.h"

#include "platform/date_picker.h"
#include "platform/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <vector>

namespace commitstep {

namespace {

const char kLeaves[] = "vorLeavesTyped";

// The editor a widget belongs to: a grid (its cell editor included) or a date box.
QWidget* editorOf(QWidget* w) {
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<grid::DataGrid*>(p) || qobject_cast<datepicker::DTPicker*>(p))
            return p;
    return nullptr;
}

bool commitOne(QWidget* editor) {
    if (auto* g = qobject_cast<grid::DataGrid*>(editor))
        return !g->hasTypedValue() || g->finishEdit();
    if (auto* p = qobject_cast<datepicker::DTPicker*>(editor))
        return p->commit();
    return true;
}

enum class Counts { Any, Data };

bool typedIn(const QWidget* editor, Counts counts) {
    if (auto* g = qobject_cast<const grid::DataGrid*>(editor))
        return g->hasTypedValue();
    if (auto* p = qobject_cast<const datepicker::DTPicker*>(editor))
        return p->hasTypedValue() && (counts == Counts::Any || !p->choosesView());
    return false;
}

std::vector<QWidget*> editorsIn(const QWidget* window) {
    std::vector<QWidget*> out;
    if (!window)
        return out;
    // The grids of a drop-down list are popups of their grid: nothing is typed there.
    for (grid::DataGrid* g : window->findChildren<grid::DataGrid*>())
        if (!g->window()->windowFlags().testFlag(Qt::Popup) || g->window() == window)
            out.push_back(g);
    for (datepicker::DTPicker* p : window->findChildren<datepicker::DTPicker*>())
        out.push_back(p);
    return out;
}

// A button the user presses for a verb; a picture of an editor, a check box, an option
// and a button that leaves what is typed are none.
bool isVerbButton(QObject* o) {
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b || !(qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) || !b->isEnabled() ||
        b->property(kLeaves).toBool() || editorOf(b))
        return false;
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
        box && box->buttonRole(b) == QDialogButtonBox::RejectRole)
        return false;
    return true;
}

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isVerbButton(watched))
                return !passes(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Shortcut:
            return isVerbButton(watched) && !passes(static_cast<QWidget*>(watched));
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->isAutoRepeat())
                return false;
            if (qobject_cast<QAbstractButton*>(watched))
                return isVerbButton(watched) && (k->key() == Qt::Key_Space || isEnter(k)) &&
                       !passes(static_cast<QWidget*>(watched));
            // Enter in a dialog clicks its default button, wherever the focus is but in a grid
            // (whose Enter is its own) or a text of many lines.
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !isEnter(k) || !qobject_cast<QDialog*>(w->window()) || qobject_cast<grid::DataGrid*>(editorOf(w)) ||
                qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                return false;
            return !commitTyped(w->window());
        }
        default:
            return false;
        }
    }

private:
    // The commit the button's verb waits for; false: the press goes no further.
    static bool passes(QWidget* button) {
        const QPointer<QWidget> b(button);
        QWidget* scope = scopeOf(button);
        if (!scope || !hasTyped(scope))
            return true;
        if (!commitTyped(scope))
            return false;
        // What was committed may have turned the verb off (a range that no longer holds).
        return b && b->isEnabled() && b->isVisible();
    }
};

QPointer<Filter> g_filter;

}  // namespace

QWidget* scopeOf(QWidget* w) {
    if (!w)
        return nullptr;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    QWidget* window = w->window();
    // A toolbar over an MDI area: its verbs reach the active window through that window's
    // own call, which commits; its other buttons (open, close, exit) leave what is typed
    // to the closing questions.
    if (window->findChild<QMdiArea*>())
        return nullptr;
    return window;
}

namespace {

bool anyTyped(const QWidget* window, Counts counts) {
    for (const QWidget* e : editorsIn(window))
        if (typedIn(e, counts))
            return true;
    return false;
}

}  // namespace

bool hasTyped(const QWidget* window) { return anyTyped(window, Counts::Any); }

bool hasTypedData(const QWidget* window) { return anyTyped(window, Counts::Data); }

bool commitTyped(QWidget* window) {
    std::vector<QWidget*> editors = editorsIn(window);
    // The editor the user is in first: its refusal is the one expected.
    if (QWidget* focused = editorOf(QApplication::focusWidget())) {
        for (auto it = editors.begin(); it != editors.end(); ++it) {
            if (*it == focused) {
                editors.erase(it);
                editors.insert(editors.begin(), focused);
                break;
            }
        }
    }
    std::vector<QPointer<QWidget>> kept(editors.begin(), editors.end());
    for (const QPointer<QWidget>& e : kept)
        if (e && !commitOne(e))
            return false;
    return true;
}

void leavesTyped(QAbstractButton* button) {
    if (button)
        button->setProperty(kLeaves, true);
}

void install() {
    if (g_filter || !qApp)
        return;
    g_filter = new Filter(qApp);
    qApp->installEventFilter(g_filter);
}

}  // namespace commitstep
