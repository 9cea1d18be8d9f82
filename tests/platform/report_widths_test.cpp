// Every shipped printout lays out its amounts whole in either currency: each template is
// laid out with rows whose amounts are as large as the account of a professional client
// carries, in Euro and in Lire, and no amount, total or column heading is cut with "…".

#include "platform/report.h"
#include "platform/report_render.h"
#include "platform/report_template.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The largest figures a printout is laid out for: a movement, balance or credit line of
// a hundred million lire on a row (a credit line of 5,000 € is 9.681.350 Lire), a year's
// total of numbers of ten billion lire on a sums or closing line, and their Euro twins.
struct Figures {
    double row, total;
};
constexpr Figures kEuro{99999.99, 9999999.99};
constexpr Figures kLire{99999999, 9999999999};

bool isAmount(const report::Column& c) {
    if (c.currency != report::Column::Currency::None || !c.maskLire.isEmpty()) return true;
    return c.mask.contains(QLatin1String("#,##")) && c.mask.contains(QLatin1String("0.00"));
}

bool isDate(const QString& mask) { return mask.contains(QLatin1String("dd")) || mask.contains(QLatin1String("yyyy")); }

// A header row that gives every placeholder of the template a value; a number mask gets
// the row figure, so a heading amount is as large as a body's.
report::HeaderRow headerFor(const report::Template& tpl, bool lire, const Figures& f) {
    report::HeaderRow h;
    h.set(QStringLiteral("Divisa"), lire);
    h.set(QStringLiteral("Studio00"), QStringLiteral("Studio Bianchi & Associati"));
    h.set(QStringLiteral("RagioneSocialeAzi"), QStringLiteral("Rossi Mario"));
    h.set(QStringLiteral("PartitaIVAAzi"), QStringLiteral("RSSMRA60A01H501U"));
    h.set(QStringLiteral("DataInizio"), vb::Date::fromYmd(2001, 1, 1));
    h.set(QStringLiteral("DataFine"), vb::Date::fromYmd(2001, 12, 31));
    QStringList texts{tpl.title, tpl.footerLeft, tpl.footerCenter, tpl.footerRight};
    texts += tpl.lines;
    for (const report::Table& t : tpl.tables)
        for (const report::Block& b : t.blocks) texts << b.heading;
    for (const QString& text : texts)
        for (const report::Placeholder& p : report::placeholders(text)) {
            if (h.has(p.name) || p.name == QLatin1String("page") || p.name == QLatin1String("pages")) continue;
            if (isDate(p.mask)) h.set(p.name, vb::Date::fromYmd(2001, 12, 31));
            else if (p.mask.contains(u'#') || p.mask.contains(u'0')) h.set(p.name, f.row);
            else h.set(p.name, QStringLiteral("Testo"));
        }
    return h;
}

// One row of every printed list: amounts at the row figure, their sums and the closing
// line at the total figure, dates as dates, other texts short.
report::TableData dataFor(const report::Table& t, const Figures& f) {
    report::TableData d;
    d.rows = 1;
    d.columns = int(t.columns.size());
    d.groups = int(t.groups.size());
    d.groupValues.assign(t.groups.size(), QStringLiteral("Gruppo"));
    for (const report::Column& c : t.columns) {
        const bool amount = isAmount(c);
        if (amount) d.cells.push_back(report::formatValue(vb::Variant(f.row), c.mask));
        else if (isDate(c.mask)) d.cells.push_back(report::formatValue(vb::Variant(vb::Date::fromYmd(2001, 12, 31)), c.mask));
        else d.cells.push_back(QStringLiteral("1"));
        d.numbers.push_back(amount ? f.total : 1);
        d.sumMasks.push_back(c.mask);
        if (!t.closingField.isEmpty()) d.closing.push_back(amount ? report::formatValue(vb::Variant(f.total), c.mask) : QString());
    }
    return d;
}

TEST(ReportWidths, EveryShippedPrintoutShowsItsAmountsWholeInEitherCurrency) {
    const QDir folder(QStringLiteral(VOR_SOURCE_DIR "/reports"));
    const QStringList files = folder.entryList({QStringLiteral("*.RPT")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 40);
    for (const QString& file : files) {
        const report::Template shipped = report::Template::load(folder.filePath(file));
        for (const bool lire : {false, true}) {
            SCOPED_TRACE(file.toStdString() + (lire ? " in Lire" : " in Euro"));
            const Figures& f = lire ? kLire : kEuro;
            const report::Template tpl = report::inCurrency(shipped, lire);
            report::Template printed = tpl;
            printed.tables.clear();
            std::vector<report::TableData> data;
            for (const report::Table& t : tpl.tables) {
                if (!t.print) continue;
                for (const report::Table& list : report::blocksOf(t)) {
                    printed.tables.push_back(list);
                    data.push_back(dataFor(list, f));
                }
            }
            const report::Document doc = report::layout(printed, headerFor(tpl, lire, f), data);
            QStringList cut;
            for (int p = 0; p < doc.pageCount(); ++p)
                for (const report::Document::Text& t : doc.page(p).texts)
                    if (t.text.contains(QChar(0x2026))) cut << t.text;
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("  |  ")).toStdString();
        }
    }
}

}  // namespace
