#pragma once

// The report engine that runs a template (reports/<CODE>.RPT) against a header row and
// the report tables a catalogue row names, to a preview window, a printer or a PDF file.
// The caller names the catalogue and header-row tables. A run never raises: every
// failure comes back as a result number with its description, which the launcher shows.
//
//   auto entry = report::findCatalogueEntry(internal, catalogue, "VOR_CAUSALI", {});
//   report::Sources src = report::sourcesFor(*entry, &internal, account, header);
//   report::Result r = report::run(reportsFolder + entry->rapporto + ".RPT", src, {});

#include "platform/report_data.h"
#include "platform/report_render.h"
#include "platform/report_template.h"

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace report {

// A row of the report catalogue, as the launcher uses it.
struct CatalogueEntry {
    QString codice;
    QString descrizione;
    QString rapporto;                 // Rpt_Rapporto as stored
    std::optional<int> copie;         // Rpt_Copie; nothing when Null
    std::array<int, 10> tableSource;  // Rpt_F0T..Rpt_F9T; Null as -1
};

// The first active row of the catalogue table, in Descrizione order, whose Codice is
// codice or, when codice is blank, whose Rpt_Rapporto is rapporto (both compared as
// given). Nothing when there is none. Raises vb::Error on a database failure.
std::optional<CatalogueEntry> findCatalogueEntry(db::Connection& internal, const QString& catalogueTable,
                                                 const QString& codice, const QString& rapporto);
Sources sourcesFor(const CatalogueEntry& entry, db::Connection* internal, db::Connection* account,
                   const QString& headerTable);

struct Destination {
    enum class Kind { Preview, Printer, File };
    Kind kind = Kind::Preview;
    // File: the PDF to write; empty asks the user for it (cancel: ErrCancelled).
    QString filePath;
    // Printer: copies and printer name (empty or unknown: the default printer).
    int copies = 1;
    QString printerName;
    // Preview: window title (empty: the report's title), parent, whether it opens
    // maximised, and the file name its "Salva PDF" proposes.
    QString windowTitle;
    QWidget* parent = nullptr;
    bool maximised = false;
    QString pdfName;

    // The launcher's output number: 0 preview, 1 printer, any other a file.
    static Destination fromOutput(int output);
};

struct Result {
    long code = 0;        // 0 done; otherwise one of the Err* numbers or a database error number
    QString message;      // description of the failure
    int pages = 0;
    QString printerName;  // the printer used or looked for (shown with ErrNoPrinter)
    QString filePath;     // the PDF written
    QWidget* preview = nullptr;  // the preview window shown (it deletes itself on close)
    bool ok() const { return code == 0; }
};

// The template as it prints in one currency: the amount columns of the other currency
// left out, the Lire masks in place when lire, and the two-part masks "euro|lire" of
// the title, heading lines, footer and block headings reduced to that currency's.
Template inCurrency(const Template& tpl, bool lire);

// Reads the header row and the tables and lays the report out. Raises vb::Error.
Document build(const Template& tpl, const Sources& sources);

// Sends a document laid out or drawn to the destination: the one way every printout
// reaches the preview (with its print and "Salva PDF"), a printer or a file.
Result output(std::shared_ptr<const Document> document, const Destination& destination);

// Lays the report out and sends it to the destination.
Result render(const Template& tpl, const Sources& sources, const Destination& destination);
// Loads the template file (found without regard to the case of its name) and renders it.
Result run(const QString& templatePath, const Sources& sources, const Destination& destination);

}  // namespace report
