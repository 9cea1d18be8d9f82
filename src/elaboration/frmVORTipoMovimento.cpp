#include "elaboration/frmVORTipoMovimento.h"

#include "engine/movements.h"
#include "platform/grid.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "shell/window_frame.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace Mov = engine::Mov;

namespace {
// The pictures of the sign and of the kind of row.
QIcon kDare() { return grid::dotPicture(Qt::red, 9); }
QIcon kAvere() { return grid::dotPicture(QColor(0, 160, 0), 9); }
QIcon kSemplice() { return grid::dotPicture(Qt::gray, 5); }
QIcon kCBX() { return grid::dotPicture(QColor(0, 0, 255), 9); }
}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.widthTwips = 9765, .heightTwips = 4785, .minimizeButton = false,
                                    .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORTipoMovimento::frmVORTipoMovimento(std::shared_ptr<wa::WorkArea> movimenti, QWidget* parent)
    : QDialog(parent), m_set(std::move(movimenti)) {
    shell::applyFrame(this, kFrame);
    setWindowTitle(QStringLiteral("VOR -Visualizzazione Movimenti"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    setFont(tahoma);
    using modVORComune::toPixels;
    // Two borderless bands: the buttons, counts and filters above, the list below.
    m_alto = new QWidget(this);
    m_basso = new QWidget(this);
    auto at = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    cmdSelezione = new QPushButton(QStringLiteral("&Seleziona Tutto"), m_alto);
    cmdDeseleziona = new QPushButton(QStringLiteral("&Deseleziona Tutto"), m_alto);
    at(cmdSelezione, 0, 0, 1575, 705);
    at(cmdDeseleziona, 1590, 0, 1575, 705);
    // Picture buttons with a smaller caption.
    tahoma.setPointSizeF(6.75);
    cmdSelezione->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    cmdDeseleziona->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    for (QPushButton* b : {cmdSelezione, cmdDeseleziona}) b->setFont(tahoma);
    auto box = [&](int left, int top, int width) {
        auto* e = new QLineEdit(m_alto);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setStyleSheet(QStringLiteral("background: #e0e0e0; color: #0000c0;"));
        at(e, left, top, width, 315);
        return e;
    };
    txtMovimentiTotali = box(4920, 30, 765);
    txtTotale = box(7440, 30, 1215);
    txtMovimentiSelezionati = box(4920, 390, 765);
    txtMovimentiVisualizzati = box(7440, 390, 765);
    // A caption at its place, in a smaller size where it would run into its box.
    auto label = [&](const QString& text, int left, int top, int box) {
        auto* l = new QLabel(text, m_alto);
        l->move(toPixels(left), toPixels(top));
        const int room = toPixels(box) - toPixels(left) - 2;
        QFont font = l->font();
        while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.25);
        l->setFont(font);
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("Movimenti Totali"), 3300, 60, 4920);
    Label2 = label(QStringLiteral("Importo Totale"), 5850, 60, 7440);
    label(QStringLiteral("Movimenti Selezionati"), 3300, 420, 4920);
    label(QStringLiteral("Movimenti Visualizzati"), 5850, 420, 7440);

    auto* g1 = new QButtonGroup(this);
    auto* g2 = new QButtonGroup(this);
    const char* const c1[3] = {"&Tutti i Movimenti", "Movimenti &Semplici", "Movimenti &CBX"};
    const char* const c2[3] = {"&Movimenti Dare e Avere", "Solo Movimenti &Dare", "Solo Movimenti &Avere"};
    // The pictures of the list's columns stand before the options that choose them.
    const QIcon figure1[3] = {QIcon(), kSemplice(), kCBX()};
    const QIcon figure2[3] = {QIcon(), kDare(), kAvere()};
    auto riga = [&](QRadioButton* (&options)[3], const char* const (&captions)[3], const QIcon (&figure)[3],
                    QButtonGroup* group, int top) {
        int x = toPixels(30);
        for (int i = 0; i < 3; ++i) {
            if (!figure[i].isNull()) {
                auto* p = new QLabel(m_alto);
                p->setPixmap(figure[i].pixmap(12, 12));
                p->setGeometry(x, toPixels(top), 14, toPixels(255));
                x += 14;
            }
            options[i] = new QRadioButton(QString::fromUtf8(captions[i]), m_alto);
            options[i]->move(x, toPixels(top));
            options[i]->adjustSize();
            group->addButton(options[i], i);
            x += options[i]->width() + 6;
        }
    };
    riga(Option1, c1, figure1, g1, 720);
    riga(Option2, c2, figure2, g2, 1080);
    Option1[0]->setToolTip(QStringLiteral("Visualizza i Movimenti imessi direttamente o estratti da Movimenti CBX "));
    Option2[0]->setToolTip(QStringLiteral("Visualizza tutti i Movimenti in Dare ed Avere"));
    Option2[1]->setToolTip(QStringLiteral("Visualizza i Movimenti in Dare (-)"));
    Option2[2]->setToolTip(QStringLiteral("Visualizza i soli Movimenti in Avere (+)"));
    Option1[0]->setChecked(true);
    Option2[1]->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("Visualizza solo i Movimenti Selezionati"), m_alto);
    Check1->setLayoutDirection(Qt::RightToLeft);
    // Its right edge where designed (9585), at the end of the first row of options: at the
    // design's 6630,1200 and 2955 wide it would cut its own caption and lie over the end
    // of the second row, which this style's option marks make longer than designed.
    const int larghezza = std::max(toPixels(2955), Check1->sizeHint().width());
    Check1->setGeometry(toPixels(9585) - larghezza, toPixels(720), larghezza, toPixels(255));

    grdDataGrid1 = new grid::DataGrid(this);
    std::vector<grid::Column> cols(8);
    cols[0].field = QStringLiteral("MvB_Stato");
    cols[0].checkBox = true;
    cols[0].width = 28;
    cols[1] = {.field = QStringLiteral("DataRuriridomento"), .caption = QStringLiteral("Data Contabile"), .mask = QStringLiteral("dd/mm/yyyy")};
    cols[2] = {.field = QStringLiteral("MvB_DataValuta"), .caption = QStringLiteral("Data Valuta"), .mask = QStringLiteral("dd/mm/yyyy")};
    cols[3] = {.field = QStringLiteral("MvB_VLImporto"), .caption = QStringLiteral("Importo  £"), .currency = grid::Currency::Lire};
    cols[4] = {.field = QStringLiteral("MvB_VEImporto"), .caption = QStringLiteral("Importo €"), .currency = grid::Currency::Euro};
    // The sign and the kind of row as pictures, in place of their values.
    cols[5] = {.field = QStringLiteral("MvB_Segno"), .width = 28,
               .pictures = {{vb::Variant(QStringLiteral("D")), kDare()}, {vb::Variant(QStringLiteral("A")), kAvere()}}};
    cols[6] = {.field = QStringLiteral("Descrizione"), .caption = QStringLiteral("Descrizione"), .width = 260};
    cols[7] = {.field = QStringLiteral("MvB_CBX"), .width = 28,
               .pictures = {{vb::Variant(false), kSemplice()}, {vb::Variant(true), kCBX()}}};
    for (int i = 1; i < 8; ++i) cols[i].locked = true;
    grdDataGrid1->setColumns(cols);
    shell::fitHeadings(*grdDataGrid1);  // every heading whole
    grdDataGrid1->setAllowEdits(true);
    grdDataGrid1->setParent(m_basso);
    disponi();

    if (m_set) {
        // Views of every extracted row, the parts of complex closing movements included,
        // whatever the caller's own filter shows; that filter stays while the list is open.
        m_tutti = std::make_shared<wa::WorkArea>(m_set->clone());
        m_lista = std::make_shared<wa::WorkArea>(m_set->clone());
    }
    connect(cmdSelezione, &QPushButton::clicked, this, [this] { FiltraSet(TiM, true); });
    connect(cmdDeseleziona, &QPushButton::clicked, this, [this] { FiltraSet(TiM, false); });
    connect(g1, &QButtonGroup::idClicked, this, [this] { Filtra(); });
    connect(g2, &QButtonGroup::idClicked, this, [this] { Filtra(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Filtra(); });
    connect(grdDataGrid1, &grid::DataGrid::afterColUpdate, this, [this](int) { conta(); });
}

frmVORTipoMovimento::~frmVORTipoMovimento() = default;

// The bands follow the window: the upper one 100 twips narrower than it, the lower one
// below it, 450 twips short of the window's height; the list fills the lower band but
// for 30 twips above it and 50 below.
void frmVORTipoMovimento::disponi() {
    using modVORComune::toPixels;
    // 100 and 450 twips short of the window's outer edges, title bar and borders included
    const QSize upTo = shell::insideUpTo(this, QSize(100, 450));
    m_alto->setGeometry(shell::keptInside(this, QRect(0, 0, upTo.width(), toPixels(1485))));
    m_basso->setGeometry(
        shell::keptInside(this, QRect(0, m_alto->height(), m_alto->width(), upTo.height() - m_alto->height())));
    grdDataGrid1->setGeometry(0, toPixels(30), m_basso->width(), std::max(0, m_basso->height() - toPixels(50)));
}

void frmVORTipoMovimento::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    disponi();
}

bool frmVORTipoMovimento::event(QEvent* e) {
    // Each activation counts and filters again: a row whose mark changed leaves or joins
    // the list then.
    if (e->type() == QEvent::WindowActivate) Filtra();
    return QDialog::event(e);
}

// The list has no cancel button: Esc leaves it open.
void frmVORTipoMovimento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmVORTipoMovimento::done(int result) {
    if (m_set) m_set->clearFilter();
    QDialog::done(result);
}

void frmVORTipoMovimento::Carica() {
    switch (TiM) {
    case 2:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Competenze Bancarie (2)'"));
        Label2->setText(QStringLiteral("Totale Competenze"));
        break;
    case 3:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Spese (3)'"));
        Label2->setText(QStringLiteral("Totale Spese"));
        break;
    case 7:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Comm. Max Scoperto (7)'"));
        Label2->setText(QStringLiteral("Totale Commissioni"));
        break;
    default:
        break;
    }
    Label2->adjustSize();
    modVORComune::Form_Centra(this, false);
    Filtra();
}

// Counts and the total cover every movement of the type, whatever the list shows.
void frmVORTipoMovimento::conta() {
    int totali = 0, selezionati = 0;
    Totale = 0;
    if (m_tutti) {
        const bool lire = support::Ambiente().ValutaLire();
        const int fImporto = lire ? Mov::MvB_VLImporto : Mov::MvB_VEImporto;
        for (int pos = 0; pos < m_tutti->recordCount(); ++pos) {
            const wa::RowRef r = m_tutti->rowAt(pos);
            if (r.getInt(Mov::MvB_TipoOperazione) != TiM) continue;
            ++totali;
            if (!r.getBool(Mov::MvB_Stato)) continue;
            ++selezionati;
            Totale += r.getText(Mov::MvB_Segno) == u"D" ? r.getDouble(fImporto) : -r.getDouble(fImporto);
        }
        const support::Ambiente env;
        txtTotale->setText(vb::Format(Totale, lire ? env.FormatoLire() : env.FormatoEuro()));
    }
    txtMovimentiTotali->setText(QString::number(totali));
    txtMovimentiSelezionati->setText(QString::number(selezionati));
    MovimentiOFF = totali - selezionati;
}

void frmVORTipoMovimento::Filtra() {
    const shell::Hourglass busy;
    conta();
    if (!m_lista) return;
    const int tipo = TiM;
    const bool soloSelezionati = Check1->isChecked();
    const int cbx = Option1[1]->isChecked() ? 0 : Option1[2]->isChecked() ? 1 : -1;
    const int segno = Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0;
    m_lista->setFilter([=](const wa::RowRef& r) {
        if (r.getInt(Mov::MvB_TipoOperazione) != tipo) return false;
        if (soloSelezionati && !r.getBool(Mov::MvB_Stato)) return false;
        if (cbx == 0 && r.getBool(Mov::MvB_CBX)) return false;
        if (cbx == 1 && !r.getBool(Mov::MvB_CBX)) return false;
        if (segno == 1 && r.getText(Mov::MvB_Segno) != u"D") return false;
        if (segno == 2 && r.getText(Mov::MvB_Segno) != u"A") return false;
        return true;
    });
    grdDataGrid1->setWorkArea(m_lista);
    shell::GrigliaFormatta(*grdDataGrid1);
    txtMovimentiVisualizzati->setText(QString::number(m_lista->recordCount()));
}

void frmVORTipoMovimento::FiltraSet(int tipo, bool stato) {
    if (!m_tutti) return;
    const shell::Hourglass busy;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int cbx = Option1[1]->isChecked() ? 0 : Option1[2]->isChecked() ? 1 : -1;
    for (int pos = 0; pos < m_tutti->recordCount(); ++pos) {
        const wa::RowRef r = m_tutti->rowAt(pos);
        if (r.getInt(Mov::MvB_TipoOperazione) != tipo) continue;
        const bool isCbx = r.getBool(Mov::MvB_CBX);
        if ((cbx == 0 && isCbx) || (cbx == 1 && !isCbx)) continue;
        m_tutti->setValueAt(pos, Mov::MvB_Stato, vb::Variant(stato));
    }
    Filtra();
}
