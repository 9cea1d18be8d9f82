#pragma once

// The grid of the schedule of rate tables by period, as both settings dialogs edit it:
// the day, month and year cells checked as they are left, the rate tables chosen from
// a drop-down, a double click marking a row deleted (or back), Enter at the end of a
// row sorting it into place and moving on, a new row three months after the last.

#include "recalculation/schedule_store.h"

#include <QObject>

#include <memory>

namespace grid {
class DataGrid;
}

namespace recalc {

class PeriodGrid : public QObject {
    Q_OBJECT

public:
    // `inizio` and `fine` are the owner's booking-date limits: the years typed are checked
    // against them, and the standard periods set them. With `soloGenerali` the drop-down
    // offers the general rate tables only, not the account's.
    PeriodGrid(grid::DataGrid* grid, vb::Date& inizio, vb::Date& fine, QObject* parent = nullptr,
               bool soloGenerali = false);

    grid::DataGrid* grid() const { return m_grid; }
    periodi::Schedule& schedule() { return m_schedule; }
    const periodi::Schedule& schedule() const { return m_schedule; }

    // The list of rate tables; a failure leaves an empty list and the grid still loads.
    void caricaTabelle();
    // Loads the stored schedule (or the standard periods) into the grid, open for editing;
    // a failure shows the box "Caricamento Tabella Ricalcolo".
    void Periodi_Leggi();
    void AddNew();
    void Edit();

private:
    void verificaCella(bool& cancel);
    void dopoAggiornamento(int col);
    void eliminazione(int row);
    void invio(int& key);
    void sceltaTabella(int col, bool chosen);

    grid::DataGrid* m_grid;
    vb::Date& m_inizio;
    vb::Date& m_fine;
    bool m_soloGenerali;
    bool m_aggiuntaRiga = false, m_modificaGriglia = false;
    std::shared_ptr<wa::WorkArea> m_tabelle;
    periodi::Schedule m_schedule;
};

}  // namespace recalc
