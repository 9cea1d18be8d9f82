#include "platform/prompt_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <utility>
#include <vector>

namespace prompt {

namespace {

// The box breaks a line only where the text does, so that a sentence reads whole: Qt's
// box wraps any line past half the screen. A line too long for the screen still wraps.
QString keepLinesWhole(const QString& text, const QFontMetrics& fm, int widest) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (fm.horizontalAdvance(line) <= widest) {
            line.replace(QLatin1Char(' '), QChar::Nbsp);
            // A word joiner holds the line together after the signs it may break at.
            for (const QLatin1Char sign : {QLatin1Char('-'), QLatin1Char('/')})
                line.replace(sign, QString(sign) + QChar(0x2060));
        }
    return lines.join(QLatin1Char('\n'));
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
        box.setText(keepLinesWhole(text, box.fontMetrics(), screenWidth - 160));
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
