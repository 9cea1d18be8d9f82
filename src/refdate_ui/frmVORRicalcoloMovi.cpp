/*
 * Shows a set of movements in a read-only grid, under a header with their count and their debit
 * and credit totals. The constructor builds the controls, has RICM_CalcolaTotali fill the header
 * and pick the currency column, and only then gives the grid its work area. Totals, grid and
 * filter all work on the same rstMovi, so the checkbox narrows the list by filtering that set
 * rather than the grid. The totals are not taken again when the filter changes.
 */
#include "refdate_ui/frmVORRicalcoloMovi.h"

#include "platform/grid.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

// The work area must not be null: the totals dereference it before the constructor ends.
frmVORRicalcoloMovi::frmVORRicalcoloMovi(std::shared_ptr<wa::WorkArea> movi, QWidget* parent)
    : QDialog(parent), rstMovi(std::move(movi)) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Visualizzazione Movimenti del Ricalcolo"));
    frmTestata = new QFrame(this);
    auto* h = new QGridLayout(frmTestata);
    auto value = [this] {
        auto* l = new QLabel(QStringLiteral("0"), frmTestata);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(toPixels(1800));
        return l;
    };
    h->addWidget(new QLabel(QStringLiteral("Movimenti Estratti"), frmTestata), 0, 0);
    lblMovimenti = value();
    h->addWidget(lblMovimenti, 1, 0);
    h->addWidget(new QLabel(QStringLiteral("Totale Dare"), frmTestata), 0, 1);
    lblTDare = value();
    h->addWidget(lblTDare, 1, 1);
    h->addWidget(new QLabel(QStringLiteral("Totale Avere"), frmTestata), 0, 2);
    lblTAvere = value();
    h->addWidget(lblTAvere, 1, 2);
    Check1 = new QCheckBox(QStringLiteral("Solo i Movimenti che entrano nel calcolo"), frmTestata);
    h->addWidget(Check1, 1, 3);
    h->setColumnStretch(4, 1);
    // The frame belongs to no layout of the dialog, so it gets its size here; resizeEvent later
    // keeps this height and changes only the width.
    frmTestata->resize(frmTestata->sizeHint());

    TDBGrid5 = new grid::DataGrid(this);
    const char* captions[] = {"Data Riferimento", "Tipo Mov.", "Descrizione Movimento", "S",
                              "Importo £", "Importo €", "Incluso", "ID"};
    const char* fields[] = {"DataRiferimento", "MvB_TipoOperazione", "Descrizione", "MvB_Segno",
                            "MvB_VLImporto", "MvB_VEImporto", "MvB_Status", "MvB_ID"};
    const int widths[] = {1500, 900, 4500, 400, 1800, 1800, 800, 1000};
    // Captions, fields and widths are matched by position. A column moved or inserted also shifts
    // the indexes used below: 0 for the date, 6 for the inclusion flag, and 4 and 5 in
    // RICM_CalcolaTotali.
    std::vector<grid::Column> cols(8);
    for (int i = 0; i < 8; ++i) {
        cols[i].field = QLatin1String(fields[i]);
        cols[i].caption = QString::fromUtf8(captions[i]);
        cols[i].width = toPixels(widths[i]);
        cols[i].locked = true;
    }
    cols[0].mask = QStringLiteral("dd/mm/yyyy");
    // Whether the movement enters the calculation, in words.
    cols[6].valueTexts = {{vb::Variant(true), QStringLiteral("Sì")}, {vb::Variant(false), QStringLiteral("No")}};
    TDBGrid5->setColumns(cols);
    shell::fitHeadings(*TDBGrid5);  // every heading whole
    TDBGrid5->setAllowEdits(false);  // nothing is typed here: no move of the grid's is ever refused
    resize(toPixels(13000), toPixels(7000));

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // Must follow setColumns, because it reads columns 4 and 5 back from the grid to change them.
    RICM_CalcolaTotali();
    TDBGrid5->setWorkArea(rstMovi);
}

void frmVORRicalcoloMovi::RICM_CalcolaTotali() {
    // Starting from zero keeps a second call from adding to the earlier sums.
    totaleDareL = totaleAvereL = totaleDareE = totaleAvereE = 0;
    const wa::WorkArea& m = *rstMovi;
    const int segno = m.fieldIndex(QStringLiteral("MvB_Segno"));
    const int vl = m.fieldIndex(QStringLiteral("MvB_VLImporto"));
    const int ve = m.fieldIndex(QStringLiteral("MvB_VEImporto"));
    for (int i = 0; i < m.recordCount(); ++i) {
        const wa::RowRef r = m.rowAt(i);
        // Any sign other than "D", an empty one included, counts as credit.
        const bool dare = r.getText(segno) == QLatin1String("D");
        (dare ? totaleDareL : totaleAvereL) += r.getDouble(vl);
        (dare ? totaleDareE : totaleAvereE) += r.getDouble(ve);
    }
    lblMovimenti->setText(QString::number(m.recordCount()));
    support::Ambiente env;
    const bool lire = env.ValutaLire();
    const QString mask = lire ? env.FormatoLire() : env.FormatoEuro();
    lblTDare->setText(vb::Format(lire ? totaleDareL : totaleDareE, mask));
    lblTAvere->setText(vb::Format(lire ? totaleAvereL : totaleAvereE, mask));
    // Just one amount column stays visible: in Lire column 4 shows and 5 hides, in Euro the
    // reverse. Both take the mask of the currency in use.
    for (int c : {4, 5}) {
        grid::Column col = TDBGrid5->column(c);
        col.visible = (c == 4) == lire;
        col.mask = mask;
        TDBGrid5->setColumn(c, col);
    }
}

// The filter outlives this call, so it holds the field index by value. The grid is resynchronised
// after either branch, since the rows change underneath it.
void frmVORRicalcoloMovi::Check1_Click() {
    const int status = rstMovi->fieldIndex(QStringLiteral("MvB_Status"));
    if (Check1->isChecked())
        rstMovi->setFilter([status](const wa::RowRef& r) { return r.getBool(status); });
    else
        rstMovi->clearFilter();
    TDBGrid5->syncReloaded();
}

void frmVORRicalcoloMovi::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The header across the top, 100 twips short of the window's outer width; the list below
    // it, 400 twips short of its outer foot; a window too small for the list leaves the
    // list's height as it was.
    const QSize upTo = shell::insideUpTo(this, QSize(100, 400));
    const int larghezza = upTo.width();
    const int testata = frmTestata->height();
    frmTestata->setGeometry(0, 0, larghezza, testata);
    // With 300 pixels available and a header of 60, the list gets 240; with 50 available the
    // result is -10 and the old height stays.
    const int altezza = upTo.height() - testata;
    TDBGrid5->setGeometry(0, testata, larghezza, altezza > 0 ? altezza : TDBGrid5->height());
}
