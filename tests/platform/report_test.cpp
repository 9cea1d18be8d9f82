/*
 * Runs report templates from their text to the finished output: it parses them, selects rows, lays
 * out pages and delivers them to a PDF, a printer or a preview window. The fixture creates an
 * internal and an account database in a temporary folder; a test fills them, adjusts the header
 * row and the sources, then runs a template. Printed results are checked by turning the PDF back
 * into text, so the assertions speak of lines and their order. Problems arrive in two ways:
 * parsing throws vb::Error, while a run returns a Result with a code and a message. Header values
 * set in a test stay in force for its later runs.
 */
#include "common/pdf_text.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "platform/report_font.h"
#include "platform/report_preview.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QProcess>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::lineWith;

// The build has to define VOR_SOURCE_DIR as a string literal, because QStringLiteral accepts
// nothing else. The shipped templates are looked up below this folder.
const QString kSourceDir = QStringLiteral(VOR_SOURCE_DIR);

// Points at the template that ships with the program, not at a copy made for the tests. A change
// to its captions, columns, filter or footer therefore shows up as failures in the tests that
// print it.
QString causaliTemplate() { return kSourceDir + QStringLiteral("/reports/VOR_CAUSALI.RPT"); }

// An internal database with the header row and the reason codes, and an account
// database, in a temporary folder.
class ReportTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from new databases. If the temporary folder
    // cannot be made, the fatal assertion ends the set-up and gtest skips the test body, which
    // would otherwise use null connections.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_internal = db::Connection::open(path(QStringLiteral("VOR_DB.MDB")), db::Connection::Mode::Create);
        // Builds the columns Studio00 to Studio09. The width of 2 and the '0' fill pad the number,
        // so i = 3 gives "Studio03". Each piece begins with a comma because the whole string is
        // spliced in behind the Divisa column.
        QString studio;
        for (int i = 0; i <= 9; ++i) studio += QStringLiteral(", Studio%1 TEXT(64)").arg(i, 2, 10, QLatin1Char('0'));
        // The single header row leaves Divisa, CodiceReport and both dates Null, and gives the
        // code range and Studio02 one blank each. A test that needs a period, a range or a
        // currency sets it first. NOCASE on Codice and Descrizione makes the database compare and
        // sort them without regard to case.
        m_internal->execScript(
            QStringLiteral("CREATE TABLE VOR_HReports (RagioneSocialeAzi TEXT(64), PartitaIVAAzi TEXT(32),"
                           " CodiceInizio TEXT(32), CodiceFine TEXT(32), DataInizio DATE, DataFine DATE,"
                           " CodiceReport TEXT(64), DataStampa TEXT(16), Divisa BOOLEAN") +
            studio +
            QStringLiteral(");"
                           "INSERT INTO VOR_HReports (RagioneSocialeAzi, CodiceInizio, CodiceFine, DataStampa,"
                           " Studio00, Studio01, Studio02) VALUES ('Rossi Mario', ' ', ' ', '15/03/2024',"
                           " 'Studio Bianchi & Associati', 'Via Roma 1', ' ');"
                           "CREATE TABLE VOR_Causali (TMB_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " Codice TEXT(12) COLLATE NOCASE, Descrizione TEXT(64) COLLATE NOCASE, TMB_Segno TEXT(1),"
                           " TMB_Operazione BOOLEAN, TMB_Codice TEXT(3), Attivo BOOLEAN, DataRuriridomento DATE);"));
        // Starts without tables; a test that reads from it creates its own. The file name matters,
        // because the failure cases expect to find VOR_CONTO.MDB in the message about a table that
        // is not there.
        m_account = db::Connection::open(path(QStringLiteral("VOR_CONTO.MDB")), db::Connection::Mode::Create);
    }

    // Only joins the name to the temporary folder. Nothing is created or checked, so the result
    // may also name a file that is meant to be missing.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The values are bound, not spliced into the SQL, so accents and apostrophes need no escaping.
    // TMB_ID is assigned by the database and DataRuriridomento stays Null. A row is active unless
    // the caller says otherwise, since the shipped template prints active codes only.
    void addCausale(const QString& code, const QString& description, const QString& sign, bool valueDate,
                    const QString& quick, bool active = true) {
        m_internal->exec(QStringLiteral("INSERT INTO VOR_Causali (Codice, Descrizione, TMB_Segno, TMB_Operazione,"
                                        " TMB_Codice, Attivo) VALUES (?, ?, ?, ?, ?, ?)"),
                         {code, description, sign, valueDate, quick, active});
    }

    // The column name has to be spliced in because SQL cannot bind identifiers; the value is
    // bound. There is no WHERE, so each row of the table changes, which suits a table holding one
    // row. Columns outside the fixture's CREATE TABLE must be added with ALTER TABLE before they
    // are set.
    void setHeader(const QString& column, const vb::Variant& value) {
        m_internal->exec(QStringLiteral("UPDATE VOR_HReports SET %1 = ?").arg(column), {value});
    }

    // The usual starting point for a run: the first table of the template is read from the
    // internal database and the header row from VOR_HReports. The pointers are borrowed from the
    // fixture's connections, so the result must not outlive the test. Callers change the copy they
    // get.
    report::Sources internalSources() const {
        report::Sources s;
        s.internal = m_internal.get();
        s.account = m_account.get();
        // An entry says where the template's table with the same position lives: 0 is the internal
        // database, 1 the account database. With -1 the run answers that the catalogue gives no
        // data file.
        s.tableSource[0] = 0;
        s.headerTable = QStringLiteral("VOR_HReports");
        return s;
    }

    // Returns the full path for toPdf. The local QFile is destroyed on return, which flushes and
    // closes it, so the run reads complete text. Opening with WriteOnly alone truncates, which
    // lets a test write the same name again with other contents. The check is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    QString writeTemplate(const QString& name, const QString& text) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    }

    // Expects a full path for the template but a bare name for the PDF, which it puts in the
    // temporary folder. As the destination already carries a file name, the run has no need to ask
    // the user for one.
    report::Result toPdf(const QString& templatePath, const report::Sources& sources, const QString& pdf) {
        report::Destination d;
        d.kind = report::Destination::Kind::File;
        d.filePath = path(pdf);
        return report::run(templatePath, sources, d);
    }

    // The PDF's text as pdftotext lays it out; pages end with a form feed.
    static QString pdfText(const QString& pdf) {
        const QString text = fixture::pdfText(pdf);
        // An empty result is reported here as a failure of its own, since the caller's line checks
        // would otherwise fail without saying that the conversion was to blame. The failure is not
        // fatal, so the caller still goes on with an empty string.
        if (text.isEmpty()) ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
        return text;
    }

    // The form feed ends a page, so splitting "one\ftwo\f" gives three pieces with an empty last
    // one. That piece is dropped and 2 pages remain. Only the last piece is tested, so a blank
    // page in the middle still counts.
    static QStringList pages(const QString& text) {
        QStringList pages = text.split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }


    // Declared ahead of the connections and so destroyed after them: the databases are closed by
    // the time the folder and its files are removed.
    QTemporaryDir m_dir;
    db::ConnectionPtr m_internal;
    db::ConnectionPtr m_account;
};

// ---- templates ------------------------------------------------------------------------

TEST_F(ReportTest, ShippedCausaliTemplateListsTheReasonCodeFields) {
    const report::Template t = report::Template::load(causaliTemplate());
    EXPECT_EQ(t.name, "VOR_CAUSALI");
    // Fatal, because the next line indexes the first table.
    ASSERT_EQ(t.tables.size(), 1u);
    const report::Table& table = t.tables[0];
    EXPECT_EQ(table.name, "VOR_Causali");
    QStringList fields;
    // The comparison below covers order as well as content, so moving a column in the shipped
    // template fails here just as removing one does.
    for (const report::Column& c : table.columns) fields << c.field;
    EXPECT_EQ(fields, (QStringList{"Codice", "Descrizione", "TMB_Codice", "TMB_Segno", "TMB_Operazione"}));
    ASSERT_EQ(table.order.size(), 2u);
    EXPECT_EQ(table.order[0].field, "Descrizione");
    ASSERT_EQ(table.filters.size(), 1u);
    EXPECT_EQ(table.filters[0].kind, report::Filter::Kind::Bool);
    // The launcher builds "<name>.rpt"; the file is found whatever the case.
    const QString lower = kSourceDir + QStringLiteral("/reports/vor_causali.rpt");
    // The name comes back in capitals although the path asked for small letters, so it does not
    // simply repeat the spelling of the request.
    EXPECT_EQ(report::Template::load(lower).name, "VOR_CAUSALI");
}

TEST_F(ReportTest, ParsesEveryKindOfSection) {
    // Keys belong to the section opened last: "footer" inside [group] is the text closing a group,
    // while [footer] is the foot of the page. No database is needed, since parsing does not check
    // that tables or fields exist. Blocks have their own test further down.
    const report::Template t = report::Template::parse(QStringLiteral(
        "# comment\n"
        "[report]\n"
        "title: Movimenti dal {DataInizio}\n"
        "orientation: landscape\n"
        "margins: 10 11 12 13\n"
        "font: 8\n"
        "letterhead: no\n"
        "period: yes\n"
        "holder: yes\n"
        "line: Conto {DisponibileX05}\n"
        "line: Banca {DisponibileX06}\n"
        "[footer]\n"
        "right: {page}/{pages}\n"
        "[table]\n"
        "name: VOR_Movimenti\n"
        "order: MvB_DataValuta desc, MvB_ID\n"
        "filter: MvB_Segno = 'D'\n"
        "filter: MvB_ImportoVE >= -1.5\n"
        "codes: MvB_Codice\n"
        "dates: MvB_DataValuta\n"
        "[group]\n"
        "field: MvB_Segno\n"
        "header: Segno {value}\n"
        "footer: Totale {value} ({count})\n"
        "[column]\n"
        "field: MvB_DataValuta\n"
        "caption: Valuta\n"
        "width: 12ch\n"
        "mask: dd/mm/yyyy\n"
        "[column]\n"
        "field: MvB_ImportoVE\n"
        "caption: Importo: Euro\n"
        "width: 28.5mm\n"
        "align: right\n"
        "mask: #,##0.00;-#,##0.00\n"
        "total: sum\n"
        "[totals]\n"
        "caption: Totale ({count} movimenti)\n"),
        QStringLiteral("PROVA"));
    EXPECT_EQ(t.orientation, report::Orientation::Landscape);
    // The four margins are read with the left one first and the bottom one last; the template uses
    // four different numbers so that a mix-up shows.
    EXPECT_EQ(t.marginLeft, 10);
    EXPECT_EQ(t.marginBottom, 13);
    EXPECT_EQ(t.fontSize, 8);
    EXPECT_FALSE(t.letterhead);
    EXPECT_TRUE(t.period && t.holder);
    // "line" may be given several times and the lines add up, whereas a second "field" in one
    // column is an error, as the malformed cases show.
    EXPECT_EQ(t.lines.size(), 2);
    EXPECT_EQ(t.footerRight, "{page}/{pages}");
    EXPECT_EQ(t.footerLeft, "Stampato il {DataStampa}");  // default kept
    const report::Table& table = t.tables.at(0);
    ASSERT_EQ(table.order.size(), 2u);
    EXPECT_TRUE(table.order[0].descending);
    EXPECT_FALSE(table.order[1].descending);
    // Repeated filters are collected in order. The first loses its quotes and is kept as text, the
    // second is read as the number -1.5.
    ASSERT_EQ(table.filters.size(), 2u);
    EXPECT_EQ(table.filters[0].text, "D");
    EXPECT_EQ(table.filters[1].op, report::Filter::Op::Ge);
    EXPECT_EQ(table.filters[1].number, -1.5);
    EXPECT_EQ(table.codesField, "MvB_Codice");
    EXPECT_EQ(table.datesField, "MvB_DataValuta");
    ASSERT_EQ(table.groups.size(), 1u);
    EXPECT_EQ(table.groups[0].footer, "Totale {value} ({count})");
    ASSERT_EQ(table.columns.size(), 2u);
    // The unit is taken from the ending: "12ch" is counted in characters, while "28.5mm" is split
    // into the number 28.5 and its unit.
    EXPECT_EQ(table.columns[0].width.unit, report::Width::Unit::Chars);
    EXPECT_EQ(table.columns[1].width.value, 28.5);
    EXPECT_EQ(table.columns[1].caption, "Importo: Euro");  // a value may hold a colon
    // A mask reaches the column whole, including the semicolon between its positive and its
    // negative half.
    EXPECT_EQ(table.columns[1].mask, "#,##0.00;-#,##0.00");
    EXPECT_TRUE(table.columns[1].sum);
    EXPECT_TRUE(table.totals);
}

TEST_F(ReportTest, MalformedTemplateNamesTheLine) {
    const QString head = QStringLiteral("[report]\ntitle: T\n[table]\nname: VOR_Causali\n[column]\nfield: Codice\n");
    struct Case {
        QString text;
        // Counted from 1, blank lines included.
        int line;
        const char* fragment;
    };
    // A bad key or value is reported at its own line. Something missing is reported where the
    // section that lacks it was opened: a group without a field at its [group] line, which is 7,
    // and a table without columns at its [table] line, which is 4 in the case with a blank line
    // before it.
    const Case cases[] = {
        {head + "width 20mm\n", 7, "chiave: valore"},
        {head + "colour: red\n", 7, "colour"},
        {head + "width: wide\n", 7, "wide"},
        {head + "align: justify\n", 7, "justify"},
        {head + "field: Descrizione\n", 7, "ripetuta"},
        {head + "total: avg\n", 7, "avg"},
        {head + "[columns]\n", 7, "columns"},
        {head + "[group]\nheader: {value}\n", 7, "field"},
        {head + "[group]\nfield: X\nheader: Segno {count}\n", 9, "count"},
        {head + "[totals]\ncaption: Totale {count\n", 8, "graffe"},
        {QStringLiteral("[report]\ntitle: T\n\n[column]\nfield: Codice\n"), 4, "[table]"},
        {QStringLiteral("title: T\n"), 1, "fuori"},
        {QStringLiteral("[report]\npage: Letter\n"), 2, "A4"},
        {QStringLiteral("[report]\nmargins: 10 10 10\n"), 2, "margins"},
        {QStringLiteral("[table]\nname: VOR_Causali; DROP TABLE x\n"), 2, "DROP"},
        {QStringLiteral("[table]\nname: T\nfilter: Attivo < yes\n"), 3, "yes"},
        {QStringLiteral("[table]\nname: T\nfilter: Attivo ~ 1\n"), 3, "Attivo ~ 1"},
        {QStringLiteral("[report]\ntitle: T\n\n[table]\nname: VOR_Causali\n"), 4, "colonne"},
        {QStringLiteral("[block]\nheading: A\n"), 1, "[table]"},
        {QStringLiteral("[table]\nname: T\n[block]\nheading: A\n"), 3, "colonne"},
        {head + "[block]\ncolour: red\n", 8, "colour"},
        {head + "[block]\nheading: Sezione {A\n", 8, "graffe"},
        {QStringLiteral("[table]\nname: T\nfilter: Descr like 5\n"), 3, "like"},
        {head + "value: 1 Oltre\n", 7, "1 Oltre"},
        {head + "value: uno = Oltre\n", 7, "uno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            // Has to throw. When it returns, the next line records the failure without ending the
            // loop, so the remaining cases are still tried.
            report::Template::parse(c.text, QStringLiteral("PROVA"));
            ADD_FAILURE() << "accepted";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), report::ErrTemplateInvalid);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("PROVA, riga %1: ").arg(c.line)))
                << e.description().toStdString();
            // The message has to show the offending word or the expected form, which is what lets
            // the writer of a template find the mistake.
            EXPECT_TRUE(e.description().contains(QLatin1String(c.fragment))) << e.description().toStdString();
        }
    }
}

// ---- failures come back as results ----------------------------------------------------

TEST_F(ReportTest, MissingTemplateTableFieldOrSourceIsAResultNotACrash) {
    addCausale("BON", "Bonifico", "A", true, "BO");
    // Valid in itself. Several cases keep this text and spoil something around it, such as the
    // database the table is read from or the account connection.
    const QString good = QStringLiteral("[table]\nname: VOR_Causali\n[column]\nfield: Codice\n");
    struct Case {
        const char* what;
        QString templateText;  // empty: no template file at all
        int source;            // tableSource[0]
        bool withAccount;
        long code;
        QString fragment;
    };
    // In the case with source 1, VOR_Causali exists in the internal database only, so the message
    // has to name the file that was searched. The bad template has its wrong key on its second
    // line, and the parser's exception arrives here as a code and a message, not as a throw.
    const Case cases[] = {
        {"no template", {}, 0, true, report::ErrTemplateMissing, "NONE.RPT"},
        {"bad template", QStringLiteral("[table]\nnome: X\n"), 0, true, report::ErrTemplateInvalid, "riga 2"},
        {"missing table", QStringLiteral("[table]\nname: VOR_Nessuna\n[column]\nfield: Codice\n"), 0, true,
         report::ErrData, "VOR_Nessuna"},
        {"missing field", QStringLiteral("[table]\nname: VOR_Causali\n[column]\nfield: Codicex\n"), 0, true,
         report::ErrData, "Codicex"},
        {"missing order field", QStringLiteral("[table]\nname: VOR_Causali\norder: Nulla\n[column]\nfield: Codice\n"),
         0, true, report::ErrData, "Nulla"},
        {"missing header column", QStringLiteral("[report]\nline: Conto {DisponibileX05}\n") + good, 0, true,
         report::ErrData, "DisponibileX05"},
        {"table in the account database", good, 1, true, report::ErrData, "VOR_CONTO.MDB"},
        {"no data file in the catalogue", good, -1, true, report::ErrData, "catalogo"},
        {"no account database open", good, 1, false, report::ErrData, "conto"},
        {"sum of a text field", QStringLiteral("[table]\nname: VOR_Causali\n[column]\nfield: Codice\ntotal: sum\n"), 0,
         true, report::ErrData, "Codice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NONE.RPT is never written, so loading it fails. The other cases overwrite the same T.RPT
        // one after the other.
        const QString file = c.templateText.isEmpty() ? path(QStringLiteral("NONE.RPT"))
                                                      : writeTemplate(QStringLiteral("T.RPT"), c.templateText);
        // Built again for each case, so a null account or a changed source does not carry over to
        // the next one.
        report::Sources s = internalSources();
        s.tableSource[0] = c.source;
        if (!c.withAccount) s.account = nullptr;
        const report::Result r = toPdf(file, s, QStringLiteral("out.pdf"));
        EXPECT_EQ(r.code, c.code) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.fragment)) << r.message.toStdString();
        // A failed run must leave no file behind. The cases share this name, so a PDF left by one
        // of them would also fail those that follow.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.pdf"))));
    }
}

TEST_F(ReportTest, HeaderRowMissingIsAResult) {
    // The table remains and only its row goes, which is a different situation from a missing
    // table. The run still has to answer with a data error naming the table.
    m_internal->exec(QStringLiteral("DELETE FROM VOR_HReports"));
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("out.pdf"));
    EXPECT_EQ(r.code, report::ErrData);
    EXPECT_TRUE(r.message.contains(QLatin1String("VOR_HReports"))) << r.message.toStdString();
}

// The header row comes from the table the caller names, and the messages name that table.
TEST_F(ReportTest, TheHeaderRowIsReadFromTheTableTheCallerNames) {
    // Copies the columns and the row. VOR_HReports stays in place with its own Studio00, so a run
    // that read the usual table would print the other letterhead and fail the check below.
    m_internal->exec(QStringLiteral("CREATE TABLE Intestazione AS SELECT * FROM VOR_HReports"));
    m_internal->exec(QStringLiteral("UPDATE Intestazione SET Studio00 = 'STUDIO DELLA TABELLA INDICATA'"));
    addCausale("VER", "Versamento contanti", "A", true, "VE");
    report::Sources s = internalSources();
    s.headerTable = QStringLiteral("Intestazione");
    report::Result r = toPdf(causaliTemplate(), s, QStringLiteral("named.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(pdfText(path(QStringLiteral("named.pdf"))).contains(QLatin1String("STUDIO DELLA TABELLA INDICATA")));
    // The header table has no Nulla column. The message must name both the column and the table
    // given by the caller, so that the user knows where to look.
    const QString missing = writeTemplate(QStringLiteral("T.RPT"), QStringLiteral("[report]\nline: {Nulla}\n[table]\n"
                                                                                  "name: VOR_Causali\n[column]\nfield: Codice\n"));
    r = toPdf(missing, s, QStringLiteral("missing.pdf"));
    EXPECT_EQ(r.code, report::ErrData);
    EXPECT_TRUE(r.message.contains(QLatin1String("Nulla")) && r.message.contains(QLatin1String("Intestazione")))
        << r.message.toStdString();
}

// ---- rendering --------------------------------------------------------------------------

// A printout's layout never follows the fonts a machine happens to have: it is set in
// the font loaded from the program folder, which the PDF embeds.
TEST_F(ReportTest, PrintoutsAreSetInTheProgramFoldersFont) {
    EXPECT_EQ(report::fontFamily(), QStringLiteral("Arimo"));
    addCausale("VER", "Versamento contanti", "A", true, "VE");
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("font.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    QProcess fonts;
    // pdffonts has to be installed along with pdftotext. It prints one line for each font in the
    // PDF.
    fonts.start(QStringLiteral("pdffonts"), {path(QStringLiteral("font.pdf"))});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    // Drops the two heading lines of the listing, the titles and the dashes below them.
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n')).mid(2);
    QStringList embedded;
    // The font's name is the first word of its line. The blank line at the end of the output is
    // skipped, as it would add an empty name and fail the check.
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) embedded << l.section(QLatin1Char(' '), 0, 0);
    // Without this, an empty listing would pass, because the loop below would have nothing to
    // check.
    ASSERT_FALSE(embedded.isEmpty());
    // An embedded subset carries a prefix before its name, in the form ABCDEF+Arimo, so the family
    // is searched for within the name and not compared with all of it.
    for (const QString& name : embedded) EXPECT_TRUE(name.contains(QLatin1String("Arimo"))) << name.toStdString();
}

// The windows' "Tahoma" is the face shipped in the program folder, loaded before any
// window: a caption laid out at its designed twips is as wide as where it was designed,
// whatever the machine substitutes (DejaVu Sans, a fifth wider, cut the date labels).
TEST(WindowFont, TahomaIsTheShippedFaceWithTahomasWidths) {
    // Tahoma 8.25 at 96 dpi: 11 pixels, "Data Fine Calcolo" about 82 wide; its bold face
    // about 96.
    const struct {
        bool bold;
        // Limits in pixels with a little room for rounding and hinting. A substitute a fifth wider
        // would make the 82 pixels about 98, well above the 86 allowed for the regular face.
        int least, most;
    } faces[] = {{false, 78, 86}, {true, 90, 100}};
    for (const auto& face : faces) {
        QFont tahoma(QStringLiteral("Tahoma"));
        // A size in points becomes pixels through the screen's resolution: 8.25 * 96 / 72 = 11. At
        // another resolution the limits above would not apply.
        tahoma.setPointSizeF(8.25);
        tahoma.setBold(face.bold);
        // A QFont keeps the name it was asked for, so that name proves nothing. QFontInfo tells
        // which font was matched, and QRawFont reads the family from the face itself.
        EXPECT_EQ(QFontInfo(tahoma).family(), QStringLiteral("Tahoma")) << face.bold;
        EXPECT_EQ(QRawFont::fromFont(tahoma).familyName(), QStringLiteral("Tahoma")) << face.bold;
        const int width = QFontMetrics(tahoma).horizontalAdvance(QStringLiteral("Data Fine Calcolo"));
        EXPECT_GE(width, face.least) << face.bold;
        EXPECT_LE(width, face.most) << face.bold;
    }
}

// Without its files (a program folder copied without fonts/) the printouts use the
// system's sans font, and the log says so once, naming what is missing.
TEST_F(ReportTest, AMissingPrintFontFallsBackToTheSystemsSansWithOneWarning) {
    // Static because the message handler is a plain function pointer: a lambda that captured a
    // local list could not be converted to one. It is cleared because a static keeps its contents
    // when the test is repeated in the same process.
    static QStringList warnings;
    warnings.clear();
    // Takes the place of the handler for the whole process. While it is installed, messages other
    // than warnings are dropped.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtWarningMsg) warnings << m;
    });
    // Nothing in the temporary folder is called "fonts", which stands for a program folder copied
    // without its fonts.
    const QString family = report::loadFontFamily(path(QStringLiteral("fonts")));
    // Put back before the assertions, because a fatal one leaves the test at once and would leave
    // this handler in place for the tests that follow.
    qInstallMessageHandler(previous);
    EXPECT_EQ(family, QStringLiteral("Sans Serif"));
    // Exactly one, however many font files are missing. The check is fatal because the next line
    // reads the first entry.
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.first().contains(path(QStringLiteral("fonts/Arimo-Regular.ttf")))) << warnings.first().toStdString();
}

TEST_F(ReportTest, CausaliPdfListsActiveCodesInDescriptionOrder) {
    // The rows go in out of order on purpose: by description the printed order must be ADD, COM,
    // PRE, VER. OLD is inactive and must not appear.
    addCausale("VER", "Versamento contanti", "A", true, "VE");
    addCausale("PRE", "Prelievo Bancomat", "D", false, "PB");
    addCausale("COM", "Commissioni e spese", "D", false, "CS");
    addCausale("OLD", "Giroconto chiuso", "=", true, "GC", false);
    addCausale("ADD", "Addebito perché dovuto, con una descrizione molto lunga che non entra nella colonna", "=",
               true, "AD");
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("causali.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.pages, 1);
    const QString text = pdfText(path(QStringLiteral("causali.pdf")));
    EXPECT_EQ(pages(text).size(), 1);

    EXPECT_FALSE(lineWith(text, {"Studio Bianchi & Associati"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"Via Roma 1"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"Elenco Causali dei Movimenti"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"Codice", "Descrizione", "Breve", "Segno", "Data Valuta"}).isEmpty());
    // The value date flag is stored as a boolean and printed as "Sì" or "No".
    EXPECT_FALSE(lineWith(text, {"VER", "Versamento contanti", "VE", "A", "Sì"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"PRE", "Prelievo Bancomat", "PB", "D", "No"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"ADD", "Addebito perché dovuto", "AD"}).isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("Giroconto chiuso")));  // inactive
    EXPECT_FALSE(text.contains(QLatin1String("nella colonna")));     // cut to its column
    // A text that is not found gives -1. Addebito, which stands only on the left, was found above;
    // each of the others is also on the right of a comparison, where -1 would fail.
    EXPECT_LT(text.indexOf(QLatin1String("Addebito")), text.indexOf(QLatin1String("Commissioni")));
    EXPECT_LT(text.indexOf(QLatin1String("Commissioni")), text.indexOf(QLatin1String("Prelievo")));
    EXPECT_LT(text.indexOf(QLatin1String("Prelievo")), text.indexOf(QLatin1String("Versamento")));
    // Five codes were added and the inactive one is not counted, so the count follows the filter
    // and not the table.
    EXPECT_FALSE(lineWith(text, {"Causali elencate: 4"}).isEmpty());
    // The date is the header row's DataStampa and not the day of the run. The middle part is the
    // template's name.
    EXPECT_FALSE(lineWith(text, {"Stampato il 15/03/2024", "VOR_CAUSALI", "Pagina 1 di 1"}).isEmpty());
}

TEST_F(ReportTest, LongLetterheadLinesPrintWhole) {
    // 64 characters, as many as Studio00 is declared to hold, so this is the longest name the
    // letterhead must be able to print.
    const QString name = QStringLiteral("STUDIO ASSOCIATO DOTT. COMMERCIALISTI BIANCHI ROSSI VERDI E NERI");
    // The cut applies to the second part only: 6 characters of postcode and blank plus 64 of town
    // make 70. The two assertions below hold these lengths, so that editing a text cannot quietly
    // weaken the test.
    const QString town = QStringLiteral("00100 ") + QStringLiteral("SAN GIOVANNI IN PERSICETO DI SOPRA CON FRAZIONI E LOCALITÀ UNITE").left(64);
    ASSERT_EQ(name.size(), 64);
    ASSERT_EQ(town.size(), 70);
    setHeader(QStringLiteral("Studio00"), name);
    // Six characters more than the TEXT(64) of the column's declaration; the test needs them to
    // come back whole from the database.
    setHeader(QStringLiteral("Studio02"), town);
    addCausale("VER", "Versamento contanti", "A", true, "VE");
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("long.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("long.pdf")));
    // The whole name must be found in one piece. Had it been wrapped onto a second line or cut at
    // a margin, the search would miss it.
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(text.contains(town)) << text.toStdString();
}

TEST_F(ReportTest, ManyRowsRunOverNumberedPagesWithHeadingsOnEach) {
    {
        // A single transaction spares a commit for each of the 400 inserts. The inner scope ends
        // it before the report is run.
        db::Transaction t(*m_internal);
        // Padding to four digits makes the order of the descriptions the order of the numbers;
        // unpadded, number 10 would sort before number 2.
        for (int i = 0; i < 400; ++i)
            addCausale(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
                       QStringLiteral("Causale numero %1").arg(i, 4, 10, QLatin1Char('0')), "A", true, "X");
        t.commit();
    }
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("many.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QStringList pageTexts = pages(pdfText(path(QStringLiteral("many.pdf"))));
    // The engine's page count has to agree with the pages found in the PDF. It is fatal because
    // the loop below takes one text for each page.
    ASSERT_EQ(pageTexts.size(), r.pages);
    // 400 rows at about 55 lines give 7.3, so some 8 pages once headings and footers take their
    // share. The limits leave room for small changes in the layout.
    EXPECT_GE(r.pages, 5);  // about 55 lines to an A4 page
    EXPECT_LE(r.pages, 10);
    for (int p = 0; p < pageTexts.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_FALSE(lineWith(pageTexts[p], {"Elenco Causali dei Movimenti"}).isEmpty());
        EXPECT_FALSE(lineWith(pageTexts[p], {"Codice", "Descrizione"}).isEmpty());
        EXPECT_FALSE(lineWith(pageTexts[p], {QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(r.pages)}).isEmpty());
    }
    // The pages are joined so that each code can be counted over the whole printout.
    const QString all = pageTexts.join(QString());
    for (int i = 0; i < 400; ++i) {
        // Ends with a blank so that the code is matched as a complete word. Exactly one hit means
        // that a page break neither lost the row nor printed it twice.
        const QString code = QStringLiteral("C%1 ").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(all.count(code), 1) << code.toStdString();
    }
    // The totals come once the rows are finished, so they are looked for on the last page.
    EXPECT_FALSE(lineWith(pageTexts.last(), {"Causali elencate: 400"}).isEmpty());
}

TEST_F(ReportTest, GroupsAndTotalsOverTheHeaderRowSelection) {
    m_account->execScript(QStringLiteral(
        "CREATE TABLE VOR_Prova (Conto TEXT(8) COLLATE NOCASE, Giorno DATE, Importo DOUBLE, Nota TEXT(20));"));
    struct Row {
        const char* account;
        vb::Date day;
        double amount;
    };
    // The offsets below are days after 10 January 2024. The one of 400 days lands on 13 February
    // 2025, beyond the end of the period.
    const vb::Date jan = vb::Date::fromYmd(2024, 1, 10);
    const Row rows[] = {
        {"A01", jan, 1000.25},     {"A01", jan + 5, 234.25},   {"A01", jan + 400, 99999},  // out of the period
        {"b02", jan + 1, -50.10},  {"B02", jan + 2, 0.10},     {"B02", jan + 3, 20},
        {"C03", jan + 4, 7},       // outside the code range
    };
    for (const Row& r : rows)
        m_account->exec(QStringLiteral("INSERT INTO VOR_Prova VALUES (?, ?, ?, 'n')"),
                        {QString::fromLatin1(r.account), r.day, r.amount});
    // The range has to be applied without regard to case. In a comparison by character code 'b02'
    // comes after 'B99' and would be left out; without case it falls between A01 and B99, and only
    // C03 is outside.
    setHeader(QStringLiteral("CodiceInizio"), QStringLiteral("A01"));
    setHeader(QStringLiteral("CodiceFine"), QStringLiteral("B99"));
    setHeader(QStringLiteral("DataInizio"), vb::Date::fromYmd(2024, 1, 1));
    setHeader(QStringLiteral("DataFine"), vb::Date::fromYmd(2024, 12, 31));
    // The order names the day alone, yet the rows must first come together by account. The group's
    // field therefore has to lead the sort, with the day deciding within each account.
    const QString file = writeTemplate(QStringLiteral("PROVA.RPT"), QStringLiteral(
        "[report]\ntitle: Saldi per conto\nperiod: yes\nholder: yes\n"
        "[table]\nname: VOR_Prova\norder: Giorno\ncodes: Conto\ndates: Giorno\n"
        "[group]\nfield: Conto\nheader: Conto {value}\nfooter: Totale conto {value} ({count} righe)\n"
        "[column]\nfield: Giorno\ncaption: Data\nwidth: 25mm\n"
        "[column]\nfield: Nota\ncaption: Nota\nwidth: *\n"
        "[column]\nfield: Importo\ncaption: Importo\nwidth: 30mm\nalign: right\nmask: #,##0.00\ntotal: sum\n"
        "[totals]\ncaption: Totale generale ({count} righe)\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    const report::Result r = toPdf(file, s, QStringLiteral("groups.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("groups.pdf")));
    EXPECT_FALSE(lineWith(text, {"Periodo dal 01/01/2024 al 31/12/2024"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"Intestatario: Rossi Mario"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"Conto A01"}).isEmpty());
    // Giorno has no mask and still prints as day, month and year. The amount follows the mask,
    // whose separators come out in the Italian manner.
    EXPECT_FALSE(lineWith(text, {"10/01/2024", "1.000,25"}).isEmpty());
    // 1000.25 + 234.25 = 1234.50 over two rows. The third row of A01 lies outside the period and
    // enters neither the count nor the sum.
    EXPECT_FALSE(lineWith(text, {"Totale conto A01 (2 righe)", "1.234,50"}).isEmpty()) << text.toStdString();
    // Codes that differ only in case are one group.
    EXPECT_FALSE(lineWith(text, {"Totale conto b02 (3 righe)", "-30,00"}).isEmpty()) << text.toStdString();
    // 1234.50 - 30.00 = 1204.50 over the 2 + 3 rows printed.
    EXPECT_FALSE(lineWith(text, {"Totale generale (5 righe)", "1.204,50"}).isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("99.999")));
    EXPECT_FALSE(text.contains(QLatin1String("C03")));
    // The search is case sensitive: "Conto b02" with a capital is the group's heading and not its
    // total line. The first group must be closed before the second one opens.
    EXPECT_LT(text.indexOf(QLatin1String("Totale conto A01")), text.indexOf(QLatin1String("Conto b02")));
}

TEST_F(ReportTest, CurrencyColumnsPrintInTheHeaderRowsCurrencyOnly) {
    m_account->execScript(QStringLiteral("CREATE TABLE VOR_Limiti (Codice TEXT(8), VE DOUBLE, VL DOUBLE);"
                                         "INSERT INTO VOR_Limiti VALUES ('X1', 5164.57, 10000000);"));
    // The two currencies are written with different capitals, and both have to be accepted.
    const QString file = writeTemplate(QStringLiteral("LIMITI.RPT"), QStringLiteral(
        "[report]\ntitle: Limiti\n[table]\nname: VOR_Limiti\n"
        "[column]\nfield: Codice\ncaption: Codice\nwidth: 20mm\n"
        "[column]\nfield: VE\ncaption: Limite Euro\nwidth: 30mm\nmask: #,##0.00\ncurrency: euro\n"
        "[column]\nfield: VL\ncaption: Limite Lire\nwidth: 30mm\nmask: #,##0\ncurrency: Lire\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    for (const bool lire : {true, false}) {
        // Divisa true means that the print is in lire, false that it is in euro.
        setHeader(QStringLiteral("Divisa"), lire);
        const QString pdf = lire ? QStringLiteral("lire.pdf") : QStringLiteral("euro.pdf");
        const report::Result r = toPdf(file, s, pdf);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const QString text = pdfText(path(pdf));
        // Each comparison checks both directions: in one pass the text has to be there, in the
        // other it has to be absent. The caption goes with the figures, so the whole column is
        // left out.
        EXPECT_EQ(text.contains(QLatin1String("Limite Lire")), lire) << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1String("10.000.000")), lire);
        EXPECT_EQ(text.contains(QLatin1String("Limite Euro")), !lire);
        EXPECT_EQ(text.contains(QLatin1String("5.164,57")), !lire);
    }
    // An unknown currency is already refused when the template is parsed, before any table is
    // read.
    EXPECT_THROW(report::Template::parse(QStringLiteral("[table]\nname: T\n[column]\nfield: A\ncurrency: dollari\n"),
                                         QStringLiteral("X")),
                 vb::Error);
}

// A total dated 01/01/9999 closes the table as one dated 31/12/9999 does: printed last,
// its dates blank, "Totale" in front, out of the running sums.
TEST_F(ReportTest, LineDatedFirstJanuary9999IsTheClosingLine) {
    m_account->execScript(QStringLiteral(
        "CREATE TABLE VOR_Cap (Dal DATE, Al DATE, Interessi DOUBLE, Id INTEGER);"
        "INSERT INTO VOR_Cap VALUES ('9999-01-01', '9999-01-01', 30.5, 3);"
        "INSERT INTO VOR_Cap VALUES ('2004-03-31', NULL, 10.25, 1);"
        "INSERT INTO VOR_Cap VALUES ('2004-06-30', '2004-06-30', 20.25, 2);"));
    // "closing" names the date column that marks the final line. Progressivo has no plain sum,
    // only a running one, so a closing line that was added in would show at once.
    const QString file = writeTemplate(QStringLiteral("CAP.RPT"), QStringLiteral(
        "[report]\ntitle: Cap\n[table]\nname: VOR_Cap\norder: Id\nclosing: Dal\n"
        "[column]\nfield: Dal\ncaption: Dal\nwidth: 25mm\nmask: dd/mm/yyyy\n"
        "[column]\nfield: Al\ncaption: Al\nwidth: 25mm\nmask: dd/mm/yyyy\n"
        "[column]\nfield: Interessi\ncaption: Progressivo\nwidth: 30mm\nalign: right\nmask: #,##0.00\nrunning: sum\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    const report::Result r = toPdf(file, s, QStringLiteral("cap.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("cap.pdf")));
    // 10.25 + 20.25 = 30.50 is the running value on the last dated row.
    EXPECT_TRUE(fixture::lineWith(text, {QStringLiteral("30/06/2004"), QStringLiteral("30,50")}).size() > 0) << text.toStdString();
    // The closing row prints its own 30.50. Taken into the running sum it would read 61,00. The
    // word "Totale" takes the place of the first date and the second date stays blank.
    EXPECT_EQ(fixture::lineWith(text, {QStringLiteral("Totale")}).simplified(), "Totale 30,50");
    EXPECT_FALSE(text.contains(QLatin1String("9999")));
    EXPECT_LT(text.indexOf(QLatin1String("30/06/2004")), text.indexOf(QLatin1String("Totale")));
}

// A staircase: the line dated 31/12/9999 closes the table as a total line (not a date,
// not part of the running sums), a running column sums down the rows, a -1 day count
// prints blank, and an amount's mask follows the header row's currency.
TEST_F(ReportTest, ClosingLineRunningSumsBlankValuesAndLireMasks) {
    m_account->execScript(QStringLiteral(
        "CREATE TABLE VOR_Scala (Data DATE, Giorni INTEGER, Numeri DOUBLE, Id INTEGER);"
        "INSERT INTO VOR_Scala VALUES ('9999-12-31', 0, 1234.5, 4);"
        "INSERT INTO VOR_Scala VALUES ('2010-03-01', -1, 1000.25, 1);"
        "INSERT INTO VOR_Scala VALUES ('2010-03-05', 26, 234.25, 2);"));
    // Numeri is printed twice from the same field, once as it is and once as a running sum. Only
    // the first has a mask for lire, which the second run relies on.
    const QString file = writeTemplate(QStringLiteral("SCALA.RPT"), QStringLiteral(
        "[report]\ntitle: Scala\n[table]\nname: VOR_Scala\norder: Id\nclosing: Data\n"
        "[column]\nfield: Data\ncaption: Data\nwidth: 25mm\nmask: dd/mm/yyyy\n"
        "[column]\nfield: Giorni\ncaption: Giorni\nwidth: 15mm\nalign: right\nblank: -1\n"
        "[column]\nfield: Numeri\ncaption: Numeri\nwidth: 30mm\nalign: right\nmask: #,##0.00\nmasklire: #,##0\n"
        "[column]\nfield: Numeri\ncaption: Progressivo\nwidth: 30mm\nalign: right\nmask: #,##0.00\nrunning: sum\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    setHeader(QStringLiteral("Divisa"), false);
    report::Result r = toPdf(file, s, QStringLiteral("euro.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("euro.pdf")));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Gives the first line beginning with the text, its runs of blanks reduced to one so that the
    // cells can be compared as words. A line that is not found gives an empty string, which fails
    // the comparison.
    auto lineOf = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.trimmed().startsWith(start)) return l.simplified();
        return QString();
    };
    // Only three values: the day count of -1 leaves its cell empty. The running sum starts at
    // 1000.25.
    EXPECT_EQ(lineOf(QStringLiteral("01/03/2010")), "01/03/2010 1.000,25 1.000,25") << text.toStdString();
    EXPECT_EQ(lineOf(QStringLiteral("05/03/2010")), "05/03/2010 26 234,25 1.234,50");
    // A day count of 0 does print, since only -1 is declared blank. The running column shows the
    // row's own 1234.50; adding the row in would give 2469,00.
    EXPECT_EQ(lineOf(QStringLiteral("Totale")), "Totale 0 1.234,50 1.234,50");
    EXPECT_FALSE(text.contains(QLatin1String("9999")));
    EXPECT_LT(text.indexOf(QLatin1String("05/03/2010")), text.indexOf(QLatin1String("Totale")));

    setHeader(QStringLiteral("Divisa"), true);
    r = toPdf(file, s, QStringLiteral("lire.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // In lire the amount 234.25 takes the other mask and prints as 234. The running column has no
    // mask for lire and keeps its two decimals.
    EXPECT_TRUE(pdfText(path(QStringLiteral("lire.pdf"))).simplified().contains(QLatin1String("05/03/2010 26 234 1.234,50")));

    for (const char* bad : {"running: media", "blank: niente"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(report::Template::parse(QStringLiteral("[table]\nname: T\n[column]\nfield: A\n") +
                                                 QString::fromLatin1(bad) + QLatin1Char('\n'),
                                             QStringLiteral("X")),
                     vb::Error);
    }
}

// A row's numbered groups printed as sub-lines under it, an empty group left out.
TEST_F(ReportTest, NumberedGroupsPrintAsSubLinesUnderTheirRow) {
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Righe (Id INTEGER, Data DATE, Importo DOUBLE, Giorni0 INTEGER, Dal0 DATE, Mora0 DOUBLE,"
        " Giorni1 INTEGER, Dal1 DATE, Mora1 DOUBLE, Giorni2 INTEGER, Dal2 DATE, Mora2 DOUBLE);"
        "INSERT INTO Righe VALUES (1, '2005-03-30', 8.87, 0, NULL, 0, 15, '2005-02-28', 4.03, 15, '2005-03-15', 4.84);"
        "INSERT INTO Righe VALUES (2, '2005-03-31', 1000, 0, NULL, 0, 0, NULL, 0, NULL, NULL, NULL);"));
    // "sub: 0 2 Giorni#" tries the groups 0, 1 and 2, putting each number in place of the #; the
    // named field decides whether the group is printed. A column's own "sub" tells which field of
    // the group goes below it, and "submask" how it is written, with quoted parts taken as they
    // stand.
    const QString file = writeTemplate(QStringLiteral("SUB.RPT"), QStringLiteral(
        "[report]\ntitle: Sub\n[table]\nname: Righe\norder: Id\nsub: 0 2 Giorni#\n"
        "[column]\nfield: Data\ncaption: Data\nwidth: 30mm\nmask: dd/mm/yyyy\nsub: Dal#\nsubmask: \"dal \"dd/mm/yyyy\n"
        "[column]\nfield: Id\ncaption: Riga\nwidth: 15mm\nalign: right\nsub: Giorni#\nsubmask: 0\" gg\"\n"
        "[column]\nfield: Importo\ncaption: Importo\nwidth: 30mm\nalign: right\nmask: #,##0.00\nmasklire: #,##0\nsub: Mora#\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    setHeader(QStringLiteral("Divisa"), false);
    report::Result r = toPdf(file, s, QStringLiteral("sub.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Keeps the rows and their sub-lines by the year or the day count they contain. The title, the
    // captions and the footer dated 2024 drop out.
    QStringList lines;
    for (const QString& l : pdfText(path(QStringLiteral("sub.pdf"))).split(QLatin1Char('\n')))
        if (l.contains(QLatin1String("2005")) || l.contains(QLatin1String(" gg")))
            lines << l.simplified();
    // The first row skips group 0, whose day count is 0, and prints groups 1 and 2. The second row
    // has counts of 0, 0 and Null, so both kinds of empty group are left out. Mora# has no mask of
    // its own and takes the column's.
    EXPECT_EQ(lines, (QStringList{"30/03/2005 1 8,87", "dal 28/02/2005 15 gg 4,03", "dal 15/03/2005 15 gg 4,84",
                                  "31/03/2005 2 1.000,00"}));

    // Refused in turn: a field without the # to replace, a range running backwards, and a group
    // line without its range.
    for (const char* bad : {"sub: 0 9 Giorni", "sub: 3 1 Giorni#", "sub: Giorni#"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(report::Template::parse(QStringLiteral("[table]\nname: T\n") + QString::fromLatin1(bad) +
                                                 QStringLiteral("\n[column]\nfield: A\n"),
                                             QStringLiteral("X")),
                     vb::Error);
    }
}

// Lookups into the other database, conditional and signed columns, the selection by a
// header value and a match that filters and orders, all in one listing of movements.
TEST_F(ReportTest, TablesReadByLookupsMatchesAndSelections) {
    // The types live in the internal database and the movements in the account database, so a
    // lookup has to read across two files and cannot be a plain join.
    m_internal->execScript(QStringLiteral(
        "ALTER TABLE VOR_HReports ADD COLUMN DisponibileA01;"
        "CREATE TABLE Tipi (TIM_ID INTEGER, Codice TEXT(12), Descrizione TEXT(64));"
        "INSERT INTO Tipi VALUES (1, 'MGE', 'Generico'), (2, 'COB', 'Bonifici'), (3, 'SPE', 'Spese');"));
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Mov (Id INTEGER PRIMARY KEY, Tipo INTEGER, Segno TEXT(1), Importo DOUBLE, Causale TEXT(20));"
        "INSERT INTO Mov VALUES (1, 1, 'D', 100, 'Prelievo'), (2, 2, 'A', 40, 'Stipendio'), (3, 1, 'A', 10.5, NULL),"
        " (4, 3, 'D', 7, 'Bollo'), (5, 0, 'D', 1, 'Prelievo'), (6, 2, 'd', 2, 'Stipendio');"
        "CREATE TABLE Scelte (Nome TEXT(20), Si INTEGER);"
        "INSERT INTO Scelte VALUES ('Prelievo', 1), ('Stipendio', 1), ('Bollo', 0), (NULL, 1);"
        "CREATE TABLE Ordine (Chiave INTEGER, Pos INTEGER);"
        "INSERT INTO Ordine VALUES (1, 30), (2, 10), (3, 20), (4, 5), (5, 40), (6, 50);"));
    // Type 3 left out by the selection; type 0 reads position 1.
    setHeader(QStringLiteral("DisponibileA01"), QStringLiteral("001000000000000000000000000000"));
    // Lookups and matches name a table by its position in the template, counted from 0: the header
    // is 0, Mov 1, Tipi 2, Scelte 3, Ordine 4. Inserting a [table] section shifts these numbers
    // and the sources below with them. Tables with "print: no" are only read. Saldo is kept out of
    // the rows by "detail: no" and appears in the totals, where credits count as negative.
    const QString body = QStringLiteral(
        "[report]\ntitle: Movimenti\n"
        "[table]\nname: VOR_HReports\nprint: no\n"
        "[table]\nname: Mov\nselection: Tipo DisponibileA01\nMATCH\n"
        "[group]\nfield: Descrizione\nlookup: 2 TIM_ID = Tipo\nheader: Tipo {value}\nfooter: Totale {value} ({count})\n"
        "[column]\nfield: Id\ncaption: N\nwidth: 50mm\n"
        "[column]\nfield: Codice\ncaption: T.O.\nwidth: 15mm\nlookup: 2 TIM_ID = Tipo\n"
        "[column]\nfield: Importo\ncaption: Dare\nwidth: 25mm\nmask: #,##0.00\ntotal: sum\nwhen: Segno = 'D'\n"
        "[column]\nfield: Importo\ncaption: Avere\nwidth: 25mm\nmask: #,##0.00\ntotal: sum\nwhen: Segno <> 'D'\n"
        "[column]\nfield: Importo\ncaption: Saldo\nwidth: 25mm\nmask: #,##0.00\ntotal: sum\ndetail: no\nnegative: Segno <> 'D'\n"
        "[totals]\ncaption: Totale ({count})\n"
        "[table]\nname: Tipi\nprint: no\n"
        "[table]\nname: Scelte\nfilter: Si = 1\nprint: no\n"
        "[table]\nname: Ordine\nprint: no\n");
    // The replacement works on a copy, because QString::replace changes its object and the body is
    // needed again for the second template.
    const QString file = writeTemplate(QStringLiteral("MOV.RPT"), QString(body).replace(
        QStringLiteral("MATCH"), QStringLiteral("match: 3 Nome = Causale")));
    report::Sources s = internalSources();
    // In the order of the template's tables: header internal, Mov account, Tipi internal, Scelte
    // and Ordine account. The remaining entries have no table.
    s.tableSource = {0, 1, 0, 1, 1, -1, -1, -1, -1, -1};
    report::Result r = toPdf(file, s, QStringLiteral("mov.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    QString text = pdfText(path(QStringLiteral("mov.pdf")));
    // Type 1 (with type 0, whose code is not found): 1 debit 100, 3 credit 10.50 (Null
    // reason matches the Null choice), 5 debit 1; type 2: 2 and 6 ("d" is a debit too).
    EXPECT_FALSE(lineWith(text, {"Tipo Generico"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"1", "MGE", "100,00"}).isEmpty()) << text.toStdString();
    // 100 - 10.50 = 89.50 over two rows. The debit of 1 with type 0 is not in it: that row forms a
    // group of its own, without a name, and comes back in the grand total.
    EXPECT_FALSE(lineWith(text, {"Totale Generico (2)", "100,00", "10,50", "89,50"}).isEmpty()) << text.toStdString();
    // The debit is the row marked with a small d, so the condition ignores case: 2 - 40 = -38.
    EXPECT_FALSE(lineWith(text, {"Totale Bonifici (2)", "2,00", "40,00", "-38,00"}).isEmpty()) << text.toStdString();
    // Debits 100 + 1 + 2 = 103, credits 10.50 + 40 = 50.50, balance 52.50.
    EXPECT_FALSE(lineWith(text, {"Totale (5)", "103,00", "50,50", "52,50"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("SPE")));
    EXPECT_FALSE(text.contains(QLatin1String("Bollo")));

    // Ordered by the matched rows within the groups, whose keys lead: type 0 (5), type 1
    // (3 at 20, 1 at 30), type 2 (2 at 10, 6 at 50).
    const QString ordered = writeTemplate(QStringLiteral("ORD.RPT"), QString(body).replace(
        QStringLiteral("MATCH"), QStringLiteral("match: 4 Chiave = Id\nmatchorder: Pos")));
    s.tableSource[4] = 1;
    r = toPdf(ordered, s, QStringLiteral("ord.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    text = pdfText(path(QStringLiteral("ord.pdf")));
    // Takes the first cell of each movement line. The empty alternative is for type 0, which has
    // no code. With the multiline option ^ matches at the start of each line.
    const QRegularExpression firstCells(QStringLiteral("^\\s*(\\d)\\s+(MGE|COB|)\\s"), QRegularExpression::MultilineOption);
    QStringList ids;
    for (auto it = firstCells.globalMatch(text); it.hasNext();) ids << it.next().captured(1);
    // By position alone the result would be 2,3,1,5,6, and by the printed names Bonifici would
    // come before Generico. So the groups follow the type number and the position only decides
    // within a group.
    EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("5,3,1,2,6")) << text.toStdString();

    // A match into the other database is refused, not joined.
    s.tableSource[3] = 0;
    // The table is created in the internal database as well, so the refusal cannot come from a
    // missing table. The reason left is that the match would reach into a different file.
    m_internal->execScript(QStringLiteral("CREATE TABLE Scelte (Nome TEXT(20), Si INTEGER);"));
    r = toPdf(file, s, QStringLiteral("bad.pdf"));
    EXPECT_EQ(r.code, report::ErrData);
    EXPECT_TRUE(r.message.contains(QLatin1String("Scelte"))) << r.message.toStdString();

    for (const char* bad : {"[table]\nname: A\n[column]\nfield: X\nlookup: 1 K = X\n",      // no table 1
                            "[table]\nname: A\n[column]\nfield: X\nlookup: 0 K = X\n",      // itself
                            "[table]\nname: A\nmatch: 1 K\n[column]\nfield: X\n",           // no "= field"
                            "[table]\nname: A\nselection: X\n[column]\nfield: X\n"}) {      // no header column
        EXPECT_THROW(report::Template::parse(QString::fromLatin1(bad), QStringLiteral("X")), vb::Error) << bad;
    }
}

// One table printed as several lists: each block keeps the rows of its own filter, in
// the table's order, under its heading, with its own columns (or the table's), sums,
// closing line and masks; a row of no block is not printed.
TEST_F(ReportTest, BlocksPrintOneTableAsSeveralLists) {
    // S1, S2 and S3 mark the block a row belongs to; row 99 has none of them. The rows of the
    // first block are inserted in reverse, so the printed order must come from the template. No
    // row has S3, which leaves the third block empty.
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Sez (Id INTEGER, S1 INTEGER, S2 INTEGER, S3 INTEGER, Descr TEXT(64), Tasso DOUBLE,"
        " Importo DOUBLE, Data DATE);"
        "INSERT INTO Sez VALUES (3, 1, 0, 0, 'TOTALI', 0, 30.5, '9999-12-31');"
        "INSERT INTO Sez VALUES (2, 1, 0, 0, 'Secondo', 4.125, 20.5, '2010-07-01');"
        "INSERT INTO Sez VALUES (1, 1, 0, 0, 'Primo', 5.25, 10, '2010-01-01');"
        "INSERT INTO Sez VALUES (99, 0, 0, 0, 'Orfano', 1, 1, '2010-01-01');"));
    {
        // Ninety rows are more than a page holds, which forces the second block to continue on
        // another page.
        db::Transaction t(*m_account);
        for (int i = 1; i <= 90; ++i)
            m_account->exec(QStringLiteral("INSERT INTO Sez VALUES (?, 0, 1, 0, ?, 0, ?, '2011-01-01')"),
                            {100 + i, QStringLiteral("Debito %1").arg(i, 2, 10, QLatin1Char('0')), double(i)});
        t.commit();
    }
    // Only the first block brings columns of its own; the other two fall back on those of the
    // table. A heading may contain header values, as the first one does.
    const QString file = writeTemplate(QStringLiteral("SEZ.RPT"), QStringLiteral(
        "[report]\ntitle: Sezioni\n"
        "[table]\nname: Sez\norder: Id\nclosing: Data\n"
        "[column]\nfield: Descr\ncaption: Voce\nwidth: 60mm\n"
        "[column]\nfield: Importo\ncaption: Importo\nwidth: 30mm\nalign: right\nmask: #,##0.00\n"
        "[block]\nheading: Interessi Creditori di {RagioneSocialeAzi}\nfilter: S1 = 1\n"
        "[column]\nfield: Descr\ncaption: Periodo\nwidth: 60mm\n"
        "[column]\nfield: Tasso\ncaption: Tasso\nwidth: 20mm\nalign: right\nmask: ##0.0000\n"
        "[column]\nfield: Importo\ncaption: Interessi\nwidth: 30mm\nalign: right\nmask: #,##0.00\n"
        "masklire: #,##0\ntotal: sum\n"
        "[totals]\ncaption: Periodi {count}\n"
        "[block]\nheading: Interessi Debitori\nfilter: S2 = 1\n"
        "[block]\nheading: Commissioni\nfilter: S3 = 1\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    report::Result r = toPdf(file, s, QStringLiteral("sez.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("sez.pdf")));
    const QStringList pageTexts = pages(text);
    ASSERT_GE(pageTexts.size(), 2);

    // Positions in the text stand for the order on paper. The three headings divide it into the
    // parts compared below.
    const qsizetype credit = text.indexOf(QLatin1String("Interessi Creditori di Rossi Mario"));
    const qsizetype debit = text.indexOf(QLatin1String("Interessi Debitori"));
    const qsizetype cms = text.indexOf(QLatin1String("Commissioni"));
    ASSERT_GE(credit, 0) << text.toStdString();
    EXPECT_LT(credit, text.indexOf(QLatin1String("Periodo")));
    EXPECT_LT(text.indexOf(QLatin1String("Periodo")), text.indexOf(QLatin1String("Primo")));
    EXPECT_LT(text.indexOf(QLatin1String("Primo")), text.indexOf(QLatin1String("Secondo")));
    // Each column applies its own mask, so the rate has four decimals beside an amount with two.
    EXPECT_FALSE(lineWith(text, {"Primo", "5,2500", "10,00"}).isEmpty());
    // The closing row ends its own block, before the block's sums and the next block.
    const QString closing = lineWith(text, {"TOTALI", "30,50"});
    EXPECT_FALSE(closing.isEmpty());
    // The closing row stands above the block's totals and is not counted in them: the count is 2
    // and the sum 10 + 20.50 = 30.50. With it the line would read 3 and 61,00.
    EXPECT_LT(text.indexOf(closing), text.indexOf(QLatin1String("Periodi 2")));
    EXPECT_FALSE(lineWith(text, {"Periodi 2", "30,50"}).isEmpty());
    EXPECT_LT(text.indexOf(QLatin1String("Periodi 2")), debit);
    // The second block takes the table's columns, and its heading goes on with it.
    EXPECT_FALSE(lineWith(text.mid(debit), {"Voce", "Importo"}).isEmpty());
    EXPECT_TRUE(lineWith(text.mid(debit), {"Tasso"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"Debito 01", "1,00"}).isEmpty());
    // On the next page the heading is repeated with "(segue)" and the captions follow it, so that
    // the page can be read by itself.
    EXPECT_FALSE(lineWith(pageTexts[1], {"Interessi Debitori (segue)"}).isEmpty()) << pageTexts[1].toStdString();
    EXPECT_FALSE(lineWith(pageTexts[1], {"Voce", "Importo"}).isEmpty());
    EXPECT_LT(text.indexOf(QLatin1String("Debito 90")), cms);
    // A block without rows keeps its heading and says that there is nothing to print.
    EXPECT_LT(cms, text.indexOf(QLatin1String("Nessun elemento da stampare")));
    EXPECT_FALSE(text.contains(QLatin1String("Orfano")));

    // Each block's own masks follow the currency of the print.
    setHeader(QStringLiteral("Divisa"), true);
    r = toPdf(file, s, QStringLiteral("sezl.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString lire = pdfText(path(QStringLiteral("sezl.pdf")));
    // The amount 20.50 loses its decimals in lire and is rounded up to 21. The rate has no mask
    // for lire and keeps its four decimals.
    EXPECT_FALSE(lineWith(lire, {"Secondo", "4,1250", "21"}).isEmpty()) << lire.toStdString();
    EXPECT_TRUE(lineWith(lire, {"Secondo", "20,50"}).isEmpty());
}

// Values the header row gives: a filter whose value is a header column, a block printed
// only while a header condition holds; a column the launch computes; the report code in
// the footer.
TEST_F(ReportTest, HeaderValuesChooseRowsAndBlocksAndTheLaunchComputesColumns) {
    m_internal->execScript(QStringLiteral("ALTER TABLE VOR_HReports ADD COLUMN DisponibileN01 INTEGER;"
                                          "ALTER TABLE VOR_HReports ADD COLUMN DisponibileN02 INTEGER;"));
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Tassi (TIR_IDTestata INTEGER, TIR_Data DATE, TIR_Tasso DOUBLE, Sez INTEGER);"
        "INSERT INTO Tassi VALUES (1, '2005-04-01', 10.5, 1), (1, '2005-01-01', 9, 1), (2, '2005-01-01', 7.25, 1),"
        " (1, '2005-01-01', 1.125, 2), (2, '2005-01-01', 2.5, 2);"));
    // The filter's value in braces is taken from the header row at each run, so the same file
    // gives other rows when the header changes. "compute" names a function that the caller
    // supplies and the further fields it needs beside the column's own.
    const QString file = writeTemplate(QStringLiteral("TASSI.RPT"), QStringLiteral(
        "[report]\ntitle: Tassi\n"
        "[footer]\ncenter: {CodiceReport}\n"
        "[table]\nname: Tassi\norder: TIR_Data\nfilter: TIR_IDTestata = {DisponibileN01}\n"
        "[column]\nfield: TIR_Data\ncaption: Data\nwidth: 30mm\n"
        "[column]\nfield: TIR_Tasso\ncaption: Tasso\nwidth: 25mm\nalign: right\nmask: ##0.000\n"
        "[column]\nfield: TIR_Tasso\ncaption: Soglia\nwidth: 25mm\nalign: right\nmask: ##0.000\n"
        "compute: Soglia TIR_Data\n"
        "[block]\nheading: Tassi del periodo\nfilter: Sez = 1\n"
        "[block]\nheading: Scomposizione\nfilter: Sez = 2\nwhen: DisponibileN02 = 1\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    // The rate plus a half before April 2005, plus a quarter from then on.
    s.functions.insert(QStringLiteral("Soglia"), [](const std::vector<vb::Variant>& v) {
        const double rate = v.at(0).toDouble();
        return vb::Variant(v.at(1).toDate() < vb::Date::fromYmd(2005, 4, 1) ? rate * 1.5 : rate * 1.25);
    });
    setHeader(QStringLiteral("CodiceReport"), QStringLiteral("VOR_ANALISITEG_006"));
    struct Case {
        int n01, n02;
        QStringList lines;  // the rows printed, in order
        bool decomposition;
    } cases[] = {
        {1, 0, {"01/01/2005 9,000 13,500", "01/04/2005 10,500 13,125"}, false},
        {2, 1, {"01/01/2005 7,250 10,875", "01/01/2005 2,500 3,750"}, true},
        {3, -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n01);
        setHeader(QStringLiteral("DisponibileN01"), c.n01);
        setHeader(QStringLiteral("DisponibileN02"), c.n02);
        const report::Result r = toPdf(file, s, QStringLiteral("tassi.pdf"));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const QString text = pdfText(path(QStringLiteral("tassi.pdf")));
        QStringList rows;
        // The year picks the rows out of the page, and the footer's date of 2024 stays out. Both
        // blocks feed the same list, in the order printed.
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("/2005"))) rows << line.simplified();
        EXPECT_EQ(rows, c.lines) << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1String("Scomposizione")), c.decomposition);
        // The first block has no condition, so its heading is printed even in the case without
        // rows.
        EXPECT_TRUE(text.contains(QLatin1String("Tassi del periodo")));
        EXPECT_FALSE(lineWith(text, {"VOR_ANALISITEG_006"}).isEmpty());
    }

    // What the run cannot find is a result naming it.
    struct Bad {
        const char* from;
        const char* to;
        const char* named;
    } bad[] = {
        {"{DisponibileN01}", "{DisponibileN09}", "DisponibileN09"},
        {"when: DisponibileN02", "when: DisponibileN08", "DisponibileN08"},
        {"compute: Soglia", "compute: Usura", "Usura"},
        {"Soglia TIR_Data", "Soglia TIR_Giorno", "TIR_Giorno"},
    };
    // The header still holds the values of the last case, which select no rows and close the
    // second block. The unknown function, field and header columns must be reported all the same.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.named);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(in.readAll()).replace(QLatin1String(b.from), QLatin1String(b.to));
        const report::Result r = toPdf(writeTemplate(QStringLiteral("TASSI2.RPT"), text), s, QStringLiteral("t2.pdf"));
        EXPECT_EQ(r.code, report::ErrData);
        EXPECT_TRUE(r.message.contains(QLatin1String(b.named))) << r.message.toStdString();
    }
    // A pattern has to be written out in the template; a header value after "like" is refused by
    // the parser.
    EXPECT_THROW(report::Template::parse(QStringLiteral("[table]\nname: T\nfilter: A like {B}\n[column]\nfield: A\n"),
                                         QStringLiteral("X")),
                 vb::Error);
}

// A rate table over a period: the row in force on its first day (of the filtered rows),
// then the rows dated within it.
TEST_F(ReportTest, SinceStartsWithTheRowInForceOnTheFirstDay) {
    m_internal->execScript(QStringLiteral("ALTER TABLE VOR_HReports ADD COLUMN DisponibileN01 INTEGER;"
                                          "UPDATE VOR_HReports SET DisponibileN01 = 1;"));
    // The rate of 99 belongs to another head and is dated after 1 July 2004. It would be taken as
    // the one in force if the starting row were chosen before the filter is applied.
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Tassi (TIR_IDTestata INTEGER, TIR_Data DATE, TIR_Tasso DOUBLE);"
        "INSERT INTO Tassi VALUES (1, '2004-01-01', 1), (1, '2004-07-01', 2), (2, '2004-12-01', 99),"
        " (1, '2005-03-01', 3), (1, '2005-06-01', 4);"));
    const QString file = writeTemplate(QStringLiteral("SINCE.RPT"), QStringLiteral(
        "[report]\ntitle: Tassi\n"
        "[table]\nname: Tassi\norder: TIR_Data\nfilter: TIR_IDTestata = {DisponibileN01}\nsince: TIR_Data\n"
        "[column]\nfield: TIR_Data\ncaption: Data\nwidth: 30mm\n"
        "[column]\nfield: TIR_Tasso\ncaption: Tasso\nwidth: 25mm\nalign: right\nmask: 0.000\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    // In the first case the latest row up to 1 January 2005 is the one of July 2004, followed by
    // the one of March. In the second a row falls on the first day itself and replaces the earlier
    // one. In the third no row precedes the start, and in the last there is no start, so each row
    // up to the end is printed.
    struct Case {
        const char* from;  // DataInizio; null: none
        const char* to;
        QStringList rows;
    } cases[] = {
        {"2005-01-01", "2005-04-30", {"01/07/2004 2,000", "01/03/2005 3,000"}},
        {"2005-03-01", "2005-12-31", {"01/03/2005 3,000", "01/06/2005 4,000"}},
        {"2000-01-01", "2004-06-30", {"01/01/2004 1,000"}},
        {nullptr, "2004-12-31", {"01/01/2004 1,000", "01/07/2004 2,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from ? c.from : "none");
        // fromIso gives an optional; it is dereferenced without a test because the texts are the
        // valid dates of the table above. The null case clears the DataInizio left by the case
        // before.
        setHeader(QStringLiteral("DataInizio"), c.from ? vb::Variant(*vb::Date::fromIso(QString::fromLatin1(c.from))) : vb::Variant::null());
        setHeader(QStringLiteral("DataFine"), vb::Variant(*vb::Date::fromIso(QString::fromLatin1(c.to))));
        const report::Result r = toPdf(file, s, QStringLiteral("since.pdf"));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        QStringList rows;
        for (const QString& line : pdfText(path(QStringLiteral("since.pdf"))).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("/200"))) rows << line.simplified();
        EXPECT_EQ(rows, c.rows);
    }
}

// Patterns: "*" and "?" only (SQL's own wildcards are plain letters), in a filter and in
// the conditions of two columns that share one field: rates beside amounts.
TEST_F(ReportTest, LikePatternsInFiltersAndColumnConditions) {
    // The descriptions with %, x and _ differ in one character only: a pattern that let SQL's
    // wildcards through would drop AxB as well.
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Voci (Id INTEGER, Descr TEXT(64), V DOUBLE);"
        "INSERT INTO Voci VALUES (1, 'TOTALE NUMERI', 1234), (2, 'TEG(1)=x', 12.16667), (3, 'teg totale', 1.5),"
        " (4, 'A%B', 7), (5, 'AxB', 5), (6, NULL, 9), (7, 'A_B', 8);"));
    // 'A%B' removes only the row spelled that way. 'A_?' removes A_B, where the question mark
    // stands for the B. The conditions of the two columns send each value to one side, so amounts
    // and rates of the same field stand in separate columns.
    const QString file = writeTemplate(QStringLiteral("VOCI.RPT"), QStringLiteral(
        "[report]\ntitle: Voci\n"
        "[table]\nname: Voci\norder: Id\nfilter: Descr not like 'A%B'\nfilter: Descr not like 'A_?'\n"
        "[column]\nfield: Descr\ncaption: Voce\nwidth: 50mm\n"
        "[column]\nfield: V\ncaption: Importo\nwidth: 30mm\nalign: right\nmask: #,##0.00\nwhen: Descr not like 'TEG*'\n"
        "[column]\nfield: V\ncaption: Tasso\nwidth: 30mm\nalign: right\nmask: ##0.0000\nwhen: Descr like 'teg?*'\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    const report::Result r = toPdf(file, s, QStringLiteral("voci.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("voci.pdf")));
    EXPECT_EQ(lineWith(text, {"TOTALE NUMERI"}).simplified(), "TOTALE NUMERI 1.234,00") << text.toStdString();
    // 12.16667 goes to the rate column and is rounded to four decimals.
    EXPECT_EQ(lineWith(text, {"TEG(1)=x"}).simplified(), "TEG(1)=x 12,1667");
    // The patterns ignore case: 'TEG*' keeps this row out of the amounts and 'teg?*' lets it into
    // the rates.
    EXPECT_EQ(lineWith(text, {"teg totale"}).simplified(), "teg totale 1,5000");
    // Kept with its blanks, because the offset taken from it below stands for the position on the
    // page. Only the comparison uses the simplified form.
    const QString axb = lineWith(text, {"AxB"});
    EXPECT_EQ(axb.simplified(), "AxB 5,00");
    // The amount column is left of the rate column.
    EXPECT_LT(axb.indexOf(QLatin1String("5,00")), lineWith(text, {"teg totale"}).indexOf(QLatin1String("1,5000")));
    // The two filtered descriptions, and the amount of the row whose description is Null.
    for (const char* gone : {"A%B", "A_B", "9,00"}) EXPECT_FALSE(text.contains(QLatin1String(gone))) << gone;
}

TEST_F(ReportTest, NullAndListedValuesPrintTheirTexts) {
    m_account->execScript(QStringLiteral(
        "CREATE TABLE Trim (Id INTEGER, T TEXT(10), S DOUBLE, V INTEGER);"
        "INSERT INTO Trim VALUES (1, '1/2011', NULL, 3), (2, '2/2011', 13.635, 0), (3, '3/2011', 15.588, 1),"
        " (4, '4/2011', 0, 7);"));
    // The column Alta has both a text for Null and a condition, so the test can show which of the
    // two is applied first.
    const QString file = writeTemplate(QStringLiteral("TRIM.RPT"), QStringLiteral(
        "[report]\ntitle: Trimestri\n"
        "[table]\nname: Trim\norder: Id\n"
        "[column]\nfield: T\ncaption: Trimestre\nwidth: 30mm\n"
        "[column]\nfield: S\ncaption: Soglia\nwidth: 30mm\nalign: right\nmask: ##0.000\nnull: mancante\n"
        "[column]\nfield: V\ncaption: Esito\nwidth: 40mm\n"
        "value: 0 = Entro Soglia\nvalue: 1 = Oltre Soglia\nvalue: 3 = Indeterminabile\n"
        "[column]\nfield: S\ncaption: Alta\nwidth: 30mm\nmask: ##0.000\nnull: mancante\nwhen: V = 1\n"));
    report::Sources s = internalSources();
    s.tableSource[0] = 1;
    const report::Result r = toPdf(file, s, QStringLiteral("trim.pdf"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const QString text = pdfText(path(QStringLiteral("trim.pdf")));
    // The last cell is empty and does not say "mancante": V is 3, so the condition fails before
    // the text for Null comes into play.
    EXPECT_EQ(lineWith(text, {"1/2011"}).simplified(), "1/2011 mancante Indeterminabile") << text.toStdString();
    EXPECT_EQ(lineWith(text, {"2/2011"}).simplified(), "2/2011 13,635 Entro Soglia");
    EXPECT_EQ(lineWith(text, {"3/2011"}).simplified(), "3/2011 15,588 Oltre Soglia 15,588");
    // 0 is a value, not a missing one; an unlisted value prints as it is.
    EXPECT_EQ(lineWith(text, {"4/2011"}).simplified(), "4/2011 0,000 7");
}

TEST_F(ReportTest, EmptyTableStillPrintsADatedPage) {
    // A blank print date in the header makes the report use the current day, which is fixed on the
    // next line so that the footer can be checked.
    setHeader(QStringLiteral("DataStampa"), QStringLiteral(" "));
    vb::setFixedToday(vb::Date::fromYmd(2024, 5, 2));
    const report::Result r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("empty.pdf"));
    // Released before the first assertion. A fatal failure would otherwise leave the fixed day in
    // force for later tests.
    vb::setFixedToday(std::nullopt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.pages, 1);
    const QString text = pdfText(path(QStringLiteral("empty.pdf")));
    EXPECT_TRUE(text.contains(QLatin1String("Nessun elemento da stampare")));
    EXPECT_FALSE(lineWith(text, {"Causali elencate: 0"}).isEmpty());
    EXPECT_FALSE(lineWith(text, {"Stampato il 02/05/2024"}).isEmpty()) << text.toStdString();
}

// ---- destinations -----------------------------------------------------------------------

TEST_F(ReportTest, FileDestinationWithoutANameAsksForOne) {
    addCausale("BON", "Bonifico", "A", true, "BO");
    prompt::ScriptedPrompt p;
    // Puts the scripted prompt in place of the real dialogs as long as this object lives, so no
    // window waits for a user.
    prompt::ScriptedPrompt::Installer use(p);
    // Given without an ending; the run adds ".pdf", as the returned path shows.
    p.queueFile(path(QStringLiteral("scelto")));
    // Output 2 is the file destination and carries no name yet, which is why the user is asked.
    report::Result r = report::run(causaliTemplate(), internalSources(), report::Destination::fromOutput(2));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.filePath, path(QStringLiteral("scelto.pdf")));
    EXPECT_TRUE(pdfText(r.filePath).contains(QLatin1String("Bonifico")));

    // The one queued answer is used up, and a prompt without an answer counts as cancelled.
    r = report::run(causaliTemplate(), internalSources(), report::Destination::fromOutput(2));  // cancelled
    EXPECT_EQ(r.code, report::ErrCancelled);
    // One dialog for each of the two runs.
    EXPECT_EQ(p.calls().size(), 2u);

    // Here the name is given but its folder does not exist. The run reports the path and does not
    // create the folder.
    r = toPdf(causaliTemplate(), internalSources(), QStringLiteral("nessuna/cartella/out.pdf"));
    EXPECT_EQ(r.code, report::ErrOutput);
    EXPECT_TRUE(r.message.contains(QLatin1String("nessuna/cartella"))) << r.message.toStdString();
}

// "Salva PDF" proposes its name in the folder last saved to, and writes over a file only
// when the user agrees; the file destination asks the same.
TEST_F(ReportTest, SavingAPdfProposesTheNameAndAsksBeforeReplacingAFile) {
    addCausale("BON", "Bonifico", "A", true, "BO");
    prompt::ScriptedPrompt p;
    prompt::ScriptedPrompt::Installer use(p);
    // Output 0 opens the preview window. The run returns at once and hands the window over in the
    // result, so the rest of the test can work with it.
    report::Destination d = report::Destination::fromOutput(0);
    d.pdfName = QStringLiteral("VOR_CAUSALI_ROSSI_2026-12-17.pdf");
    const report::Result r = report::run(causaliTemplate(), internalSources(), d);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    auto* preview = qobject_cast<report::ReportPreview*>(r.preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pdfName(), d.pdfName);

    QDir(m_dir.path()).mkdir(QStringLiteral("stampe"));
    const QString folder = path(QStringLiteral("stampe"));
    const QString file = folder + QStringLiteral("/uno.pdf");
    // A plain name again: the ending is added before the file is written, and the test reads it
    // back as uno.pdf.
    p.queueFile(folder + QStringLiteral("/uno"));
    ASSERT_TRUE(preview->savePdf());
    EXPECT_TRUE(pdfText(file).contains(QLatin1String("Bonifico")));
    EXPECT_TRUE(p.messages().empty());  // a new file: nothing asked

    // Tells whether the file still holds the marker alone. A PDF written over it would change the
    // contents, so this shows directly whether the file was touched.
    auto marked = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "segno";
    };
    {
        // The inner scope closes the file, so the marker is on disk before the preview looks at
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("segno");
    }
    struct Case {
        prompt::Answer answer;
        bool written;
    } cases[] = {{prompt::No, false}, {prompt::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Forgets the calls and messages of the step before, so the counts below belong to this
        // case alone.
        p.clear();
        p.queueFile(file);
        p.queueAnswer(c.answer);
        EXPECT_EQ(preview->savePdf(), c.written);
        // First the file dialog, then the question about replacing the file.
        ASSERT_EQ(p.calls().size(), 2u);
        EXPECT_EQ(p.calls()[0].kind, prompt::ScriptedPrompt::Kind::SaveFile);
        // The proposal joins the folder of the previous save with the report's own name. The name
        // "uno" that the user typed is not remembered.
        EXPECT_EQ(p.calls()[0].text, folder + QLatin1Char('/') + d.pdfName);  // the folder last used
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].icon, prompt::Icon::Question);
        EXPECT_EQ(p.messages()[0].buttons, prompt::Buttons::YesNo);
        EXPECT_EQ(p.messages()[0].defaultButton, 1);
        // The question shows the path with the separators of the platform.
        EXPECT_TRUE(p.messages()[0].text.contains(QDir::toNativeSeparators(file)));
        EXPECT_EQ(marked(), !c.written);
    }
    preview->close();

    // To a file: declined, nothing written.
    {
        // The Yes above replaced the marker, so it is written again before the file destination is
        // tried.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("segno");
    }
    p.clear();
    p.queueFile(file);
    p.queueAnswer(prompt::No);
    // A No to the question ends the run as cancelled, with the same code as a closed file dialog.
    EXPECT_EQ(report::run(causaliTemplate(), internalSources(), report::Destination::fromOutput(2)).code,
              report::ErrCancelled);
    EXPECT_TRUE(marked());
}

TEST_F(ReportTest, PrinterDestinationWithoutPrintersGivesTheNoPrinterNumber) {
    // With a printer installed the run would really print, so the test is left out on such a
    // machine.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    addCausale("BON", "Bonifico", "A", true, "BO");
    report::Destination d = report::Destination::fromOutput(1);
    d.copies = 2;
    const report::Result r = report::run(causaliTemplate(), internalSources(), d);
    EXPECT_EQ(r.code, report::ErrNoPrinter);
}

TEST_F(ReportTest, PreviewShowsPagesAndNavigates) {
    {
        // 150 rows are enough for a second page, which the navigation below needs.
        db::Transaction t(*m_internal);
        for (int i = 0; i < 150; ++i) addCausale(QStringLiteral("C%1").arg(i), QStringLiteral("Causale %1").arg(i), "A", true, "X");
        t.commit();
    }
    report::Destination d = report::Destination::fromOutput(0);
    d.windowTitle = QStringLiteral("Elenco Causali VOR_CAUSALI.rpt");
    const report::Result r = report::run(causaliTemplate(), internalSources(), d);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    auto* preview = qobject_cast<report::ReportPreview*>(r.preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), d.windowTitle);
    // The window shows the very pages the run counted.
    EXPECT_EQ(preview->document().pageCount(), r.pages);
    ASSERT_GE(r.pages, 2);
    // Far beyond the end. The page is held at the last one, and since pages are counted from 0
    // that is r.pages - 1.
    preview->setPage(99);
    EXPECT_EQ(preview->currentPage(), r.pages - 1);
    preview->setZoom(1.0);
    // The scale at zoom 1 depends on the screen, so it is measured first and the doubled zoom is
    // compared with it.
    const double full = preview->pixelsPerMm();
    preview->setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview->pixelsPerMm(), 2 * full);
    // Grabbing renders the widget, so the painting code runs even if the window is never really
    // shown.
    EXPECT_FALSE(preview->grab().isNull());
    preview->close();  // deletes itself
}

// The catalogue is read from the table the caller names.
TEST_F(ReportTest, CatalogueEntryGivesTheTableSources) {
    const QString catalogue = QStringLiteral("Catalogo");
    // Three rows share one code. The one that sorts first by description is switched off, and the
    // next was inserted after its rival, so neither the sort nor the insertion order alone gives
    // the right answer. One row has a Null copy count, another a Null in its last source.
    m_internal->execScript(QStringLiteral(
        "CREATE TABLE Catalogo (Codice TEXT(32), Descrizione TEXT(64), Attivo BOOLEAN, Rpt_Rapporto TEXT(32),"
        " Rpt_Copie INTEGER, Rpt_F0T INTEGER, Rpt_F1T INTEGER, Rpt_F2T INTEGER, Rpt_F3T INTEGER, Rpt_F4T INTEGER,"
        " Rpt_F5T INTEGER, Rpt_F6T INTEGER, Rpt_F7T INTEGER, Rpt_F8T INTEGER, Rpt_F9T INTEGER);"
        "INSERT INTO Catalogo VALUES ('VOR_MOV', 'B lista', -1, 'VOR_MOVB', 2, 0, 1, 0, 0, -1, -1, -1, -1, -1, NULL);"
        "INSERT INTO Catalogo VALUES ('VOR_MOV', 'A lista', -1, 'VOR_MOVA', NULL, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1);"
        "INSERT INTO Catalogo VALUES ('VOR_MOV', '0 spenta', 0, 'VOR_MOV0', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);"));
    auto e = report::findCatalogueEntry(*m_internal, catalogue, QStringLiteral("VOR_MOV"), {});
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->rapporto, "VOR_MOVA");  // first active row by description
    // A Null count stays unset and is not turned into 0 or 1, so the caller can tell that the
    // catalogue gives none.
    EXPECT_FALSE(e->copie.has_value());
    // A blank code does not count as one, and the entry is found by its Rpt_Rapporto instead.
    e = report::findCatalogueEntry(*m_internal, catalogue, QStringLiteral("  "), QStringLiteral("VOR_MOVB"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->copie, 2);
    // The ten columns are copied by position, and the Null in the last one becomes -1, the value
    // for a table without a data file.
    EXPECT_EQ(e->tableSource, (std::array<int, 10>{0, 1, 0, 0, -1, -1, -1, -1, -1, -1}));
    // The account connection may be null here; the entry's sources and the header table's name are
    // carried over all the same.
    const report::Sources s = report::sourcesFor(*e, m_internal.get(), nullptr, QStringLiteral("Intestazione"));
    EXPECT_EQ(s.tableSource[1], 1);
    EXPECT_EQ(s.headerTable, "Intestazione");
    EXPECT_FALSE(report::findCatalogueEntry(*m_internal, catalogue, QStringLiteral("VOR_NULLA"), {}).has_value());
    // An inactive entry is not found even when its name is given exactly.
    EXPECT_FALSE(report::findCatalogueEntry(*m_internal, catalogue, {}, QStringLiteral("VOR_MOV0")).has_value());
}

}  // namespace

// A document without pages shows a blank sheet, never a crash.
TEST(ReportPreviewOfNothing, AnEmptyDocumentPaintsABlankSheet) {
    // The document is empty, so there is no page whose size or contents the painting could rely
    // on. The window is a local object and is not closed here, because closing a preview makes it
    // delete itself.
    report::ReportPreview preview(std::make_shared<report::Document>(), QStringLiteral("Prova"));
    preview.show();
    // Forces a paint of the window; coming back with an image is the point of the test.
    const QImage shot = preview.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}
