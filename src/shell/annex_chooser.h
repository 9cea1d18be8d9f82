#pragma once

// The chooser of a run's annexes: one option per annex row of a group of the annex
// catalogue (application "VOR", hidden rows left out), in the order of the annex
// number as text and then of ALL_NumGruppo, each showing its title (the account
// number for "*CONTO*") and its number in parentheses. "&OK" runs the handler of the
// chosen option's report code; "&Impostazioni" opens the annex editor, when one is
// provided, and reloads the options.
//
// A choice is always shown: option 0 at load; after a reload the option that now
// offers the chosen code, else option 0. An option the catalogue no longer fills
// reads "Disponibile", is disabled and forgets its annex (unless the setup keeps the
// choice over a reload). With nothing offered "&OK" is disabled, unless the setup lets
// it close the chooser with an empty choice.
//
//   shell::AnnexChooserSetup s;
//   s.group = QStringLiteral("BATABTEG");
//   s.count = 22;
//   s.columns = 2;
//   s.handlers.insert(QStringLiteral("VOR_ANALISITEG_003"), [](const shell::AnnexChoice& c) { ... });
//   shell::AnnexChooser chooser(s, this);
//   chooser.exec();

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace shell {

class OptionButtons;

// The annex an option offers; all empty for an option that offers none.
struct AnnexChoice {
    int index = 0;
    QString code;    // report code, trimmed, upper case
    QString title;   // trimmed, the account number in place of "*CONTO*"
    QString number;  // annex number, trimmed
    QString caption;
};

using AnnexHandler = std::function<void(const AnnexChoice&)>;

struct AnnexChooserSetup {
    QString group;  // ALL_Elaborazione
    int count = 4;  // options
    int columns = 1;
    int optionWidthTwips = 4605;
    QString caption;         // the window's
    QString loadErrorTitle;  // of the box of a failed load
    // By report code (upper case); a code without a handler runs `otherwise`, when given.
    QHash<QString, AnnexHandler> handlers;
    AnnexHandler otherwise;
    // "&OK" with nothing offered still runs `otherwise`, with an empty report code.
    bool okWithoutChoice = false;
    int buttonWidthTwips = 2775, buttonHeightTwips = 765;  // "&OK" and "&Impostazioni"
    // Their left edges in the frame, in twips; -1: at the band's two ends.
    int okLeftTwips = -1, settingsLeftTwips = -1;
    // While a handler runs: "Preparazione Allegato … in corso" in place of the buttons; without
    // it the buttons stay, disabled with the options.
    bool statusLine = true;
    int optionGap = 2;  // pixels between two options
    // Off: the first option is the choice at load, yet no option shows the chosen colours
    // until the user clicks one.
    bool choiceShownAtLoad = true;
    // On: a reload after the annex editor leaves the chosen option and its colours as they
    // were, and a freed option keeps the annex it held, only disabled and "Disponibile".
    bool reloadKeepsChoice = false;
};

class AnnexChooser : public QDialog {
    Q_OBJECT

public:
    explicit AnnexChooser(AnnexChooserSetup setup, QWidget* parent = nullptr);
    ~AnnexChooser() override;

    QFrame* Frame1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdImpostaTitoli = nullptr;
    QLabel* Label1 = nullptr;  // the status line while an annex is prepared

    OptionButtons* options() const { return m_options; }
    QPushButton* option(int k) const;
    int slotCount() const { return int(m_offered.size()); }
    const AnnexChoice& offered(int k) const { return m_offered[std::size_t(k)]; }
    // The chosen option's annex.
    const AnnexChoice& choice() const;

    void Option1_Click(int index);
    void cmdOK_Click();
    void cmdImpostaTitoli_Click();
    // Fills the options from the catalogue.
    void Opzioni_Carica();


private:
    AnnexChooserSetup m_setup;
    OptionButtons* m_options = nullptr;
    std::vector<AnnexChoice> m_offered;
    bool m_choiceClicked = false;
    bool m_loaded = false;
};

}  // namespace shell
