#include "platform/prompt.h"

#include "platform/vb.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace prompt {

namespace {

// Without a window system nobody can answer: the text goes to the log and the answer
// is the last button, the cancelling one, as when a box is closed without a choice.
class HeadlessPrompt : public Prompt {
public:
    Answer message(Icon, Buttons buttons, const QString& title, const QString& text, int) override {
        qWarning().noquote() << title << text;
        switch (buttons) {
        case Buttons::OK: return OK;
        case Buttons::OKCancel:
        case Buttons::YesNoCancel:
        case Buttons::RetryCancel: return Cancel;
        case Buttons::AbortRetryIgnore: return Ignore;
        case Buttons::YesNo: return No;
        }
        return OK;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

HeadlessPrompt& headlessPrompt() {
    static HeadlessPrompt p;
    return p;
}

Prompt* g_default = nullptr;
Prompt* g_current = nullptr;

}  // namespace

Prompt& current() {
    if (g_current)
        return *g_current;
    return g_default ? *g_default : headlessPrompt();
}

void setCurrent(Prompt* p) {
    g_current = p;
}

void setDefault(Prompt* p) {
    g_default = p;
}

bool confirmOverwrite(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return message(Icon::Question, Buttons::YesNo, QStringLiteral("VOR"),
                   QStringLiteral("Il file %1 esiste già.\r\nSostituirlo?").arg(QDir::toNativeSeparators(path)),
                   1) == Yes;
}

QString standardErrorText(long number, const QString& description, const QString& operation, EndsAt end) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Errore: ") + vb::Hex(number) + crlf + description + crlf + QStringLiteral("Operazione: ") +
           operation + (end == EndsAt::LineBreak ? crlf : QString());
}

void showError(long number, const QString& description, const QString& operation, const QString& title, EndsAt end) {
    message(Icon::Critical, Buttons::OK, title, standardErrorText(number, description, operation, end));
}

}  // namespace prompt
