#pragma once

// The popups the recalculation windows lay over their day grid, hidden until asked for:
// the movements of a day, the rate tiers of a row and the capitalisation panel.

#include "recalculation/details.h"
#include "shell/band_panes.h"

#include <QSize>
#include <QWidget>

#include <memory>

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}
class QFrame;
class QLabel;

namespace recalc {

// The rate tiers of a row in two panes over one work area (the rows of RIC_DettaglioInteressi):
// the debit pane shows the tier number and the debit columns, the credit pane the tier
// number and the credit columns.
class TierPopup : public shell::BandPanes {
public:
    explicit TierPopup(QWidget* parent);

    grid::DataGrid* const TDBGrid3D = debit;   // the debit side
    grid::DataGrid* const TDBGrid3C = credit;  // the credit side

    // Both panes over the tiers, formatted for the currency, the panes of the sides asked
    // for shown under their captions, sized to the rows (at most 15 without scrolling) and
    // `spare` empty row heights under them.
    void mostra(std::shared_ptr<wa::WorkArea> tiers, bool lire, const QString& captionD, const QString& captionC,
                bool debito = true, bool credito = true, int spare = 0);
    void unbind();
    const std::shared_ptr<wa::WorkArea>& workArea() const { return m_tiers; }

private:
    std::shared_ptr<wa::WorkArea> m_tiers;
};

struct DetailPopups {
    // The popups made over the parent, hidden.
    static DetailPopups crea(QWidget* parent);

    grid::DataGrid* TDBGrid1 = nullptr;  // the movements of the selected day
    TierPopup* TDBGrid3 = nullptr;       // the rate tiers of the selected row
    QFrame* Frame1 = nullptr;            // the capitalisation panel
    QLabel* lblInteressiD = nullptr;
    QLabel* lblInteressiC = nullptr;
    QLabel* lblRitenuta = nullptr;
    QLabel* lblPercRitenuta = nullptr;
    QLabel* lblInteressiCapitalizzati = nullptr;
    QLabel* Label5 = nullptr;

    // The panel's figures, the capitalised interest coloured by its sign.
    void mostra(const Capitalizzazione& k);
};

// The size that shows a pop-up grid's visible columns and `rows` rows under its caption
// line and headings, without a horizontal scroll bar.
QSize fitted(grid::DataGrid& g, int rows);

}  // namespace recalc
