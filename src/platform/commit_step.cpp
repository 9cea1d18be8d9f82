#include "platform/commit_step.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace commitstep {

namespace {

const char kLeaves[] = "vorLeavesTyped";

struct Enrolled {
    QPointer<QWidget> widget;
    Editor editor;
};

std::vector<Enrolled>& enrolled() {
    static std::vector<Enrolled> list;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Enrolled& e) { return !e.widget; }), list.end());
    return list;
}

const Editor* enrolment(const QWidget* w) {
    for (const Enrolled& e : enrolled())
        if (e.widget == w)
            return &e.editor;
    return nullptr;
}

// The editor a widget belongs to: the nearest one enrolled that holds it (a grid's cell
// editor is the grid's, a date box's button the box's).
QWidget* editorOf(QWidget* w) {
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (enrolment(p))
            return p;
    return nullptr;
}

// Each called through a copy: a commit that makes an editor (a box, a window) enrols it,
// and the list may move its entries meanwhile.
bool commitOne(QWidget* editor) {
    const Editor* e = enrolment(editor);
    if (!e)
        return true;
    const std::function<bool()> commit = e->commit;
    return commit();
}

enum class Counts { Any, Data };

bool typedIn(const QWidget* editor, Counts counts) {
    const Editor* e = enrolment(editor);
    if (!e)
        return false;
    const std::function<bool()> typed = counts == Counts::Data && e->typedData ? e->typedData : e->typed;
    return typed();
}

std::vector<QWidget*> editorsIn(const QWidget* window) {
    std::vector<QWidget*> out;
    if (!window)
        return out;
    for (const Enrolled& e : enrolled()) {
        QWidget* w = e.widget;
        if (w != window && !window->isAncestorOf(w))
            continue;
        // The editors of a drop-down list are popups of their editor: nothing is typed there.
        if (w->window()->windowFlags().testFlag(Qt::Popup) && w->window() != window)
            continue;
        out.push_back(w);
    }
    return out;
}

// A button the user presses for a verb, a check box ticked and an option chosen among them
// (a tick or an option may read or compute as a button does); a picture or an option of an
// editor and a button that leaves what is typed are none.
bool isVerbButton(QObject* o) {
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b ||
        !(qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b) || qobject_cast<QCheckBox*>(b) ||
          qobject_cast<QRadioButton*>(b)) ||
        !b->isEnabled() || b->property(kLeaves).toBool() || editorOf(b))
        return false;
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
        box && box->buttonRole(b) == QDialogButtonBox::RejectRole)
        return false;
    return true;
}

// A combo box whose choice is the user's verb (a list read again, a table chosen); one of
// an editor is the editor's.
QComboBox* choiceBox(QObject* o) {
    auto* c = qobject_cast<QComboBox*>(o);
    return c && c->isEnabled() && !editorOf(c) ? c : nullptr;
}

// The keys that choose in a combo box or open its list.
bool choosesIn(const QComboBox* c, const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
        return !c->isEditable() || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_F4;
    case Qt::Key_Space:
        return !c->isEditable();
    default:
        // a letter chooses the first item it begins
        return !c->isEditable() && !k->text().isEmpty() && k->text().at(0).isPrint() &&
               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

// The arrows that move to the next option of a group and choose it.
bool choosesOption(const QAbstractButton* b, const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return qobject_cast<const QRadioButton*>(b) && b->autoExclusive();
    default:
        return false;
    }
}

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
}

bool anyTyped(const QWidget* window, Counts counts);
bool commitIn(QWidget* window);

bool g_pressing = false;  // a user's press is committing

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                (isVerbButton(watched) || choiceBox(watched)))
                return !passes(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Wheel:
            return choiceBox(watched) && !passes(static_cast<QWidget*>(watched));
        case QEvent::Shortcut:
            return isVerbButton(watched) && !passes(static_cast<QWidget*>(watched));
        case QEvent::KeyPress: {
            // An auto-repeated key is a press like the first one: each verb it starts commits.
            const auto* k = static_cast<QKeyEvent*>(event);
            if (QComboBox* c = choiceBox(watched); c && choosesIn(c, k))
                return !passes(c);
            if (auto* b = qobject_cast<QAbstractButton*>(watched))
                return isVerbButton(b) && (k->key() == Qt::Key_Space || isEnter(k) || choosesOption(b, k)) &&
                       !passes(b);
            // Enter in a dialog clicks its default button, wherever the focus is but in a grid
            // (whose Enter is its own) or a text of many lines.
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !isEnter(k) || !qobject_cast<QDialog*>(w->window()) || qobject_cast<QTextEdit*>(w) ||
                qobject_cast<QPlainTextEdit*>(w))
                return false;
            if (QWidget* e = editorOf(w); e && enrolment(e)->ownsEnter)
                return false;
            return !commitIn(w->window());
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
        if (!scope || !anyTyped(scope, Counts::Any))
            return true;
        const QScopedValueRollback pressing(g_pressing, true);
        if (!commitIn(scope))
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

bool commitIn(QWidget* window) {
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
    for (const QPointer<QWidget>& e : kept) {
        if (e && !commitOne(e))
            return false;
    }
    return true;
}

}  // namespace

bool atPress() { return g_pressing; }

bool hasTyped(const QWidget* window) { return anyTyped(window, Counts::Any); }

bool hasTypedData(const QWidget* window) { return anyTyped(window, Counts::Data); }

bool commitTyped(QWidget* window) { return commitIn(window); }

void leavesTyped(QAbstractButton* button) {
    if (button)
        button->setProperty(kLeaves, true);
}

void enrol(QWidget* widget, Editor editor) {
    if (!widget)
        return;
    install();
    for (Enrolled& e : enrolled()) {
        if (e.widget == widget) {
            e.editor = std::move(editor);
            return;
        }
    }
    enrolled().push_back({widget, std::move(editor)});
}

void install() {
    if (g_filter || !qApp)
        return;
    g_filter = new Filter(qApp);
    qApp->installEventFilter(g_filter);
}

}  // namespace commitstep
