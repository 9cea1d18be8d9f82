#pragma once

// The period totals of an elaboration: numbers and days within and beyond the credit
// line, averages, maximum overdraft, granted credit, the bank's charges, CMS and
// interest from the movements, and the two effective rates. One shared window beside
// the main window; the caller sets its rows, movements, divisor, date basis and the
// year length of the run that made the rows.

#include "elaboration/riepilogo.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmVORTotali : public QWidget {
    Q_OBJECT

public:
    explicit frmVORTotali(QWidget* parent = nullptr);

    // The caller's members; Carica applies a new set (caption, marks, figures).
    int TEl = 1;                              // 1 by value date, else by booking date
    std::shared_ptr<wa::WorkArea> rstTemp;    // a clone of the caller's day rows
    std::shared_ptr<wa::WorkArea> movimenti;  // the caller's own movements; may be null
    int div = 100;
    // The run's own year length (366 days in a year divisible by 4), not the settings' last
    // choice: changed since the run, TEG(1) would count a year the numbers were not
    // computed with (a wrong rate).
    bool annoCivile = false;

    void Carica();  // loading: caption, every type 2, 3 and 7 movement included
    void Attiva();  // activation: the three totals and the numbers
    void Numeri_Calcola();
    void Check1_Click(int i);
    void cmdOperazioni_Click(int i);
    void Stampa();

    static constexpr int kRighe = 18;
    // Screen and print order of the rows.
    static constexpr int kOrdine[kRighe] = {0, 11, 1, 2, 3, 4, 5, 6, 10, 7, 17, 12, 13, 14, 8, 15, 16, 9};

    QLabel *Label2 = nullptr, *Label3 = nullptr, *lblNumeri = nullptr;
    QLabel* lblDataR[kRighe] = {};
    QLabel* lblGiorni[kRighe] = {};
    QLabel* lblInteressiD[kRighe] = {};
    QRadioButton* Option1[2] = {};
    QRadioButton* Option2[3] = {};
    QCheckBox* Check1[3] = {};
    QPushButton* cmdOperazioni[3] = {};
    QLabel* Picture1[3] = {};
    QPushButton *cmdStampa = nullptr, *cmdChiudi = nullptr;

    const riepilogo::Totali& totali() const { return m_totali; }

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void totaleTipo(int i);
    double m_totale[3] = {};  // charges, CMS, debit interest of the included movements
    vb::Date m_dataInizio, m_dataFine;
    bool m_lire = false;
    riepilogo::Totali m_totali;
};
