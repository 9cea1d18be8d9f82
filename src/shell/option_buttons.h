#pragma once

// The option group of the print dialogs, drawn as buttons: the chosen option shows
// the colours of a chosen option (red text on grey), every other one those of an
// option not chosen (blue text on grey). A click moves the highlight to the clicked
// option and records its index; a disabled option cannot be chosen by a click.

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

namespace shell {

class OptionButtons : public QWidget {
    Q_OBJECT

public:
    explicit OptionButtons(const QStringList& captions, QWidget* parent = nullptr,
                           Qt::Orientation orientation = Qt::Vertical);
    // In columns, filled top to bottom: the first column takes the first half
    // (rounded up), and so on.
    OptionButtons(const QStringList& captions, int columns, QWidget* parent);

    int count() const { return int(m_buttons.size()); }
    QPushButton* button(int k) const { return m_buttons[std::size_t(k)]; }
    int chosen() const { return m_chosen; }
    // Highlights option k, as a click does (also a disabled one).
    void choose(int k);
    // Every option in the colours of one not chosen, the chosen index kept until a click
    // or choose() moves it.
    void showNoneChosen();
    // The chosen option in bold as well as in its colour (so by default); off, only the
    // colours tell it.
    void setChosenBold(bool bold);

    static QColor background();
    static QColor chosenText();
    static QColor otherText();

signals:
    void clicked(int k);

private:
    QPushButton* add(const QString& caption, int k);
    void paint(int k, bool chosen);
    std::vector<QPushButton*> m_buttons;
    int m_chosen = 0;
    bool m_chosenBold = true;
};

}  // namespace shell
