#pragma once

// The breakdown of a complex closing movement into credit and debit interest, CMS and
// quarterly charges, accepted only when its net total is the movement's amount. The
// caller sets the public fields, runs exec() and reads them back; only OK changes them.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {
class FieldValidation;
}

namespace movimenti {

// Net total of a breakdown and whether it matches the movement's amount (positive for a
// debit, negative for a credit): the parts rounded to the currency's decimals (halves
// to even), debit interest + CMS + charges - credit interest, within 0.001 of the
// rounded amount.
struct TotaleScomposizione {
    double netto = 0;
    double differenza = 0;  // net total minus the amount
    bool quadra = false;
};
TotaleScomposizione Totale_Calcola(double interessiD, double interessiA, double spese, double cms, double totale,
                                   int decimali);

}  // namespace movimenti

class frmVORCBX : public QDialog {
    Q_OBJECT

public:
    explicit frmVORCBX(QWidget* parent = nullptr);

    bool bValuta = false;  // amounts in Lire
    double VInteressiD = 0;
    double VInteressiA = 0;
    double VSpese = 0;
    double VCms = 0;
    double VTotale = 0;
    bool bModificato = false;

    int exec() override;

    QLineEdit* txtInteressiD;
    QLineEdit* txtInteressiC;
    QLineEdit* txtCMS;
    QLineEdit* txtSpese;
    QLineEdit* txtTotale;
    QLineEdit* txtDifferenza;
    QLineEdit* txtTotaleC;
    QPushButton* cmdOK;
    QPushButton* cmdEsci;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Totale_Calcola();
    // Rewrites the box as its rounded amount; false (focus kept) when it is below 0.
    bool checkPart(QLineEdit* box);
    double amountOf(const QLineEdit* box) const;
    QString shown(double amount) const;
    double callerValue(const QLineEdit* box) const;

    shell::FieldValidation* m_campi = nullptr;
    QString m_mask;
    int m_decimals = 2;
};
