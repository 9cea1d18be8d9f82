/*
 * Shows a paginated document in its own window, one page at a time, and sends it to a printer or a
 * PDF file. ReportPreview holds the page number and the zoom; PageView keeps no copy and asks its
 * owner for page, scale and document at each paint. Buttons, keys, page box and wheel lead to
 * setPage or setZoom, which store the value and call updateView to bring controls and page widget
 * in line. Printing and saving go straight to the Document, so the zoom does not affect them. The
 * frame rule and the last PDF folder are shared by the previews of the process.
 */
#include "platform/report_preview.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr int kGap = 16;  // grey border around the page, pixels
QString g_pdfFolder;      // where the last PDF was saved, for the next one
}

// The page on its grey background, sized to the zoom.
class PageView : public QWidget {
public:
    // The scroll area later takes this widget as its own child, so the preview is kept in m_owner
    // rather than looked up through parentWidget().
    explicit PageView(ReportPreview* owner) : QWidget(owner), m_owner(owner) {
        setAutoFillBackground(false);
    }

    // Sizes the widget to the page at the current scale plus the border on both sides: at 96 dpi
    // and zoom 1 a 210 mm page gives int(793.7) + 32 = 825 pixels. update() is needed as well,
    // because turning to a page of the same size would cause no resize and so no repaint.
    void refresh() {
        const double ppm = m_owner->pixelsPerMm();
        const QSize page(int(m_owner->document().pageWidthMm() * ppm), int(m_owner->document().pageHeightMm() * ppm));
        resize(page + QSize(2 * kGap, 2 * kGap));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x84, 0x8A));
        const double ppm = m_owner->pixelsPerMm();
        const QRectF page(kGap, kGap, m_owner->document().pageWidthMm() * ppm, m_owner->document().pageHeightMm() * ppm);
        // The shadow goes first: the white sheet then covers it except for 3 pixels on the right
        // and at the bottom.
        p.fillRect(page.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(page, Qt::white);
        p.translate(page.topLeft());
        m_owner->document().paintPage(p, m_owner->currentPage(), ppm);
    }

    void wheelEvent(QWheelEvent* e) override {
        if (e->modifiers() & Qt::ControlModifier) {
            // A fitted zoom is 0 or -1 and cannot be multiplied, so the scale on screen is turned
            // back into a factor. Fitted at 4.5 px/mm on a 96 dpi screen (3.78 px/mm), z is 1.19
            // and one step up asks for 1.49.
            const double z = m_owner->zoom() > 0 ? m_owner->zoom() : m_owner->pixelsPerMm() / (logicalDpiX() / 25.4);
            m_owner->setZoom(e->angleDelta().y() > 0 ? z * 1.25 : z / 1.25);
            e->accept();
            return;
        }
        // The base class ignores the event, which lets it travel on to the scroll area and scroll
        // the page.
        QWidget::wheelEvent(e);
    }

private:
    ReportPreview* m_owner;
};

ReportPreview::ReportPreview(std::shared_ptr<const Document> document, const QString& title, QWidget* parent)
    : QDialog(parent), m_doc(std::move(document)) {
    // The window deletes itself when closed, so it must be created with new, and a plain pointer
    // to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(title.isEmpty() ? m_doc->title() : title);
    setModal(false);

    auto* bar = new QHBoxLayout;
    // Each call also appends the button to the bar, so the order of the calls is the order on
    // screen.
    auto tool = [&](QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAccessibleName(tip);  // a picture only: screen readers read the tip
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    m_first = tool(QStyle::SP_MediaSkipBackward, QStringLiteral("Prima pagina"));
    m_previous = tool(QStyle::SP_MediaSeekBackward, QStringLiteral("Pagina precedente"));
    bar->addWidget(new QLabel(QStringLiteral("Pagina"), this));
    m_pageBox = new QSpinBox(this);
    // A document without pages still needs a valid range; the box then stays at 1, which is page
    // index 0.
    m_pageBox->setRange(1, std::max(1, m_doc->pageCount()));
    bar->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(QStringLiteral("di %1").arg(m_doc->pageCount()), this);
    bar->addWidget(m_pagesLabel);
    m_next = tool(QStyle::SP_MediaSeekForward, QStringLiteral("Pagina successiva"));
    m_last = tool(QStyle::SP_MediaSkipForward, QStringLiteral("Ultima pagina"));
    bar->addSpacing(16);
    m_zoomBox = new QComboBox(this);
    // The item data is the value setZoom takes, with 0 and -1 as its two fitted modes.
    m_zoomBox->addItem(QStringLiteral("Pagina intera"), 0.0);
    m_zoomBox->addItem(QStringLiteral("Larghezza pagina"), -1.0);
    for (int pct : {50, 75, 100, 125, 150, 200, 300}) m_zoomBox->addItem(QStringLiteral("%1%").arg(pct), pct / 100.0);
    m_zoomBox->setCurrentIndex(1);
    // Entries from this index on are not fixed: setZoom keeps at most one there, for a factor
    // missing from the list.
    m_fixedZoomItems = m_zoomBox->count();
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    auto* printButton = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Stampa..."), this);
    auto* pdfButton = new QPushButton(QStringLiteral("Salva &PDF..."), this);
    auto* closeButton = new QPushButton(QStringLiteral("&Chiudi"), this);
    // Push buttons in a QDialog are automatic defaults; without this, Enter typed in the page box
    // would press one of them.
    printButton->setAutoDefault(false);
    pdfButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addWidget(closeButton);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    // The page widget sets its own size in refresh(); a resizable one would be stretched by the
    // scroll area.
    m_scroll->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(m_doc->pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    // activated comes from the user's choice alone, so the setCurrentIndex() in setZoom does not
    // call back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    place(parent);
    // It goes with the window it was opened from: left behind, it would stay hidden
    // under the main window once that window is closed.
    if (parent) {
        // The parent may be a control inside a window; it is the hiding of the whole window that
        // matters.
        m_owner = parent->window();
        m_owner->installEventFilter(this);
    }
    updateView();
}

namespace {

ReportPreview::FrameRule& frameRule() {
    static ReportPreview::FrameRule rule;
    return rule;
}

QMargins frameOf(const QWidget* window) {
    return frameRule().margins ? frameRule().margins(window) : QMargins();
}

// `outer` moved, not resized, inside `area` (its top-left corner first where it is larger).
QRect inside(QRect outer, const QRect& area) {
    // The + 1 is there because QRect::right() is left + width - 1. In an area 1920 wide from 0, a
    // window 1000 wide goes no further than left = 920; one 2000 wide would get -80, and the outer
    // max brings it back to 0.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer;
}

}  // namespace

void ReportPreview::place(QWidget* parent) {
    // As large as a page wants, within the screen with room for the window's frame, over
    // the window it belongs to with the frame, title bar included, inside the screen. Qt's
    // own placement of a dialog taller than its parent can leave the title bar above it.
    const QWidget* owner = parent ? parent->window() : nullptr;
    QSize size(980, 900);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen there is nothing to keep the window inside, so it gets its size and no
    // position.
    if (!screen) {
        resize(size);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(this);
    // The frame is taken off the area first: 1366 x 728 with margins 8, 31, 8, 8 leaves 1350 x
    // 689, so 980 x 900 becomes 980 x 689.
    size = size.boundedTo(area.size().shrunkBy(frame));
    resize(size);
    QRect outer(QPoint(), size.grownBy(frame));
    // geometry() leaves the frame out, so it is added back to centre frame over frame. An owner
    // not yet shown has no useful place, and the screen's area stands in for it.
    const QRect over = owner && owner->isVisible() ? owner->geometry().marginsAdded(frameOf(owner)) : area;
    outer.moveCenter(over.center());
    // A window's place is its frame's, title bar included.
    if (frameRule().moveFrameTo)
        frameRule().moveFrameTo(this, inside(outer, area).topLeft());
    else
        move(inside(outer, area).topLeft());
}

// The rule is read while a preview is being constructed, so it must be set before the first one is
// opened.
void ReportPreview::setFrameRule(FrameRule rule) {
    frameRule() = rule;
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // Closed or hidden by the program (not minimised): the preview goes with it.
    if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous()) close();
    return QDialog::eventFilter(watched, event);
}

// After a dialog of its own the preview takes the focus back: the system may have given
// it to the window the preview belongs to.
void ReportPreview::takeFocusBack() {
    raise();
    activateWindow();
}

ReportPreview::~ReportPreview() = default;

// Turns the zoom mode into a scale. The fitted modes read the scroll area's current size, so their
// result changes with the window; the lower limit of 0.5 keeps the scale positive when the window
// is smaller than the borders.
double ReportPreview::pixelsPerMm() const {
    const double screen = logicalDpiX() / 25.4;
    if (m_zoom > 0) return screen * m_zoom;
    // Measured on the scroll area itself: a page fitted to the width is taller than the
    // window, so room is kept for the vertical scroll bar, and no horizontal one appears.
    const int frame = 2 * m_scroll->frameWidth();
    const double width = m_scroll->width() - frame - 2 * kGap;
    const double height = m_scroll->height() - frame - 2 * kGap;
    if (m_zoom < 0) {
        const double bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        // A scroll area 960 wide with a 1 pixel frame leaves 960 - 2 - 32 = 926; less a 16 pixel
        // bar, a 210 mm page gets 4.33 px/mm.
        return std::max((width - bar) / m_doc->pageWidthMm(), 0.5);
    }
    // The tighter side decides, so the whole sheet stays visible.
    return std::max(std::min(width / m_doc->pageWidthMm(), height / m_doc->pageHeightMm()), 0.5);
}

// Takes any number: the buttons and keys pass page - 1 or page + 1 unchecked and rely on the clamp
// here.
void ReportPreview::setPage(int page) {
    page = std::clamp(page, 0, std::max(0, m_doc->pageCount() - 1));
    // The page box is compared too, so a box out of step with m_page is still corrected.
    if (page == m_page && m_pageBox->value() == page + 1) return;
    m_page = page;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom) {
    m_zoom = zoom > 0 ? std::clamp(zoom, 0.25, 4.0) : zoom;
    // A zoom reached with the wheel shows as its own entry at the end of the list.
    if (m_zoomBox->count() > m_fixedZoomItems) m_zoomBox->removeItem(m_fixedZoomItems);
    int index = -1;
    for (int i = 0; i < m_zoomBox->count(); ++i)
        if (std::abs(m_zoomBox->itemData(i).toDouble() - m_zoom) < 1e-6) index = i;
    // From 100% one wheel step gives 1.25 and finds the fixed entry; the next gives 1.5625, which
    // is not listed and is added as "156%".
    if (index < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(std::lround(m_zoom * 100)), m_zoom);
        index = m_zoomBox->count() - 1;
    }
    m_zoomBox->setCurrentIndex(index);
    updateView();
}

void ReportPreview::updateView() {
    // Without the blocker, setValue() would call setPage again through valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    // With no pages this is -1, so the forward buttons are disabled along with the backward ones.
    const int last = m_doc->pageCount() - 1;
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
    m_last->setEnabled(m_page < last);
    m_view->refresh();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A fixed factor does not depend on the window's size, so the page is resized for the fitted
    // modes alone.
    if (m_zoom <= 0) m_view->refresh();
}

// Keys the focused control has used do not arrive here. Home and End without Ctrl, and the rest,
// go on to QDialog, which closes on Esc.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown: setPage(m_page + 1); return;
    case Qt::Key_PageUp: setPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) { setPage(0); return; }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) { setPage(m_doc->pageCount() - 1); return; }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool ReportPreview::savePdf() {
    // The remembered folder may have been removed since the last save; the home folder then takes
    // its place.
    const QString folder = g_pdfFolder.isEmpty() || !QDir(g_pdfFolder).exists() ? QDir::homePath() : g_pdfFolder;
    QString path = prompt::current().saveFile(QStringLiteral("Salva come PDF"),
                                               m_pdfName.isEmpty() ? folder : QDir(folder).filePath(m_pdfName),
                                               QStringLiteral("Documenti PDF (*.pdf)"));
    takeFocusBack();
    if (path.isEmpty()) return false;
    // The suffix is added before the overwrite question, so the question is about the file that
    // will be written.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    const bool replace = prompt::confirmOverwrite(path);
    takeFocusBack();
    if (!replace) return false;
    // Remembered once the user has settled on the file, even if the writing then fails.
    g_pdfFolder = QFileInfo(path).absolutePath();
    QString error;
    if (!m_doc->writePdf(path, &error)) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), error);
        takeFocusBack();
        return false;
    }
    return true;
}

void ReportPreview::print() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Nessuna Stampante Definita"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    dialog.setMinMax(1, m_doc->pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    // The copies are passed on, while the page range stays in the printer, where Document::print
    // reads it.
    if (!m_doc->print(printer, printer.copyCount()))
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Stampa non riuscita su %1").arg(printer.printerName()));
}

}  // namespace report
