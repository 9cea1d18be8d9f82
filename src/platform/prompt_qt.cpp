#include "platform/prompt_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

namespace prompt {

namespace {

// Qt's box wraps any line past half the screen, so a sentence can break in its middle. The
// label is given the width of its widest line, up to what the screen holds, so that each
// line reads whole; a line too long for the screen still wraps. The text itself stays as
// given, so what the box says (and what a screen reader reads) is the program's own.
void keepLinesWhole(QMessageBox& box, const QString& text, int widest) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics fm = label->fontMetrics();
    int width = 0;
    // Each line as the label draws it: a leading space takes its room.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        width = std::max(width, fm.horizontalAdvance(line) + 1);
    }
    label->setMinimumWidth(std::min(width, widest));
}

// The Qt dialogs, parented to the active window so they stay on top of it.
class QtPrompt : public Prompt {
public:
    Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                   int defaultButton) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        const QScreen* screen = box.screen();
        const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
        // Room for the icon, the margins and the frame.
        box.setText(text);
        keepLinesWhole(box, text, screenWidth - 160);
        box.setIcon(qtIcon(icon));
        const std::vector<std::pair<QMessageBox::StandardButton, Answer>> list = buttonList(buttons);
        QAbstractButton* focus = nullptr;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            QPushButton* b = box.addButton(list[i].first);
            if (i == defaultButton)
                focus = b;
        }
        if (!focus)
            focus = box.buttons().value(0);
        if (auto* pb = qobject_cast<QPushButton*>(focus))
            box.setDefaultButton(pb);
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const auto& [qb, a] : list)
            if (qb == clicked)
                return a;
        // Closed without a button (Escape where Qt picks none): the last button, the cancelling one.
        return list.back().second;
    }

    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& defaultText) override {
        bool ok = false;
        QString text = QInputDialog::getText(QApplication::activeWindow(), title, label, QLineEdit::Normal,
                                             defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    QString openFile(const QString& title, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
    }

    QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
        // Writing over a file is confirmed by the caller, through the prompt.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    QString chooseFolder(const QString& title, const QString& folder) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
    }

private:
    static QMessageBox::Icon qtIcon(Icon icon) {
        switch (icon) {
        case Icon::None: return QMessageBox::NoIcon;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Information: return QMessageBox::Information;
        }
        return QMessageBox::NoIcon;
    }

    static std::vector<std::pair<QMessageBox::StandardButton, Answer>> buttonList(Buttons b) {
        switch (b) {
        case Buttons::OK: return {{QMessageBox::Ok, OK}};
        case Buttons::OKCancel: return {{QMessageBox::Ok, OK}, {QMessageBox::Cancel, Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
        case Buttons::YesNoCancel:
            return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
        case Buttons::YesNo: return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}};
        case Buttons::RetryCancel: return {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}};
        }
        return {{QMessageBox::Ok, OK}};
    }
};

}  // namespace

void useQtDialogs() {
    static QtPrompt p;
    setDefault(&p);
}

}  // namespace prompt
