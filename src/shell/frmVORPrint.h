#pragma once

// The report launcher: a small modeless window through which most windows print a
// catalogued report. The caller creates it, sets its public fields and shows it; at
// its first activation it finds the report in the catalogue VOR_Reports, writes the
// header row and runs the template (report_launch.h), showing progress and result
// in one label. It closes itself after a successful run or a report not in the
// catalogue, and stays open otherwise until "Chiudi".
//
//   auto* print = new frmVORPrint;
//   print->Codice = QStringLiteral("VOR_CAUSALI");
//   print->dataS = vb::Today();
//   print->show();

#include "platform/vb.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace report {
struct CatalogueEntry;
}

class frmVORPrint : public QWidget {
    Q_OBJECT

public:
    explicit frmVORPrint(QWidget* parent = nullptr);
    ~frmVORPrint() override;

    // ---- public fields, set before showing ----
    QString Codice;    // catalogue group code; used when not blank
    QString Rapporto;  // report name, when Codice is blank; after a run the template's file name
    bool Loaded = false;  // the first activation has run
    bool bLimiti = false, bCodDat = false;  // accepted, never read
    QString CodiceI, CodiceF;               // printed range
    vb::Date dataI, dataF;                  // printed period
    bool bDataS = false;                    // accepted, never read
    vb::Date dataS;                         // accepted, never read
    QString CodDatI, CodDatF;               // accepted, never read
    int iOutput = 0;                        // 0 preview, 1 printer, other a file
    int nCopie = 0;                         // copies for a printer run
    vb::Variant optP1, optP2, optP3, optP4, optP5;  // header DisponibileA01..A05
    vb::Variant optN1, optN2, optN3, optN4, optN5;  // header DisponibileN01..N05
    std::optional<bool> valutaLire;  // currency of the printed figures; unset: the one shown

    // ---- controls ----
    QLabel* Label1 = nullptr;
    QPushButton* cmdEsci = nullptr;

    // The run; only the first activation does anything.
    void Form_Activate();
    void cmdEsci_Click();

    // The catalogue description of the report run last (empty before a run).
    const QString& descrizione() const { return m_descrizione; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Rapporto_Lancia(const report::CatalogueEntry& entry);
    void unload();

    QString m_codice;  // the requested code, trimmed and in upper case, for the texts
    QString m_descrizione;
    bool m_running = false;
    bool m_closeRequested = false;
    bool m_retryBlocked = false;  // an activation failed: retry only at a fresh activation
    bool m_shownOnce = false;
};
