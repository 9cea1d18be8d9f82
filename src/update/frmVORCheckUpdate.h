#pragma once

// The offer of a newer update archive. Accepting downloads it at once into the update
// folder, checked against the maker's signature; only a confirmed archive is recorded as
// the pending update, and the updater installs it when the program ends. The other
// choice asks to be reminded at the next start of the program.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QRadioButton;
class QToolButton;

class frmVORCheckUpdate : public QDialog {
    Q_OBJECT

public:
    explicit frmVORCheckUpdate(QWidget* parent = nullptr);

    // Set by the caller before the window is shown.
    QString UpdateName;  // the archive's base name, 10 characters
    QString UpdateDate;  // dd/mm/yyyy
    std::int16_t nMessaggio = 0;  // 1: the download offer

    // Downloads the archive of that base name into the update folder; true when it is
    // there, confirmed by the maker's key. A failure is shown in the label.
    bool DownLoad_UpDate(const QString& name);

    QLabel* Label1;
    std::array<QRadioButton*, 3> Option1{};  // indexes 0 and 2 exist
    QToolButton* cmdOK;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void activate();
    void cmdOK_Click();
    void Ruriridomento_Registra();
};
