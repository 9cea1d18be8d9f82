#pragma once

// "VOR - Stampe del Ricalcolo": the recalculation's printouts to choose from are the
// annex rows of group BATABRICAL (the annex catalogue of the internal database, hidden
// annexes left out), in the order of their annex number as text, four at most. OK
// hands back the chosen report code, its title (with the account number for
// "*CONTO*") and its annex number; "&Impostazioni" opens the annex editor, when one is
// provided, and shows the edited rows at once.

#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QPushButton;

class frmVORRicalcoloStampa : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloStampa(QWidget* parent = nullptr);

    bool ok = false;
    int iReport = 0;
    QString Titolo;
    QString Allegato;
    QString Report;

    QFrame* Frame1 = nullptr;
    std::array<QPushButton*, 4> Option1{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdImpostaTitoli = nullptr;

    void Option1_Click(int index);
    void cmdOK_Click();
    void cmdImpostaTitoli_Click();

private:
    void Opzioni_CaricaTitoli();

    std::array<QString, 6> m_titoli;
    std::array<QString, 6> m_allegati;
    int m_scelta = 0;
};
