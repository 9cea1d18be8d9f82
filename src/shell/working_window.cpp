/*
 * Maps each verb to its name and to the hook that carries it out. A caller passes a verb to
 * call(), which checks it against offeredVerbs(), has typed input committed, and only then runs
 * the hook, so a hook works on values already accepted.
 */
#include "shell/working_window.h"

#include "platform/commit_step.h"

#include <QWidget>

namespace shell {

QString verbName(Verb v) {
    switch (v) {
    case Verb::Stampa: return QStringLiteral("Stampa");
    case Verb::AddNew: return QStringLiteral("AddNew");
    case Verb::Edit: return QStringLiteral("Edit");
    case Verb::Delete: return QStringLiteral("Delete");
    case Verb::Update: return QStringLiteral("Update");
    case Verb::Prossimo: return QStringLiteral("Prossimo");
    case Verb::Precedente: return QStringLiteral("Precedente");
    case Verb::Cerca: return QStringLiteral("Cerca");
    case Verb::Fine: return QStringLiteral("Fine");
    case Verb::Valuta: return QStringLiteral("Valuta");
    }
    return {};
}

// True means the verb is offered, not that its hook ran: a refused commit gives true as well,
// which keeps the caller from reporting the verb as not offered.
bool WorkingWindow::call(Verb v) {
    if (!has(offeredVerbs(), v))
        return false;
    // What is typed is taken first; a refusal stops the verb. Fine leaves it to the
    // closing question, whose save takes it.
    if (v != Verb::Fine)
        if (auto* self = dynamic_cast<QWidget*>(this); self && !commitstep::commitTyped(self))
            return true;
    switch (v) {
    case Verb::Stampa: Stampa(); break;
    case Verb::AddNew: AddNew(); break;
    case Verb::Edit: Edit(); break;
    case Verb::Delete: Delete(); break;
    case Verb::Update: Update(); break;
    case Verb::Prossimo: Prossimo(); break;
    case Verb::Precedente: Precedente(); break;
    case Verb::Cerca: Cerca(); break;
    case Verb::Fine: Fine(); break;
    case Verb::Valuta: Valuta(); break;
    }
    return true;
}

}  // namespace shell
