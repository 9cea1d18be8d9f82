#pragma once

// The movement-listing chooser: the four title slots of the group BATABMOVI as
// options drawn as buttons, each captioned with its title and annex number. The caller
// shows it modally and reads ok and iReport (0 by type, 1 by reason, 2 complex-movement
// detail). The fourth option has no listing: it keeps its empty caption, enabled.

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;

namespace modVORMain {
struct SharedState;
}
namespace shell {
class OptionButtons;
}

class frmVORMoviStampaSel : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMoviStampaSel(QWidget* parent = nullptr);

    bool ok = false;
    short iReport = 0;

    struct Opzione {
        QString caption;
        bool enabled = false;
    };
    // The options as the title tables give them: a title blank or reading
    // "Disponibile" in any case (not trimmed) gives a disabled "Disponibile"; any other
    // the trimmed title, " (Allegato ", its annex number and ")"; a slot without an
    // entry keeps its design caption, enabled (the fourth, empty, has none).
    static std::array<Opzione, 4> Titoli_Opzioni(const modVORMain::SharedState& state);

    shell::OptionButtons* options() const { return Option1; }
    QPushButton* okButton() const { return cmdOK; }
    QPushButton* titlesButton() const { return cmdImpostaTitoli; }

private:
    void Titoli_Imposta();
    shell::OptionButtons* Option1;
    QPushButton* cmdOK;
    QPushButton* cmdImpostaTitoli;
};
