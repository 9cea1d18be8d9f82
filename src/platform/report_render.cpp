/*
 * Breaks report tables into pages and paints those pages on a screen, a PDF or a printer. Layout
 * works in document units: it places texts, rules and bands at fixed positions, moving a cursor,
 * m_y, down the page and starting a new one when the next piece does not fit. The page header
 * comes first, because it fixes where the body starts and ends, and the footers last, because they
 * need the page count. Painting scales the finished positions to the device and decides nothing
 * about breaks, so preview and paper agree. Document::drawn bypasses Layout with a single page
 * painted by a callback.
 */
#include "platform/report_render.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/report_font.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double U = Document::kUnitsPerMm;

// A point is 1/72 inch and an inch 25.4 mm, so 10 pt is 3.53 mm before the conversion to units.
double pointsToUnits(double pt) { return pt * 25.4 / 72.0 * U; }

// The values index m_fonts, m_metrics and m_pointSize alike, and are stored in each placed text. A
// new role needs its entry at the same position in all three, before FCount.
enum FontRole { FDetail, FBold, FItalic, FTitle, FLetterheadFirst, FLetterhead, FHeading, FFooter, FCount };

// Fonts are sized in document units and unhinted, so a text measures the same at
// layout time and on every device the page is painted on.
QFont makeFont(double pt, bool bold, bool italic) {
    QFont f;
    f.setFamilies({fontFamily()});
    f.setStyleHint(QFont::SansSerif);
    // Pixel sizes are whole numbers, so the size is rounded here; line heights are computed from
    // the unrounded point size.
    f.setPixelSize(int(std::lround(pointsToUnits(pt))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns ligatures off: "fi" stays two letters, so the text of a
    // PDF reads and searches as printed. The spacing itself is a 64th of a unit.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

QPageLayout::Orientation pageOrientation(Orientation o) {
    return o == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

}  // namespace

// Lays out one document. It keeps references to the template and the header row, which must
// outlive it, and run() moves the document out, so an object serves for one run.
class Layout {
public:
    Layout(const Template& tpl, const HeaderRow& header) : m_tpl(tpl), m_header(header) {
        const double base = tpl.fontSize;
        m_doc.m_fonts.resize(FCount);
        m_doc.m_fonts[FDetail] = makeFont(base, false, false);
        m_doc.m_fonts[FBold] = makeFont(base, true, false);
        m_doc.m_fonts[FItalic] = makeFont(base, false, true);
        m_doc.m_fonts[FTitle] = makeFont(base + 5, true, false);
        m_doc.m_fonts[FLetterheadFirst] = makeFont(base + 1, true, false);
        m_doc.m_fonts[FLetterhead] = makeFont(base - 0.5, false, false);
        m_doc.m_fonts[FHeading] = makeFont(base + 0.5, false, false);
        m_doc.m_fonts[FFooter] = makeFont(base - 1, false, false);
        for (const QFont& f : m_doc.m_fonts) m_metrics.emplace_back(f);
        // The same sizes as in the makeFont calls above, in the order of FontRole; a change there
        // has to be repeated here or the line heights no longer match the fonts.
        m_pointSize = {base, base, base, base + 5, base + 1, base - 0.5, base + 0.5, base - 1};

        m_doc.m_orientation = tpl.orientation;
        m_pageW = m_doc.pageWidthMm() * U;
        m_pageH = m_doc.pageHeightMm() * U;
        m_left = tpl.marginLeft * U;
        m_right = m_pageW - tpl.marginRight * U;
        m_rowH = lineHeight(FDetail);
        m_pad = 1.2 * U;
    }

    // Expects in `tables` one entry for each table of the template, in the same order; the count
    // is not checked here.
    Document run(const std::vector<TableData>& tables) {
        m_doc.m_title = headerText(m_tpl.title);
        buildPageHeader();
        for (std::size_t t = 0; t < m_tpl.tables.size(); ++t) table(m_tpl.tables[t], tables[t], t == 0);
        // A template without tables still gives one sheet, with its header and footer.
        if (m_doc.m_pages.empty()) newPage();
        addFooters();
        return std::move(m_doc);
    }

private:
    // left and width cover the whole column; the padding is taken off both sides when a cell is
    // placed.
    struct Col {
        double left = 0, width = 0;
        Align align = Align::Left;
    };

    // 10 pt text gets a line of 14.5 pt, about 5.1 mm.
    double lineHeight(int font) const { return pointsToUnits(m_pointSize[std::size_t(font)]) * 1.45; }
    double ruleWidth(double mm) const { return mm * U; }

    // Baseline that centres the capitals of a font in a line starting at top.
    double baseline(double top, double height, int font) const {
        return top + (height + m_metrics[std::size_t(font)].capHeight()) / 2.0;
    }

    // Fills the placeholders of a template text from the header row. A field the row does not have
    // raises an error instead of printing a blank.
    QString headerText(const QString& text) const {
        return expand(text, [this](const Placeholder& p) -> QString {
            // The page count is not known yet, so these two are put back as they were for
            // addFooters to fill in.
            if (p.name == QLatin1String("page") || p.name == QLatin1String("pages"))
                return QLatin1Char('{') + p.name + QLatin1Char('}');
            if (!m_header.has(p.name))
                throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2")
                                             .arg(p.name, m_header.table()));
            const QString text = m_header.text(p.name, p.mask);
            // A header row written without its print date still dates the printout.
            if (text.isEmpty() && p.name.compare(QLatin1String("DataStampa"), Qt::CaseInsensitive) == 0)
                return vb::Format(vb::Today(), p.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : p.mask);
            return text;
        });
    }

    // Places a text in [left, left + width] with the alignment, cut with an ellipsis
    // when it does not fit.
    void place(std::vector<Document::Text>& out, QString text, int font, double left, double width, Align align,
               double base) const {
        if (text.isEmpty()) return;
        const QFontMetricsF& fm = m_metrics[std::size_t(font)];
        double adv = fm.horizontalAdvance(text);
        if (adv > width) {
            text = fm.elidedText(text, Qt::ElideRight, width);
            // Measured again after the cut, so a shortened text still lines up on the right or in
            // the centre.
            adv = fm.horizontalAdvance(text);
        }
        // x is the left edge whatever the alignment, so painting need not know it. With left 100,
        // width 200 and a text 50 wide, Right gives 250 and Center 175.
        double x = left;
        if (align == Align::Right) x = left + width - adv;
        else if (align == Align::Center) x = left + (width - adv) / 2.0;
        out.push_back({float(x), float(base), font, std::move(text)});
    }

    // The block printed at the top of every page, built once.
    void buildPageHeader() {
        // Besides the block itself this works out m_bodyTop, m_bodyBottom and m_footerTop, so it
        // has to run before the first newPage().
        double y = m_tpl.marginTop * U;
        const double width = m_right - m_left;
        if (m_tpl.letterhead) {
            QStringList lines;
            for (int i = 0; i <= 9; ++i) {
                // Gives Studio00 to Studio09. Absent or empty ones are left out, so no gap is
                // printed, and the first one with text takes the larger bold font.
                const QString col = QStringLiteral("Studio%1").arg(i, 2, 10, QLatin1Char('0'));
                if (m_header.has(col)) {
                    const QString s = m_header.text(col);
                    if (!s.isEmpty()) lines << s;
                }
            }
            for (int i = 0; i < lines.size(); ++i) {
                const int font = i == 0 ? FLetterheadFirst : FLetterhead;
                const double h = lineHeight(font) * 0.92;
                place(m_pageHeader.texts, lines[i], font, m_left, width, Align::Left, baseline(y, h, font));
                y += h;
            }
            if (!lines.isEmpty()) {
                y += 1.5 * U;
                m_pageHeader.rules.push_back({float(m_left), float(y), float(m_right), float(y), float(ruleWidth(0.15))});
                y += 3 * U;
            }
        }
        if (!m_doc.m_title.isEmpty()) {
            const double h = lineHeight(FTitle);
            place(m_pageHeader.texts, m_doc.m_title, FTitle, m_left, width, Align::Center, baseline(y, h, FTitle));
            y += h + 0.5 * U;
        }
        QStringList sub;
        if (m_tpl.period) {
            const QString from = m_header.has(QStringLiteral("DataInizio")) ? m_header.text(QStringLiteral("DataInizio")) : QString();
            const QString to = m_header.has(QStringLiteral("DataFine")) ? m_header.text(QStringLiteral("DataFine")) : QString();
            if (!from.isEmpty() && !to.isEmpty()) sub << QStringLiteral("Periodo dal %1 al %2").arg(from, to);
            else if (!from.isEmpty()) sub << QStringLiteral("Periodo dal %1").arg(from);
            else if (!to.isEmpty()) sub << QStringLiteral("Periodo fino al %1").arg(to);
        }
        if (m_tpl.holder) {
            const QString name = m_header.has(QStringLiteral("RagioneSocialeAzi")) ? m_header.text(QStringLiteral("RagioneSocialeAzi")) : QString();
            const QString code = m_header.has(QStringLiteral("PartitaIVAAzi")) ? m_header.text(QStringLiteral("PartitaIVAAzi")) : QString();
            QString line;
            if (!name.isEmpty()) line = QStringLiteral("Intestatario: ") + name;
            // The dash is added when both parts are there; a code on its own starts the line.
            if (!code.isEmpty()) line += (line.isEmpty() ? QString() : QStringLiteral("  -  ")) + QStringLiteral("C.F./P.IVA: ") + code;
            if (!line.isEmpty()) sub << line;
        }
        for (const QString& l : m_tpl.lines) {
            // A line whose placeholders turn out empty may leave nothing, and then takes no space.
            const QString s = headerText(l).trimmed();
            if (!s.isEmpty()) sub << s;
        }
        for (const QString& s : sub) {
            const double h = lineHeight(FHeading);
            place(m_pageHeader.texts, s, FHeading, m_left, width, Align::Center, baseline(y, h, FHeading));
            y += h;
        }
        m_bodyTop = y + 4 * U;
        // Worked out from the bottom edge upwards: margin, one footer line, 1.5 mm of air. The
        // body ends another 2 mm above the footer's rule.
        m_footerTop = m_pageH - m_tpl.marginBottom * U - lineHeight(FFooter) - 1.5 * U;
        m_bodyBottom = m_footerTop - 2 * U;
        // A table starts with up to 1.4 + 1.3 row heights of headings, 0.8 mm and two rows, about
        // 4.9 rows at 10 pt; asking for six makes sure a fresh page can take them.
        if (m_bodyBottom - m_bodyTop < 6 * m_rowH)
            throw vb::Error(ErrTemplateInvalid, QStringLiteral("%1: intestazione e margini non lasciano spazio per le righe").arg(m_tpl.name));
    }

    // Turns the template's widths into positions for one table: fixed widths first, then the
    // remainder shared among the Rest columns, then everything shrunk if it is too wide. The table
    // needs at least one column.
    void computeColumns(const Table& t) {
        const double available = m_right - m_left;
        const double digit = m_metrics[FDetail].horizontalAdvance(QLatin1Char('0'));
        std::vector<double> w;
        double fixed = 0;
        int rest = 0;
        for (const Column& c : t.columns) {
            double cw = 0;
            if (c.width.unit == Width::Unit::Mm) cw = c.width.value * U;
            else if (c.width.unit == Width::Unit::Chars) cw = c.width.value * digit + 2 * m_pad;
            else ++rest;
            fixed += cw;
            w.push_back(cw);
        }
        // With 190 mm available, 180 mm fixed and two Rest columns, each would get 5 mm and is
        // raised to 15. The total of 210 mm is then scaled by 190 / 210, which leaves them 13.6
        // mm.
        const double restW = rest ? std::max((available - fixed) / rest, 15.0 * U) : 0;
        double total = fixed + rest * restW;
        const double scale = total > available ? available / total : 1.0;
        total *= scale;
        double x = m_left + (available - total) / 2.0;  // a narrow table is centred
        m_cols.clear();
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const double cw = (t.columns[i].width.unit == Width::Unit::Rest ? restW : w[i]) * scale;
            m_cols.push_back({x, cw, t.columns[i].align});
            x += cw;
        }
        m_tableLeft = m_cols.front().left;
        m_tableRight = m_cols.back().left + m_cols.back().width;
        // -1 means no summed column. Otherwise the two mark the outer ends of a range, and columns
        // between them may have no sum.
        m_firstSum = -1;
        m_lastSum = -1;
        for (std::size_t i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].sum) {
                if (m_firstSum < 0) m_firstSum = int(i);
                m_lastSum = int(i);
            }
    }

    // Gives the page that is last at the time of the call, so it must be asked for again after
    // newPage().
    Document::Page& page() { return m_doc.m_pages.back(); }
    // The 0.01 absorbs rounding, so a row that ends exactly on the limit is not pushed to the next
    // page.
    bool fits(double h) const { return m_y + h <= m_bodyBottom + 0.01; }
    bool atTop() const { return m_y <= m_headingsBottom + 0.01; }

    // Starts from a copy of the page header. Inside a table it then repeats the block heading, the
    // column headings and the headings of the groups in m_open, so what m_open holds at the call
    // decides what is repeated.
    void newPage() {
        m_doc.m_pages.push_back(m_pageHeader);
        m_y = m_bodyTop;
        m_headingsBottom = m_y;
        if (m_table) {
            blockHeading(m_tableStarted);
            headings();
            // Rows continuing a group carry its heading again.
            for (std::size_t g = 0; g < m_open.size(); ++g) groupHeader(int(g), true);
        }
    }

    void headings() {
        const double h = m_rowH * 1.3;
        Document::Page& p = page();
        p.bands.push_back({float(m_tableLeft), float(m_y), float(m_tableRight - m_tableLeft), float(h)});
        p.rules.push_back({float(m_tableLeft), float(m_y), float(m_tableRight), float(m_y), float(ruleWidth(0.3))});
        p.rules.push_back({float(m_tableLeft), float(m_y + h), float(m_tableRight), float(m_y + h), float(ruleWidth(0.3))});
        const double base = baseline(m_y, h, FBold);
        for (std::size_t c = 0; c < m_cols.size(); ++c)
            place(p.texts, m_table->columns[c].caption, FBold, m_cols[c].left + m_pad, m_cols[c].width - 2 * m_pad,
                  m_cols[c].align, base);
        m_y += h + 0.8 * U;
        // Marks where the rows begin; atTop() compares the cursor with it to tell whether anything
        // has been placed below the headings.
        m_headingsBottom = m_y;
    }

    // A block's heading above its column headings; " (segue)" on the pages it runs on to.
    double blockHeadingHeight() const { return m_table && !m_table->heading.isEmpty() ? m_rowH * 1.4 : 0.0; }
    void blockHeading(bool continued) {
        if (!m_table || m_table->heading.isEmpty()) return;
        QString text = headerText(m_table->heading).trimmed();
        if (continued) text += QStringLiteral(" (segue)");
        const double h = blockHeadingHeight();
        place(page().texts, text, FBold, m_tableLeft, m_tableRight - m_tableLeft, Align::Left, baseline(m_y, h, FBold));
        m_y += h;
    }

    void groupHeader(int level, bool continued) {
        const Group& g = m_table->groups[std::size_t(level)];
        if (g.header.isEmpty()) return;
        // The group must already be in m_open, because its value is read from there; it replaces
        // whatever placeholder the heading holds.
        QString text = expand(g.header, [&](const Placeholder&) { return m_open[std::size_t(level)].value; });
        if (continued) text += QStringLiteral(" (segue)");
        const double indent = level * 3 * U;
        place(page().texts, text, FBold, m_tableLeft + m_pad + indent, m_tableRight - m_tableLeft - 2 * m_pad - indent,
              Align::Left, baseline(m_y, m_rowH, FBold));
        m_y += m_rowH;
    }

    // A line of sums under the summed columns, with its caption on the left.
    void sumsLine(const QString& caption, const std::vector<long double>& sums, double ruleMm, bool fullRule,
                  const TableData& data) {
        const double gap = 0.8 * U;
        // The caption may run up to the first summed column, or across the whole table when
        // nothing is summed.
        double captionRight = m_firstSum >= 0 ? m_cols[std::size_t(m_firstSum)].left : m_tableRight;
        // No room beside the sums: the caption takes its own line.
        const bool ownLine = m_firstSum >= 0 && captionRight - m_tableLeft < 20 * U;
        // The whole block is measured before anything is drawn, so the rule, the caption and the
        // sums stay on one page.
        if (!fits(gap + 0.4 * U + m_rowH * (ownLine ? 2 : 1))) newPage();
        m_y += gap;
        Document::Page& p = page();
        if (fullRule) {
            p.rules.push_back({float(m_tableLeft), float(m_y), float(m_tableRight), float(m_y), float(ruleWidth(ruleMm))});
        } else if (m_firstSum >= 0) {
            const double l = m_cols[std::size_t(m_firstSum)].left + m_pad;
            const double r = m_cols[std::size_t(m_lastSum)].left + m_cols[std::size_t(m_lastSum)].width - m_pad;
            p.rules.push_back({float(l), float(m_y), float(r), float(m_y), float(ruleWidth(ruleMm))});
        }
        m_y += 0.4 * U;
        if (ownLine) {
            place(p.texts, caption, FBold, m_tableLeft + m_pad, m_tableRight - m_tableLeft - 2 * m_pad, Align::Left,
                  baseline(m_y, m_rowH, FBold));
            m_y += m_rowH;
            // Leaves no room on the sums' own line, so the test below does not print the caption a
            // second time.
            captionRight = m_tableLeft;
        }
        const double base = baseline(m_y, m_rowH, FBold);
        if (captionRight > m_tableLeft)
            place(p.texts, caption, FBold, m_tableLeft + m_pad, captionRight - m_tableLeft - 2 * m_pad, Align::Left, base);
        for (int c = std::max(m_firstSum, 0); m_firstSum >= 0 && c <= m_lastSum; ++c) {
            if (!m_table->columns[std::size_t(c)].sum) continue;
            // Sums are kept as long double while adding and narrowed to double once, for printing
            // with the column's mask.
            const QString text = formatValue(vb::Variant(double(sums[std::size_t(c)])), data.sumMasks[std::size_t(c)]);
            place(p.texts, text, FBold, m_cols[std::size_t(c)].left + m_pad, m_cols[std::size_t(c)].width - 2 * m_pad,
                  m_cols[std::size_t(c)].align, base);
        }
        m_y += m_rowH;
    }

    // The table's closing line: its own values in bold under a full rule.
    void closingLine(const TableData& data) {
        const double gap = 0.8 * U;
        if (!fits(gap + 0.4 * U + m_rowH)) newPage();
        m_y += gap;
        Document::Page& p = page();
        p.rules.push_back({float(m_tableLeft), float(m_y), float(m_tableRight), float(m_y), float(ruleWidth(0.3))});
        m_y += 0.4 * U;
        const double base = baseline(m_y, m_rowH, FBold);
        // The closing values may be fewer than the columns; those left over stay blank.
        for (std::size_t c = 0; c < m_cols.size() && c < data.closing.size(); ++c)
            place(p.texts, data.closing[c], FBold, m_cols[c].left + m_pad, m_cols[c].width - 2 * m_pad, m_cols[c].align,
                  base);
        m_y += m_rowH;
    }

    // Closes groups from the innermost outwards until `downTo` remain open, printing each one's
    // sums on the way.
    void closeGroups(std::size_t downTo, const TableData& data) {
        while (m_open.size() > downTo) {
            const int level = int(m_open.size()) - 1;
            const Group& g = m_table->groups[std::size_t(level)];
            const OpenGroup& og = m_open.back();
            // A group with neither a footer nor summed columns prints no line and just leaves the
            // space below.
            if (!g.footer.isEmpty() || m_firstSum >= 0) {
                const QString caption = expand(g.footer, [&](const Placeholder& p) {
                    return p.name == QLatin1String("count") ? QString::number(og.count) : og.value;
                });
                sumsLine(caption, og.sums, 0.15, false, data);
            }
            // Removed after its sums are printed: if they go over to a new page, the group is
            // still open there and its heading is repeated above them.
            m_open.pop_back();
            m_y += 1.5 * U;
        }
    }

    // Places one table: its headings, then row by row the group changes, the cells and the sums,
    // and at the end the closing line and totals. Rows must arrive sorted by group, since a value
    // that comes back later opens a new group.
    void table(const Table& t, const TableData& data, bool first) {
        computeColumns(t);
        m_table = nullptr;
        m_open.clear();
        m_tableStarted = false;
        if (m_doc.m_pages.empty()) {
            m_table = &t;
            newPage();
        } else {
            if (!first) m_y += 5 * U;
            // Set before the measuring below, because blockHeadingHeight() reads it.
            m_table = &t;
            const double headingsH = blockHeadingHeight() + m_rowH * 1.3 + 0.8 * U;
            // Two rows must fit with the headings, so these are not left alone at the foot of a
            // page.
            if (!fits(headingsH + 2 * m_rowH)) {
                newPage();
            } else {
                blockHeading(false);
                headings();
            }
        }
        m_tableStarted = true;

        const int nc = data.columns;
        const std::size_t ng = t.groups.size();
        std::vector<long double> totals(std::size_t(nc), 0.0L);
        for (int r = 0; r < data.rows; ++r) {
            // The values lie row after row in one array: with two groups, row 3 starts at index 6.
            const QString* groupValues = data.groupValues.data() + std::size_t(r) * ng;
            std::size_t level = 0;
            // Counts the outer levels that stay the same, ignoring case. From the first difference
            // inwards all close, even with equal values: going from A/1 to B/1 gives level 0 and
            // closes both. On the first row nothing is open, so nothing closes.
            while (level < m_open.size() && m_open[level].value.compare(groupValues[level], Qt::CaseInsensitive) == 0)
                ++level;
            closeGroups(level, data);
            for (std::size_t g = m_open.size(); g < ng; ++g) {
                // Opened even without a heading, because its sums and row count are still needed.
                m_open.push_back({groupValues[g], 0, std::vector<long double>(std::size_t(nc), 0.0L)});
                if (t.groups[g].header.isEmpty()) continue;
                // Asks for room for the heading and a row after it, so a heading does not end a
                // page.
                if (!fits(0.8 * U + 2 * m_rowH)) {
                    m_open.pop_back();  // not "(segue)": the group starts on the new page
                    newPage();
                    m_open.push_back({groupValues[g], 0, std::vector<long double>(std::size_t(nc), 0.0L)});
                } else if (!atTop()) {
                    m_y += 0.8 * U;
                }
                groupHeader(int(g), false);
            }
            // The break comes before the baseline and the page's text list are taken, as both
            // belong to the page the row lands on.
            if (!fits(m_rowH)) newPage();

            const QString* cells = data.cells.data() + std::size_t(r) * std::size_t(nc);
            const double* numbers = data.numbers.data() + std::size_t(r) * std::size_t(nc);
            const double base = baseline(m_y, m_rowH, FDetail);
            auto& texts = page().texts;
            for (int c = 0; c < nc; ++c) {
                const Col& col = m_cols[std::size_t(c)];
                place(texts, cells[c], FDetail, col.left + m_pad, col.width - 2 * m_pad, col.align, base);
            }
            m_y += m_rowH;
            if (!data.subStart.empty()) {
                // The row's numbered groups, in italics under it.
                for (int line = data.subStart[std::size_t(r)]; line < data.subStart[std::size_t(r) + 1]; ++line) {
                    // Checked line by line, so the lines under a row may continue on the next
                    // page, below the repeated headings.
                    if (!fits(m_rowH)) newPage();
                    const QString* sub = data.subCells.data() + std::size_t(line) * std::size_t(nc);
                    const double subBase = baseline(m_y, m_rowH, FItalic);
                    for (int c = 0; c < nc; ++c) {
                        const Col& col = m_cols[std::size_t(c)];
                        place(page().texts, sub[c], FItalic, col.left + m_pad, col.width - 2 * m_pad, col.align, subBase);
                    }
                    m_y += m_rowH;
                }
            }
            if (m_firstSum >= 0)
                for (int c = m_firstSum; c <= m_lastSum; ++c) {
                    totals[std::size_t(c)] += numbers[c];
                    for (OpenGroup& og : m_open) og.sums[std::size_t(c)] += numbers[c];
                }
            // Counts rows, not the italic lines under them; this is what {count} prints in a
            // group's footer.
            for (OpenGroup& og : m_open) ++og.count;
        }
        closeGroups(0, data);
        if (!data.closing.empty()) closingLine(data);
        if (data.rows == 0) {
            if (!fits(m_rowH)) newPage();
            place(page().texts, QStringLiteral("Nessun elemento da stampare"), FItalic, m_tableLeft + m_pad,
                  m_tableRight - m_tableLeft - 2 * m_pad, Align::Left, baseline(m_y, m_rowH, FItalic));
            m_y += m_rowH;
        }
        if (t.totals) {
            const QString caption = expand(t.totalsCaption, [&](const Placeholder&) { return QString::number(data.rows); });
            sumsLine(caption, totals, 0.3, true, data);
        }
        // From here a new page carries no headings of this table.
        m_table = nullptr;
    }

    // Runs once the pages are complete, adding the rule and the three texts to each. The header
    // fields are read once, and the page numbers are filled in on a copy for every page.
    void addFooters() {
        const QString left = headerText(m_tpl.footerLeft);
        const QString center = headerText(m_tpl.footerCenter);
        const QString right = headerText(m_tpl.footerRight);
        const QString pages = QString::number(m_doc.m_pages.size());
        const double width = m_right - m_left;
        const double h = lineHeight(FFooter);
        const double base = baseline(m_footerTop + 1.2 * U, h, FFooter);
        for (std::size_t i = 0; i < m_doc.m_pages.size(); ++i) {
            Document::Page& p = m_doc.m_pages[i];
            const QString number = QString::number(i + 1);
            auto resolve = [&](QString s) {
                s.replace(QLatin1String("{pages}"), pages);
                s.replace(QLatin1String("{page}"), number);
                return s;
            };
            p.rules.push_back({float(m_left), float(m_footerTop), float(m_right), float(m_footerTop), float(ruleWidth(0.15))});
            // Each text has a third of the width and is cut there, so a long one cannot run into
            // its neighbour.
            place(p.texts, resolve(left), FFooter, m_left, width / 3.0, Align::Left, base);
            place(p.texts, resolve(center), FFooter, m_left + width / 3.0, width / 3.0, Align::Center, base);
            place(p.texts, resolve(right), FFooter, m_right - width / 3.0, width / 3.0, Align::Right, base);
        }
    }

    struct OpenGroup {
        QString value;
        int count = 0;
        // One entry for each data column, with the same index as the row's numbers.
        std::vector<long double> sums;
    };

    const Template& m_tpl;
    const HeaderRow& m_header;
    Document m_doc;
    std::vector<QFontMetricsF> m_metrics;
    std::vector<double> m_pointSize;
    Document::Page m_pageHeader;
    double m_pageW = 0, m_pageH = 0, m_left = 0, m_right = 0;
    double m_bodyTop = 0, m_bodyBottom = 0, m_footerTop = 0;
    double m_rowH = 0, m_pad = 0;
    double m_y = 0, m_headingsBottom = 0;
    const Table* m_table = nullptr;
    bool m_tableStarted = false;  // the table's first rows are placed: a new page continues it
    std::vector<Col> m_cols;
    double m_tableLeft = 0, m_tableRight = 0;
    int m_firstSum = -1, m_lastSum = -1;
    std::vector<OpenGroup> m_open;
};

Document layout(const Template& tpl, const HeaderRow& header, const std::vector<TableData>& tables) {
    return Layout(tpl, header).run(tables);
}

// Paints one page with its top left corner at the painter's origin. save() and restore() give the
// caller's painter back with its scale, pen and font unchanged.
void Document::paintPage(QPainter& painter, int index, double pixelsPerMm) const {
    if (index < 0 || index >= pageCount())
        return;  // a document without pages shows a blank sheet
    const Page& p = page(index);
    painter.save();
    // Positions are stored in units, so this one scale fits them to a screen, a printer or a PDF.
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Bands are filled first, so the rules and captions stay visible on top of them.
    for (const Band& b : p.bands) painter.fillRect(QRectF(b.x, b.y, b.w, b.h), QColor(0xE6, 0xE9, 0xEE));
    QPen pen(Qt::black);
    // Qt's default cap would lengthen each rule by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    for (const Rule& r : p.rules) {
        if (pen.widthF() != r.width) {
            pen.setWidthF(r.width);
            painter.setPen(pen);
        }
        painter.drawLine(QLineF(r.x1, r.y1, r.x2, r.y2));
    }
    painter.setPen(Qt::black);
    // No font has this index, so the first text sets its own; after that the font changes just
    // where two neighbouring texts differ.
    int font = -1;
    for (const Text& t : p.texts) {
        if (t.font != font) {
            font = t.font;
            painter.setFont(m_fonts[std::size_t(font)]);
        }
        painter.drawText(QPointF(t.x, t.y), t.text);
    }
    // Called last, over the rest of the page, with the sheet's rectangle in document units.
    if (p.drawing) p.drawing(painter, QRectF(0, 0, pageWidthMm() * kUnitsPerMm, pageHeightMm() * kUnitsPerMm));
    painter.restore();
}

Document Document::drawn(const QString& title, Orientation orientation, Drawing drawing) {
    Document d;
    d.m_title = title;
    d.m_orientation = orientation;
    // The page has a callback and no texts, so the document needs no fonts of its own.
    d.m_pages.push_back(Page{{}, {}, {}, std::move(drawing)});
    return d;
}

// Paints a range of pages, counted from 0, on a paged device; a negative lastPage means up to the
// end. False when the device cannot be opened, turned to a new page or finished.
bool Document::paintAll(QPagedPaintDevice& device, int copies, int firstPage, int lastPage) const {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // A 1200 dpi device gives 47.2 pixels per millimetre.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    firstPage = std::clamp(firstPage, 0, pageCount() - 1);
    // An end beyond the document is cut to its last page, and one before firstPage is raised to
    // it, so at least one page comes out.
    lastPage = lastPage < 0 ? pageCount() - 1 : std::clamp(lastPage, firstPage, pageCount() - 1);
    bool first = true;
    // Copies repeat the whole range: two copies of two pages come out as 1, 2, 1, 2.
    for (int c = 0; c < std::max(copies, 1); ++c)
        for (int i = firstPage; i <= lastPage; ++i) {
            // The device opens with its first page ready, so a new one is asked for before the
            // later pages; otherwise the job would start with a blank sheet.
            if (!first && !device.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            paintPage(painter, i, pixelsPerMm);
        }
    return painter.end();
}

bool Document::writePdf(const QString& path, QString* error) const {
    bool ok = false;
    {
        // The inner block destroys the writer, and with it finishes the file, before the result is
        // reported.
        QPdfWriter writer(path);
        // The margins are zero because the positions already contain the template's margins. The
        // layout is set before painting starts, so it holds from the first page.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), pageOrientation(m_orientation), QMarginsF(0, 0, 0, 0)));
        writer.setResolution(1200);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("VOR"));
        ok = paintAll(writer);
    }
    if (!ok && error) *error = QStringLiteral("Impossibile scrivere il file %1").arg(path);
    return ok;
}

bool Document::print(QPrinter& printer, int copies) const {
    printer.setFullPage(true);
    // Replaces the paper and orientation chosen in the print dialog, since the pages were laid out
    // for this sheet.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), pageOrientation(m_orientation), QMarginsF(0, 0, 0, 0)));
    printer.setDocName(m_title);
    int ownCopies = 1;
    if (copies > 1) {
        printer.setCopyCount(copies);
        // A driver that cannot repeat the job gets the pages as many times.
        if (!printer.supportsMultipleCopies()) ownCopies = copies;
    }
    // A page range chosen in the print dialog (pages counted from 1; 0 means all).
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    // Pages 2 to 4 become 1 to 3; with both at 0 the range is 0 to -1, which paintAll takes as the
    // whole document.
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    return paintAll(printer, ownCopies, from, to);
}

}  // namespace report
