/*
 * Takes a report from catalogue row to paper, window or PDF. run loads the template and hands it
 * to render, which calls build for the laid-out document and then output to send it. build reads
 * the header row first, because the currency, the conditions of blocks and some filter values come
 * from it, and only then the tables. build raises vb::Error, while render and output turn
 * exceptions into a Result with a code, so a failure in build leaves no window or file behind.
 */
#include "platform/report.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/report_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// The printer asked for by name (compared trimmed, without regard to case), else
// the default printer, else the first one; a null printer when none is installed.
QPrinterInfo choosePrinter(const QString& name) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty()) return {};
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty())
        for (const QPrinterInfo& p : printers)
            if (p.printerName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return p;
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    return fallback.isNull() ? printers.first() : fallback;
}

// A placeholder mask "euro|lire" of a heading or footer text keeps the part of the
// print's currency, so an amount of the header row prints as the body's amounts do.
QString currencyMasks(const QString& text, bool lire) {
    // With "{Importo:0.00|0}" the euro print keeps "{Importo:0.00}" and the Lire one
    // "{Importo:0}". A bar counts only after the colon, a placeholder without one is copied whole,
    // and the text from an unclosed brace on stays as it is.
    QString out;
    int from = 0;
    while (true) {
        const int open = text.indexOf(QLatin1Char('{'), from);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) break;
        const QString inner = text.mid(open + 1, close - open - 1);
        const int colon = inner.indexOf(QLatin1Char(':'));
        const int bar = colon < 0 ? -1 : inner.indexOf(QLatin1Char('|'), colon);
        out += text.mid(from, open - from);
        if (bar < 0) out += text.mid(open, close - open + 1);
        else
            out += QLatin1Char('{') + inner.left(colon + 1) +
                   (lire ? inner.mid(bar + 1) : inner.mid(colon + 1, bar - colon - 1)) + QLatin1Char('}');
        from = close + 1;
    }
    return out + text.mid(from);
}

Result failure(long code, const QString& message) {
    Result r;
    r.code = code;
    r.message = message;
    return r;
}

}  // namespace

std::optional<CatalogueEntry> findCatalogueEntry(db::Connection& internal, const QString& catalogueTable,
                                                 const QString& codice, const QString& rapporto) {
    const bool byCode = !codice.trimmed().isEmpty();
    const QString sql =
        QStringLiteral("SELECT Codice, Descrizione, Rpt_Rapporto, Rpt_Copie, Rpt_F0T, Rpt_F1T, Rpt_F2T, Rpt_F3T, "
                       "Rpt_F4T, Rpt_F5T, Rpt_F6T, Rpt_F7T, Rpt_F8T, Rpt_F9T FROM %1 WHERE %2 = ? AND Attivo <> 0 "
                       "ORDER BY Descrizione")
            .arg(catalogueTable, byCode ? QStringLiteral("Codice") : QStringLiteral("Rpt_Rapporto"));
    db::Query q = internal.query(sql, {byCode ? codice : rapporto});
    if (!q.next()) return std::nullopt;
    CatalogueEntry e;
    e.codice = q.getText(0);
    e.descrizione = q.getText(1);
    e.rapporto = q.getText(2);
    if (!q.isNull(3)) e.copie = int(q.getInt(3));
    // The sources start at select column 4, so table 0 is column 4 and table 9 column 13. A Null
    // becomes -1, which connectionFor refuses when that table is read.
    for (int i = 0; i < 10; ++i) e.tableSource[std::size_t(i)] = q.isNull(4 + i) ? -1 : int(q.getInt(4 + i));
    return e;
}

Sources sourcesFor(const CatalogueEntry& entry, db::Connection* internal, db::Connection* account,
                   const QString& headerTable) {
    // Holds the connections by pointer, so they must stay open until the tables are read. The
    // functions for computed columns are not set here: a caller whose template needs its own adds
    // them before build.
    Sources s;
    s.internal = internal;
    s.account = account;
    s.tableSource = entry.tableSource;
    s.headerTable = headerTable;
    return s;
}

Destination Destination::fromOutput(int output) {
    Destination d;
    d.kind = output == 0 ? Kind::Preview : output == 1 ? Kind::Printer : Kind::File;
    return d;
}

Template inCurrency(const Template& tpl, bool lire) {
    // The caller's template stays untouched, so it can be printed again in the other currency.
    Template shown = tpl;
    const auto other = lire ? Column::Currency::Euro : Column::Currency::Lire;
    auto showCurrency = [&](std::vector<Column>& columns) {
        // Only columns marked with the other currency go; the rest stay. The mask already in place
        // serves the euro print, so just a Lire run swaps it, and a column without a Lire mask
        // keeps what it has.
        std::erase_if(columns, [other](const Column& c) { return c.currency == other; });
        if (lire)
            for (Column& c : columns)
                if (!c.maskLire.isEmpty()) c.mask = c.maskLire;
    };
    for (Table& t : shown.tables) {
        showCurrency(t.columns);
        for (Block& b : t.blocks) {
            showCurrency(b.columns);
            b.heading = currencyMasks(b.heading, lire);
        }
    }
    shown.title = currencyMasks(shown.title, lire);
    for (QString& line : shown.lines) line = currencyMasks(line, lire);
    for (QString* text : {&shown.footerLeft, &shown.footerCenter, &shown.footerRight}) *text = currencyMasks(*text, lire);
    return shown;
}

Document build(const Template& tpl, const Sources& sources) {
    if (!sources.internal || !sources.internal->isOpen())
        throw vb::Error(ErrData, QStringLiteral("DataBase interno non aperto: manca la riga di intestazione"));
    const HeaderRow header = HeaderRow::read(*sources.internal, sources.headerTable);
    // Amount columns print in the currency of the run only, decided once from the header row.
    const vb::Variant divisa = header.value(QStringLiteral("Divisa"));
    // A Null or empty Divisa means euro, tested before toBool so that it is not converted.
    Template shown = inCurrency(tpl, !divisa.isNull() && !divisa.isEmpty() && divisa.toBool());
    // Must come before the blocks are tested and the tables read, as both use the header values
    // stored here in the filters of shown.
    readHeaderValues(shown, header);
    // Tables only read by others' lookups and matches keep their numbers but print nothing;
    // a table with blocks prints one list per block, read under the table's own number.
    Template printed = shown;
    // printed.tables and tables grow together, one entry each per list, so the same position in
    // both is the same list.
    printed.tables.clear();
    std::vector<TableData> tables;
    for (std::size_t k = 0; k < shown.tables.size(); ++k) {
        if (!shown.tables[k].print) continue;
        // Blocks whose condition on the header row does not hold are left out; a table
        // whose blocks are all left out prints nothing.
        if (!shown.tables[k].blocks.empty()) {
            std::erase_if(shown.tables[k].blocks, [&header](const Block& b) {
                if (!b.when) return false;
                if (!header.has(b.when->field))
                    throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2")
                                                 .arg(b.when->field, header.table()));
                return !holds(*b.when, header.value(b.when->field));
            });
            if (shown.tables[k].blocks.empty()) continue;
        }
        if (shown.tables[k].blocks.empty()) {
            tables.push_back(readTable(shown, int(k), sources, header));
            printed.tables.push_back(shown.tables[k]);
            continue;
        }
        // The other tables stay in their slots of the copy, because lookups and matches refer to
        // them by number, and k still picks the database. A table 2 with three blocks is read
        // three times as number 2 and gives three printed lists.
        Template one = shown;
        for (Table& part : blocksOf(shown.tables[k])) {
            one.tables[k] = part;
            tables.push_back(readTable(one, int(k), sources, header));
            printed.tables.push_back(std::move(part));
        }
    }
    return layout(printed, header, tables);
}

Result output(std::shared_ptr<const Document> document, const Destination& destination) {
    Result result;
    try {
        // Needs a document that is not null. The count stays in the result when a printer refuses,
        // but a cancel or an exception returns a fresh Result with 0 pages.
        result.pages = document->pageCount();
        switch (destination.kind) {
        case Destination::Kind::Preview: {
            // Showing the window does not wait for the user: the result comes back while it is
            // open, and its pointer is good only until the window closes.
            auto* preview = new ReportPreview(document, destination.windowTitle, destination.parent);
            preview->setPdfName(destination.pdfName);
            if (destination.maximised) preview->showMaximized();
            else preview->show();
            result.preview = preview;
            break;
        }
        case Destination::Kind::Printer: {
            const QPrinterInfo info = choosePrinter(destination.printerName);
            if (info.isNull()) {
                result.code = ErrNoPrinter;
                result.printerName = destination.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                                       : destination.printerName;
                result.message = QStringLiteral("Nessuna stampante installata");
                break;
            }
            QPrinter printer(info, QPrinter::HighResolution);
            result.printerName = printer.printerName();
            // Zero or negative copies print one.
            if (!document->print(printer, std::max(destination.copies, 1))) {
                result.code = ErrOutput;
                result.message = QStringLiteral("La stampante %1 non ha accettato la stampa").arg(result.printerName);
            }
            break;
        }
        case Destination::Kind::File: {
            QString path = destination.filePath;
            // Only a name asked of the user is checked for overwriting; a path given by the caller
            // is written without a question. The suffix is added first, so that the question is
            // about the name really written: "elenco" becomes "elenco.pdf".
            if (path.isEmpty()) {
                path = prompt::current().saveFile(QStringLiteral("Salva Tabulato"), QDir::homePath(),
                                                  QStringLiteral("Documenti PDF (*.pdf)"));
                if (path.isEmpty()) return failure(ErrCancelled, QStringLiteral("Operazione annullata"));
                if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
                if (!prompt::confirmOverwrite(path)) return failure(ErrCancelled, QStringLiteral("Operazione annullata"));
            }
            QString error;
            if (!document->writePdf(path, &error)) {
                result.code = ErrOutput;
                result.message = error;
            }
            result.filePath = path;
            break;
        }
        }
    } catch (const vb::Error& e) {
        // A vb::Error keeps its own number; other exceptions have none and become ErrOutput.
        return failure(e.number(), e.description());
    } catch (const std::exception& e) {
        return failure(ErrOutput, QString::fromLocal8Bit(e.what()));
    }
    return result;
}

Result render(const Template& tpl, const Sources& sources, const Destination& destination) {
    std::shared_ptr<const Document> document;
    try {
        document = std::make_shared<Document>(build(tpl, sources));
    } catch (const vb::Error& e) {
        return failure(e.number(), e.description());
    } catch (const std::exception& e) {
        return failure(ErrOutput, QString::fromLocal8Bit(e.what()));
    }
    return output(std::move(document), destination);
}

Result run(const QString& templatePath, const Sources& sources, const Destination& destination) {
    try {
        const Template tpl = Template::load(templatePath);
        return render(tpl, sources, destination);
    } catch (const vb::Error& e) {
        // Serves the loading; render returns its own failures as results.
        return failure(e.number(), e.description());
    }
}

}  // namespace report
