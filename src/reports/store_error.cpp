/*
 * Holds the message boxes, the slot headings and the leave check that title editors call. The
 * checks return true when the editor may go on, and have already told the user why when a box is
 * refused. The editor's own rules come in as arguments: its title boxes, its number rule and its
 * save function.
 */
#include "reports/store_error.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "platform/prompt.h"
#include "platform/vb.h"
#include "reports/title_slots_store.h"

namespace reports {

void showStoreError(const vb::Error& e, const char* operation, const char* title) {
    const QString crlf = QStringLiteral("\r\n");
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QLatin1String(title),
                    QStringLiteral("Attenzione !!") + crlf + QStringLiteral("Errore ") + QString::number(e.number())
                        + u' ' + e.description() + crlf + QLatin1String(operation));
}

bool savedAtClosing(const std::function<bool()>& save) {
    QApplication::beep();
    // An answer other than Yes lets the editor close without saving; after Yes the result of
    // `save` decides.
    if (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?")) != prompt::Yes)
        return true;
    return save();
}

QGridLayout* titleSlotGrid(QWidget* owner, const QString& numberCaption) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);  // the headings stand 20 twips apart
    grid->setVerticalSpacing(1);
    for (int side = 0; side < 2; ++side) {
        // Three grid columns a side: the left headings start at column 0, the right ones at 3.
        const int c = side * 3;
        grid->addWidget(new QLabel(QStringLiteral("N"), owner), 0, c);
        grid->addWidget(new QLabel(QStringLiteral("Titolo dell'Allegato"), owner), 0, c + 1);
        grid->addWidget(new QLabel(numberCaption, owner), 0, c + 2);
    }
    return grid;
}

bool validateSlotBox(QWidget* box, const std::array<QLineEdit*, 30>& titles,
                     QString (*numberProblem)(const QString&)) {
    // A widget that is no line edit has nothing to check and may be left.
    auto* e = qobject_cast<QLineEdit*>(box);
    if (!e)
        return true;
    QString problem;
    // Being in `titles` is what makes a box a title; a line edit outside it is judged by the
    // number rule.
    if (std::find(titles.begin(), titles.end(), e) != titles.end()) {
        if (e->text().trimmed().isEmpty())
            problem = QStringLiteral("Il Titolo dell'Allegato non può essere Nullo");
    } else {
        problem = numberProblem(e->text());
    }
    if (problem.isEmpty())
        return true;
    prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !!\r\n") + problem);
    return false;
}

void showDuplicateNumber(double value) {
    prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !!\r\nNumero di Allegato ") + vb::Variant(value).toString()
                        + QStringLiteral(" Duplicato"));
}

}  // namespace reports
