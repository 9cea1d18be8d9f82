#pragma once

// What the granted-credit window and the CMS recalculation window share: the header
// with the four type boxes, the two extremes of the quarters' maximum overdraft, the
// run's status and bar, the quarter grid with the amount typed in its columns 12 and 13
// (checked and converted into the other currency), the save, the currency and the
// print of the stored quarters.
//
// The rows are read at the first activation (the granted-credit window reads and
// computes them again at every return to it): what the user typed stays until it is
// saved or the window is closed (which asks). A run keeps what was typed. A read that
// fails leaves the window open and is tried again at the next activation.

#include "overdraft/accordato.h"
#include "overdraft/quarters.h"
#include "shell/working_form.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace grid {
class DataGrid;
}

namespace overdraft {

class QuarterWindow : public shell::WorkingForm {
    Q_OBJECT

public:
    ~QuarterWindow() override;

    shell::Verbs offeredVerbs() const override;
    void Update() override;
    void Stampa() override;
    void Valuta() override;

    // Grid columns of both windows, by index.
    enum Colonna : int { ColC = 0, ColTrimestre, ColDal, ColAl, ColDurata, ColDareL, ColDareE, ColAvereL, ColAvereE,
                         ColScopertoL, ColScopertoE, ColMovimenti, ColImportoL, ColImportoE, ColDataS, ColGiorniS };

    grid::DataGrid* grdDataGrid1 = nullptr;
    std::array<QCheckBox*, 4> Check1{};
    QToolButton* cmdCalcola = nullptr;
    QPlainTextEdit* Text1 = nullptr;  // the step under way
    QLineEdit* Text2 = nullptr;  // the largest maximum overdraft
    QLineEdit* Text3 = nullptr;  // the smallest
    QProgressBar* ProgressBar = nullptr;

    const std::shared_ptr<wa::WorkArea>& rstAccordato() const { return m_accordato; }
    const std::vector<Trimestre>& rstTemp() const { return m_trimestri; }
    bool lire() const { return m_lire; }
    // The currency an opener gives the window before showing it (Lire when true); it
    // starts in the program's.
    void setLire(bool lire);

protected:
    QuarterWindow(const Design& design, Layout layout, const char* caption, QWidget* parent);

    bool firstActivation() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void placeGrid();
    void unloading() override;
    bool askToSave() override;
    // The save question while granted credits typed or quarters computed are not saved;
    // true to go on.
    bool askSaveQuarters();

    // Reads the stored quarters; false after the box, the rows held before kept.
    bool Apri();
    // The quarters again from the movements, merged into the rows; false when the run
    // failed (box shown) or found nothing to compute (message shown).
    bool Calcola(engine::ProgressSink& progress);
    void Griglia_Visualizza();
    // The boxes as the mask of the included types.
    QString maschera() const;
    // The types a run selects: the mask as loaded or last saved, the boxes' own positions
    // as the boxes show now.
    QString mascheraCalcolo() const;
    // The run's controls off while it works, back on after.
    void running(bool on);
    // An amount left in edit when the user went to another window: taken when its check
    // passes, dropped (the stored value back) when not, without a box: the user is no
    // longer in the cell to correct it.
    void amountLeftInEdit();

    virtual void mostraTotali() {}

    static constexpr int kTestata = 12135;  // the header's width as designed, in twips
    QFrame* frmTestata = nullptr;
    Layout m_layout;
    std::shared_ptr<wa::WorkArea> m_accordato;
    std::vector<Trimestre> m_trimestri;
    bool m_calcolato = false;  // rstTemp holds a run's quarters
    bool m_righeNonSalvate = false;  // a run changed rows since the last save
    bool m_lire = false;
    QString m_maschera;  // the stored mask, read at the load and rewritten by the save
    bool m_running = false;
    bool m_quiet = false;  // a check that refuses shows no box

private:
    void Form_Load();
    bool importoValido();
    void importoCambiato(int col);
};

// The bars and status text of a run.
class BarreRun : public engine::ProgressSink {
public:
    BarreRun(QPlainTextEdit* text, QProgressBar* trimestri, QProgressBar* movimenti = nullptr)
        : m_text(text), m_trimestri(trimestri), m_movimenti(movimenti) {}
    void progress(int value, int max, const QString& label) override;
    void overall(int value, int max) override;
    void setYielding(bool on) override { m_senzaPausa += on ? -1 : 1; }

private:
    QPlainTextEdit* m_text;
    QProgressBar* m_trimestri;
    QProgressBar* m_movimenti;
    int m_senzaPausa = 0;  // while above 0 the bars and text repaint without a yield
};

}  // namespace overdraft
