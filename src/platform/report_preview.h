#pragma once

// The preview window of a report: one page at a time, zoom, page navigation, print
// and save as PDF. Pages are painted by Document::paintPage, as on paper.

#include "platform/report_render.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // zoom: 0 fits the whole page, -1 fits the width, otherwise a factor (1 = real size).
    ReportPreview(std::shared_ptr<const Document> document, const QString& title, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Document& document() const { return *m_doc; }
    int currentPage() const { return m_page; }  // 0-based
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Scale in use, screen pixels per millimetre.
    double pixelsPerMm() const;

    // The file name "Salva PDF" proposes, in the folder last saved to (the home folder
    // at first); empty proposes none.
    void setPdfName(const QString& name) { m_pdfName = name; }
    const QString& pdfName() const { return m_pdfName; }
    // Asks for a file through the prompt and writes the PDF, an existing file only when
    // the user agrees to replace it; false when cancelled, declined or failed.
    bool savePdf();
    // Asks for a printer through the print dialog and prints.
    void print();

    // How a window of its own is framed: the frame the window manager puts (or will put)
    // around it, and the placing of its outer frame's top left corner. The program's frame
    // record provides both; without it a window has no frame and is placed by its inside.
    struct FrameRule {
        QMargins (*margins)(const QWidget* window) = nullptr;
        void (*moveFrameTo)(QWidget* window, QPoint at) = nullptr;
    };
    static void setFrameRule(FrameRule rule);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateView();
    void place(QWidget* parent);
    void takeFocusBack();

    std::shared_ptr<const Document> m_doc;
    QPointer<QWidget> m_owner;  // the window it was opened from
    QString m_pdfName;
    int m_page = 0;
    double m_zoom = -1;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pagesLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    int m_fixedZoomItems = 0;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};

}  // namespace report
