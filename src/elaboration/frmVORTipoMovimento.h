#pragma once

// The movements of one type (bank competences, charges or CMS) of an elaboration, each
// with its inclusion mark: the user includes or excludes single movements from the
// period totals. Only the mark column can be edited.

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}

class frmVORTipoMovimento : public QDialog {
    Q_OBJECT

public:
    frmVORTipoMovimento(std::shared_ptr<wa::WorkArea> movimenti, QWidget* parent = nullptr);
    ~frmVORTipoMovimento() override;

    int TiM = 3;
    double Totale = 0;
    int MovimentiOFF = 0;

    void Carica();  // caption by type and the count of the type's movements
    void Filtra();
    void FiltraSet(int tipo, bool stato);

    QPushButton *cmdSelezione = nullptr, *cmdDeseleziona = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit *txtMovimentiTotali = nullptr, *txtTotale = nullptr, *txtMovimentiSelezionati = nullptr,
              *txtMovimentiVisualizzati = nullptr;
    QRadioButton* Option1[3] = {};
    QRadioButton* Option2[3] = {};
    QCheckBox* Check1 = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;

    // Closing clears the shared set's filter: it shows all its rows again.
    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void conta();
    void disponi();  // the bands and the list after the window's size
    QWidget* m_alto = nullptr;   // buttons, counts and filters
    QWidget* m_basso = nullptr;  // the list
    std::shared_ptr<wa::WorkArea> m_set;   // the caller's rows
    std::shared_ptr<wa::WorkArea> m_lista; // a view of them for the list
    std::shared_ptr<wa::WorkArea> m_tutti;  // every row of the caller's set, unfiltered
};
