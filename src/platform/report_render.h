#pragma once

// A report laid out on A4 pages: positioned texts, rules and shaded bands, in
// hundredths of a millimetre. The preview, the printer and PDF files all paint a
// page through paintPage, so what the user sees is what is printed.

#include "platform/report_data.h"
#include "platform/report_template.h"

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QRectF;
class QPagedPaintDevice;
class QPrinter;

namespace report {

class Document {
public:
    // One hundredth of a millimetre: the unit of every position in a document.
    static constexpr double kUnitsPerMm = 100.0;

    struct Text {
        float x = 0, y = 0;  // start of the baseline
        int font = 0;
        QString text;
    };
    struct Rule {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        float width = 0;
    };
    struct Band {  // a shaded rectangle behind column headings
        float x = 0, y = 0, w = 0, h = 0;
    };
    // What a page draws besides its texts (a chart): the painter in document units,
    // the page's whole rectangle in them.
    using Drawing = std::function<void(QPainter& painter, const QRectF& page)>;
    struct Page {
        std::vector<Band> bands;
        std::vector<Rule> rules;
        std::vector<Text> texts;
        Drawing drawing;
    };

    // A document of one page drawn by `drawing`, for what is no laid-out report (a chart):
    // it is previewed, printed and saved as PDF as every report is.
    static Document drawn(const QString& title, Orientation orientation, Drawing drawing);

    const QString& title() const { return m_title; }
    Orientation orientation() const { return m_orientation; }
    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int i) const { return m_pages[std::size_t(i)]; }
    double pageWidthMm() const { return m_orientation == Orientation::Portrait ? 210.0 : 297.0; }
    double pageHeightMm() const { return m_orientation == Orientation::Portrait ? 297.0 : 210.0; }

    // Paints a page whose top-left corner is at the painter's origin, at the given
    // scale (device pixels per millimetre). The background is not filled.
    void paintPage(QPainter& painter, int page, double pixelsPerMm) const;
    // Pages firstPage..lastPage (0-based; -1: to the end), copies times, onto a device
    // already set to A4 and this orientation with no margins. False when the device
    // refuses painting.
    bool paintAll(QPagedPaintDevice& device, int copies = 1, int firstPage = 0, int lastPage = -1) const;
    // Raise nothing; false and a message when the file cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;
    // Sets the printer to A4, this orientation, full page, and paints the pages of its
    // print range.
    bool print(QPrinter& printer, int copies = 1) const;

private:
    friend class Layout;
    QString m_title;
    Orientation m_orientation = Orientation::Portrait;
    std::vector<QFont> m_fonts;
    std::vector<Page> m_pages;
};

// Lays out a template with its data: page header (letterhead, title, heading
// lines), column headings repeated on each page, detail lines, group headers and
// footers with their sums, report totals, page footer "Pagina N di M".
Document layout(const Template& tpl, const HeaderRow& header, const std::vector<TableData>& tables);

}  // namespace report
