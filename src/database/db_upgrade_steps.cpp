/*
 * Alters the tables of a database file from one version's layout to the next, as step functions
 * that DB_Ruriridomento picks by version key and runs in order inside one transaction. The steps
 * take no arguments: the connection, the new version and the flags they raise all live in the one
 * object behind upgradeState(), and catRuriridomento must be set before a step runs. They mostly
 * test what the file already holds and add what is lacking, taking names and types from the schema
 * tables, so a file holding part of a change can be run again. Each step answers true or false,
 * but the caller lets only the last one of the chain decide, and stamps the version afterwards
 * with Versione_Imposta.
 */
#include "database/db_upgrade_steps.h"

#include "platform/clock.h"
#include "platform/db_catalog.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/ddl.h"
#include "schema/keys.h"

#include <QByteArray>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace modVORDBUpdate {

namespace cat = db::catalog;

// One object for the whole process, built at the first call. DB_Ruriridomento overwrites it with a
// fresh one at its start, so no flag of an earlier run reaches the next; it also means that only
// one run can be under way at a time.
UpgradeState& upgradeState() {
    static UpgradeState s;
    return s;
}

namespace {

// The pointer is set only after the backup has been made and is cleared when the steps end, with
// or without an error. A step or test called outside that span raises here instead of following a
// null pointer.
db::Connection& conn() {
    db::Connection* c = upgradeState().catRuriridomento;
    if (!c)
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase in aggiornamento"));
    return *c;
}

// Only shows the error: whether the step goes on or answers false is left to the catch that calls
// it.
void stepBox(const vb::Error& e, const QString& tail) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    e.description() + QStringLiteral("\r\n") + tail);
}

QString tableBox(const char* table) { return QStringLiteral("Tabella: ") + QLatin1String(table); }

// A name the schema does not know raises, so it ends in the calling step's catch and no null is
// passed on to the code that builds the definition. The Latin-1 bytes are kept in a local because
// the string_view only points at them.
const schema::Column& column(const schema::Table& t, const QString& name) {
    const QByteArray latin = name.toLatin1();
    const schema::Column* c = t.find(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
    if (!c)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Colonna %1 sconosciuta in %2").arg(name, QLatin1String(t.name)));
    return *c;
}

// Keeps the schema's order, which the older layouts below rely on when they take the first columns
// by position.
QStringList definitions(std::span<const schema::Column> columns) {
    QStringList out;
    for (const schema::Column& c : columns) out << schema::columnDefinition(c);
    return out;
}

// Adds each listed column that the table lacks, as the current layout declares it;
// returns the ones added in this run.
QStringList addMissing(const schema::Table& t, const QStringList& names) {
    // A column already there is left out of the result, so on a second run over the same file the
    // list comes back empty and fillAdded touches nothing.
    QStringList added;
    for (const QString& name : names) {
        if (Colonna_Esiste(QLatin1String(t.name), name))
            continue;
        // The schema is looked up only for a column that is missing; an error here leaves the loop
        // at once, without the names added before it being returned.
        cat::addColumn(conn(), QLatin1String(t.name), schema::columnDefinition(column(t, name)));
        added << name;
    }
    return added;
}

// Only columns added in this run are filled: values already there stay.
void fillAdded(const schema::Table& t, const QStringList& added, const vb::Variant& value) {
    // Colonna_Imposta reports a vb::Error itself and does not pass it on, so one failed fill does
    // not keep the remaining columns from being tried; the failure is remembered in
    // bRiempimentoFallito.
    for (const QString& name : added) Colonna_Imposta(QLatin1String(t.name), name, value);
}

// Both ends are included and the number is padded with zeros to the width: "Studio", 0, 9, 2 gives
// Studio00 to Studio09, ten names, and 0 to 20 gives twenty-one.
QStringList numbered(const char* stem, int first, int last, int width) {
    QStringList out;
    for (int i = first; i <= last; ++i) out << QLatin1String(stem) + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list) out << QLatin1String(n);
    return out;
}

// Goes by the table's name alone: one that exists keeps its rows and also its layout, even if it
// lacks columns of the current one.
void createIfMissing(const schema::Table& t) {
    if (!Tabella_Esiste(QLatin1String(t.name)))
        schema::createTable(conn(), t);
}

// The rows go with the drop. A table whose rows must survive a change of layout goes through
// cat::rebuildTable instead, as in Conto_V11V11.
void recreate(const schema::Table& t) {
    if (Tabella_Esiste(QLatin1String(t.name)))
        cat::dropTable(conn(), QLatin1String(t.name));
    schema::createTable(conn(), t);
}

// VOR_Elaborazione before the 25 columns of version 1.2: the first 41 columns.
constexpr std::size_t kElaborazione11 = 41;
// ... and in its first layout: 15 columns and the id.
QStringList elaborazione10() {
    namespace E = schema::VOR_Elaborazione;
    // Sixteen columns in all: the first fifteen by position, then VOE_ID by name, since it is not
    // among them. Reordering the schema's columns would change this old layout too.
    QStringList out = definitions(std::span(E::columns).first(15));
    out << schema::columnDefinition(column(E::table, QLatin1String(E::VOE_ID)));
    return out;
}

void recreateElaborazione11() {
    namespace E = schema::VOR_Elaborazione;
    // Stops at column 41 on purpose: Conto_V11V12 takes the same schema list from index 41 onwards
    // and adds the rest, so both must use kElaborazione11.
    if (Tabella_Esiste(QLatin1String(E::name)))
        cat::dropTable(conn(), QLatin1String(E::name));
    cat::createTable(conn(), QLatin1String(E::name), definitions(std::span(E::columns).first(kElaborazione11)));
}

// Same columns with the same declared types, in any order.
bool sameLayout(const schema::Table& t) {
    const std::vector<cat::ColumnInfo> stored = cat::columns(conn(), QLatin1String(t.name));
    // The loop below looks only at the columns the file holds, so a column the file lacks would
    // pass unnoticed without this count.
    if (stored.size() != t.columns.size())
        return false;
    for (const cat::ColumnInfo& c : stored) {
        const QByteArray latin = c.name.toLatin1();
        const schema::Column* wanted = t.find(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
        if (!wanted)
            return false;
        // The schema's type is reduced to what can be compared: upper case, with everything from "
        // COLLATE" on cut away, so "TEXT COLLATE NOCASE" would be compared as "TEXT".
        QString type = schema::columnType(*wanted).toUpper();
        const qsizetype cut = type.indexOf(QLatin1String(" COLLATE"));
        if (cut >= 0) type.truncate(cut);
        // The stored type has to be the beginning of the wanted one, so words that follow the type
        // in the schema do not count as a difference. Every string begins with the empty one,
        // hence the second test: a column stored without a type matches only a column declared
        // without one.
        if (!type.startsWith(c.declaredType) || c.declaredType.isEmpty() != type.isEmpty())
            return false;
    }
    return true;
}

// The order matters, because the internal steps take their rows by position: 0 to 18 in
// Interno_V10V11, 19 and 20 in Interno_V10V11Bis, 21 to 24 in Interno_V11V11. A row inserted in
// the middle shifts the later ranges, so the numbers passed to writeReports must change with it.
// The last field has ten characters, one for each source column that Report_Imposta fills.
constexpr ReportRow kReports[] = {
    {"VOR_INTERESSI01", "VOR_INTERESSI01", "Tabulato Tabelle Interessi Standard", "000NNNNNNN"},
    {"VOR_INTERESSI02", "VOR_INTERESSI02", "Tabulato Tabelle Interessi", "011NNNNNNN"},
    {"VOR_RIEPILOGO", "VOR_RIEPILOGO01", "Tabulato Riepilogativo Estratto Conto", "01NNNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONE01", "Tabulato Scalare Sintetico per Data Valuta", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONE02", "Tabulato Scalare Analitico per Data Valuta", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONE03", "Riassunto Scalare per Data Valuta", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONE04", "Riassunto Scalare Progressivo per Data Valuta", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONEDC01", "Tabulato Scalare Sintetico per Data Contabile", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONEDC02", "Tabulato Scalare Analitico per Data Contabile", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONEDC03", "Riassunto Scalare per Data Contabile", "011NNNNNNN"},
    {"VOR_ELABORAZIONE", "VOR_ELABORAZIONEDC04", "Riassunto Scalare Progressivo per Data Contabile", "011NNNNNNN"},
    {"VOR_RIEPILOGO", "VOR_RIEPILOGO02", "Tabulato Riepilogativo Elaborazione Saldi", "01NNNNNNNN"},
    {"VOR_MOVIMENTI", "VOR_MOVIMENTI01", "Tabulato Movimenti Contabili", "0100NNNNNN"},
    {"VOR_MOVIMENTIDV", "VOR_MOVIMENTI02", "Tabulato Movimenti Contabili per Data Valuta", "0100NNNNNN"},
    {"VOR_MOVIMENTICBX", "VOR_MOVIMENTI03", "Tabulato Dettaglio Movimenti Complessi", "011NNNNNNN"},
    {"VOR_MOVIMENTICBXDV", "VOR_MOVIMENTI04", "Tabulato Dettaglio Movimenti Complessi", "011NNNNNNN"},
    {"VOR_MOVIMENTICAU", "VOR_MOVIMENTI05", "Tabulato Movimenti Contabili per Causale e Data Contabile", "01001NNNNN"},
    {"VOR_MOVIMENTICAUDV", "VOR_MOVIMENTI06", "Tabulato Movimenti Contabili per Causale e data Valuta", "01001NNNNN"},
    {"ZEL_Rate", "ZEL_PIANOAMMORTAMENTO01", "Tabulato Piano di Ammortamento Mutui", "01NNNNNNNN"},
    // second part of the 1.0 -> 1.1 upgrade
    {"VOR_MOVIMENTI", "VOR_MOVIMENTI07", "Tabulato Compatto Movimenti Contabili", "0100NNNNNN"},
    {"VOR_MOVIMENTI", "VOR_MOVIMENTI08", "Tabulato Compatto Movimenti Contabili", "0100NNNNNN"},
    // 1.1 -> 1.1
    {"VOR_MASSIMOSCOPERTO", "VOR_MASSIMOSCOPERTO", "Tabulato Scoperto Massimo per Trimestre", "01NNNNNNNN"},
    {"VOR_CMS", "VOR_CMS01", "Tabulato Commissioni Massimo Scoperto", "01NNNNNNNN"},
    {"VOR_FIDI", "VOR_FIDI", "Tabulato Fidi", "01NNNNNNNN"},
    {"VOR_MOVIMENTIDD", "VOR_MOVIMENTI09", "Tabulato Movimenti per Data Disponibilita", "01001NNNNN"},
};

void writeReports(std::size_t first, std::size_t count) {
    // first + count must stay within the 25 rows, as subspan does not check it. The number
    // Report_Imposta returns is not used: it has already shown its own box, and a report that
    // could not be written does not stop the step.
    for (const ReportRow& r : std::span(kReports).subspan(first, count))
        Report_Imposta(conn(), QLatin1String(r.group), QLatin1String(r.report), QString::fromUtf8(r.title),
                       QLatin1String(r.flags));
}

}  // namespace

// The span points at a constant array that lives as long as the program, so it may be kept by the
// caller.
std::span<const ReportRow> upgradeReports() { return kReports; }

// ---- tests and fills ------------------------------------------------------------------

bool Tabella_Esiste(const QString& tabella) { return cat::tableExists(conn(), tabella); }

bool Colonna_Esiste(const QString& tabella, const QString& colonna) {
    return cat::columnExists(conn(), tabella, colonna);
}

// "PrimaryKey" is not looked up as an index: it asks whether the table's key is the column that
// the schema marks as key. Any other name goes straight to the catalogue.
bool Indice_Esiste(const QString& tabella, const QString& indice) {
    if (indice.trimmed().compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) != 0)
        return cat::indexExists(conn(), tabella, indice);
    // The key of the current layout of the table, of whichever kind of file.
    const QString wanted = tabella.trimmed();
    // The first schema table of that name decides, and in it the first column marked as key; the
    // stored key column is compared with that one without regard to case.
    for (auto kind : {schema::DatabaseKind::Internal, schema::DatabaseKind::Account, schema::DatabaseKind::Mortgage})
        for (const schema::Table* t : schema::tablesOf(kind))
            if (wanted.compare(QLatin1String(t->name), Qt::CaseInsensitive) == 0)
                for (const schema::Column& c : t->columns)
                    if (c.primaryKey)
                        return cat::primaryKeyColumn(conn(), tabella).compare(QLatin1String(c.name),
                                                                              Qt::CaseInsensitive) == 0;
    // Reached for a table that no kind of file declares, or whose schema marks no key column.
    return false;
}

// Answers 0 even after a failure, so the result says nothing about the fill. What counts is
// bRiempimentoFallito, which DB_Ruriridomento reads before it commits: a step can answer true and
// the run still be undone.
long Colonna_Imposta(const QString& tabella, const QString& colonna, const vb::Variant& valore) {
    try {
        cat::fillColumn(conn(), tabella, colonna, valore);
    } catch (const vb::Error& e) {
        // The whole run is then undone: stamped, the file would keep rows with nothing in
        // the new column where the program reads a value.
        upgradeState().bRiempimentoFallito = true;
        stepBox(e, QStringLiteral("in Riempimento Colonna: %1 Tabella: %2")
                       .arg(colonna.trimmed().toUpper(), tabella.trimmed().toUpper()));
    }
    return 0;
}

bool Versione_Imposta() {
    UpgradeState& s = upgradeState();
    try {
        // Parsed before the UPDATE, so an unreadable date raises with the version row untouched.
        const std::optional<vb::Date> data = vb::ParseDate(s.sNuovaData);
        if (!data)
            throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Data di versione non valida: %1").arg(s.sNuovaData));
        namespace k = schema::VOR_TabKeys;
        // Major and minor are joined with a dot, "1" and "2" giving "1.2", and written together
        // with the date to the row whose code is the BADSI08 key. The flag is true only if a row
        // was changed.
        s.bVersioneScritta = conn().exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                                             .arg(k::name, k::BAS_Testo, k::DataRuriridomento, k::Codice),
                                         {s.sNuovaMajor + u'.' + s.sNuovaMinor, *data,
                                          QString::fromLatin1(schema::key::BADSI08)}) > 0;
        // True also when no row had the key: the run is then committed, but bVersioneScritta stays
        // false and DB_Ruriridomento answers non-zero.
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, QStringLiteral("in set Versione DataBase ") + s.sFileRuriridomento);
        // The caller commits only after a true answer, so a stamp that fails undoes the steps as
        // well.
        return false;
    }
}

// Writes the row of one report, updating the one that exists or inserting a new one. It works on
// the connection it is given and not on the one in the upgrade state, so it does not need an
// upgrade to be running. The answer is 0 or the number of the last error shown.
long Report_Imposta(db::Connection& c, const QString& gruppo, const QString& report, const QString& titolo,
                    const QString& flags) {
    namespace rp = schema::VOR_Reports;
    // Gives back the error's number so that showing the box and setting the result are one
    // expression.
    const auto box = [&report](const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                        QStringLiteral("Attenzione !!\r\nErrore %1\r\n%2\r\nImpostazione Report %3")
                            .arg(e.number())
                            .arg(e.description(), report));
        return e.number();
    };
    long result = 0;
    try {
        // columns and values run in parallel, fifteen entries each here and twenty-five after the
        // loop below: the value at index i belongs to the column at index i. A column added to one
        // list needs its value at the same place in the other.
        QStringList columns = names({rp::Codice, rp::Descrizione, rp::Attivo, rp::DataRuriridomento, rp::Rpt_Rapporto,
                                     rp::Rpt_OPrinter, rp::Rpt_OFile, rp::Rpt_ODisplay, rp::Rpt_ORemote, rp::Rpt_OEMail,
                                     rp::Rpt_Printer, rp::Rpt_Gruppo, rp::Rpt_LCodice, rp::Rpt_LData, rp::Rpt_SData});
        db::Params values = {gruppo.toUpper(), titolo.trimmed(), true, vb::Today(), report.toUpper(), true, true,
                             true, true, true, QStringLiteral(" "), QStringLiteral(" "), true, true, true};
        const QStringList sources = names({rp::Rpt_F0T, rp::Rpt_F1T, rp::Rpt_F2T, rp::Rpt_F3T, rp::Rpt_F4T, rp::Rpt_F5T,
                                           rp::Rpt_F6T, rp::Rpt_F7T, rp::Rpt_F8T, rp::Rpt_F9T});
        for (int i = 0; i < 10; ++i) {
            columns << sources[i];
            // "N" (or no character) is no table; a digit the source; anything else 0.
            const QChar ch = i < flags.size() ? flags.at(i) : QLatin1Char('N');
            // "0100NNNNNN" gives 0, 1, 0, 0 and then -1 six times. A string shorter than ten
            // characters is filled up with -1 in the same way.
            values.emplace_back(ch == u'N' ? -1 : (ch.isDigit() ? ch.digitValue() : 0));
        }
        // A column an older table lacks has its own box; the others are still written, or
        // the whole row would be lost.
        const QStringList present = c.columns(QLatin1String(rp::name));
        // The index moves on only past a column that is kept, since a removal brings the next one
        // to the same place. With no column listed at all the check is skipped, or it would show a
        // box for each of the twenty-five; the statements below then answer for the table.
        for (qsizetype i = 0; !present.isEmpty() && i < columns.size();) {
            if (present.contains(columns[i], Qt::CaseInsensitive)) {
                ++i;
                continue;
            }
            result = box(vb::Error(3265, QStringLiteral("Colonna non trovata: %1").arg(columns[i])));
            // Removed from both lists at the same index, or every later value would be written to
            // the wrong column.
            columns.removeAt(i);
            values.erase(values.begin() + i);
        }
        // Looked up by Rpt_Rapporto and not by Codice, because the group code is shared: eight
        // reports have VOR_ELABORAZIONE.
        const vb::Variant rowid = c.scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(rp::name, rp::Rpt_Rapporto), {report});
        if (rowid.isEmpty()) {
            // One mark for each column that is left, so the statement still fits the values after
            // a removal.
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(rp::name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);
        } else {
            // Rpt_Copie stays as the user set it.
            values.push_back(rowid);
            // The separator carries " = ?" for every column but the last, and the format adds that
            // one: A and B become "A = ?, B = ?". The rowid was appended last because its mark, in
            // the WHERE, is the last.
            c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                       .arg(rp::name, columns.join(QStringLiteral(" = ?, "))),
                   values);
        }
        // Not 0 when a column was missing, even though the rest of the row has been written.
        return result;
    } catch (const vb::Error& e) {
        return box(e);
    }
}

// ---- internal database ------------------------------------------------------------------

bool Interno_V10V11() {
    UpgradeState& s = upgradeState();
    namespace H = schema::VOR_HReports;
    // An error here passes without a box and the step goes on. A column that is still missing is
    // found by structureComplete before the current version is stamped.
    try {
        addMissing(H::table, numbered("DisponibileX", 0, 20, 2));
        s.bDBModificato = true;
    } catch (const vb::Error&) {
    }
    // Unlike the columns above, a table that cannot be created ends the step, so neither the
    // column groups nor the reports below are tried; the chain itself goes on to the next step.
    for (const schema::Table* t : {&schema::VOR_Patch::table, &schema::VOR_TipoMovimenti::table}) {
        try {
            if (!Tabella_Esiste(QLatin1String(t->name))) {
                schema::createTable(conn(), *t);
                s.bDBModificato = true;
            }
        } catch (const vb::Error& e) {
            stepBox(e, tableBox(t->name));
            return false;
        }
    }
    namespace R = schema::VOR_InteressiR;
    // A set of columns that share a table and a starting value. The kind of value follows the
    // column: a whole 0, a real 0.0, or three blanks for the code. The rates use tableInternal,
    // the layout VOR_InteressiR has in this file, where the account steps use R::table.
    struct Group {
        const schema::Table& table;
        QStringList columns;
        vb::Variant fill;
    } groups[] = {
        {schema::VOR_InteressiT::table, names({schema::VOR_InteressiT::TIN_Tipo}), 0},
        {R::tableInternal,
         names({R::TIR_VEInteresse, R::TIR_VLInteresse, R::TIR_PInteresse1, R::TIR_VEInteresse1, R::TIR_VLInteresse1,
                R::TIR_PInteresse2, R::TIR_VEInteresse2, R::TIR_VLInteresse2, R::TIR_PInteresse3, R::TIR_VEInteresse3,
                R::TIR_VLInteresse3}),
         0.0},
        {R::tableInternal, names({R::TIR_PCMS, R::TIR_PCMS1, R::TIR_PCMS2, R::TIR_PCMS3}), 0.0},
        {schema::VOR_Causali::table, names({schema::VOR_Causali::TMB_Codice}), QStringLiteral("   ")},
    };
    // Each column is tested, not only the first of its group: a table holding part of a
    // group would stay short of a column the rate and reason-code windows read, and the
    // file would never be stamped.
    for (const Group& g : groups) {
        // One try for each group, so an error while adding the columns of one does not keep the
        // next groups from being added.
        try {
            fillAdded(g.table, addMissing(g.table, g.columns), g.fill);
        } catch (const vb::Error&) {
        }
    }
    writeReports(0, 19);
    return true;
}

// Second step of the chain from 1.0, run whatever Interno_V10V11 answered; it adds the
// DisponibileY columns 00 to 20 and reports 19 and 20.
bool Interno_V10V11Bis() {
    try {
        addMissing(schema::VOR_HReports::table, numbered("DisponibileY", 0, 20, 2));
        writeReports(19, 2);
        upgradeState().bDBModificato = true;
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, QStringLiteral("Ruriridomento DBI da V10->V11"));
        return false;
    }
}

// Last step of every internal chain it appears in, so its answer decides whether the run can be
// stamped.
bool Interno_V11V11() {
    UpgradeState& s = upgradeState();
    try {
        createIfMissing(schema::VOR_Allegati::table);
        addMissing(schema::VOR_HReports::table, numbered("Studio", 0, 9, 2));
        recreate(schema::VOR_Ritenute::table);
        // Only a note in the upgrade state: DB_Ruriridomento passes it to modVORMain after the
        // commit, so a run that is undone does not announce a table that was never re-created.
        s.bRitenuteRicreate = true;
        writeReports(21, 4);
        s.bDBModificato = true;
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, QStringLiteral("Ruriridomento DBI da V11->V11"));
        return false;
    }
}

// ---- account database ---------------------------------------------------------------------

bool Elaborazione_Ricrea() {
    namespace E = schema::VOR_Elaborazione;
    // An error in the drop is passed over because the creation that follows would then fail on the
    // table still there, and that error is the one shown.
    if (Tabella_Esiste(QLatin1String(E::name))) {
        try {
            cat::dropTable(conn(), QLatin1String(E::name));
        } catch (const vb::Error&) {
        }
    }
    try {
        // Starts from the oldest layout even in the longer chain, where Conto_V10V11 replaces it
        // with the 41 columns. For the key "00_10" this is the only step, and the 16 columns are
        // what stays.
        cat::createTable(conn(), QLatin1String(E::name), elaborazione10());
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, tableBox(E::name));
        return false;
    }
}

bool Conto_V10V11() {
    UpgradeState& s = upgradeState();
    // Runs one piece of the upgrade and turns a vb::Error into false without a box, so that the
    // pieces after it are still tried. Most callers ignore the answer.
    auto section = [](auto&& body) {
        try {
            body();
            return true;
        } catch (const vb::Error&) {
            return false;
        }
    };
    // The same with a box naming the table; the step stops only where the caller tests the answer.
    auto reported = [](const char* table, auto&& body) {
        try {
            body();
            return true;
        } catch (const vb::Error& e) {
            stepBox(e, tableBox(table));
            return false;
        }
    };

    section([] { recreateElaborazione11(); });
    reported(schema::VOR_AnalisiTEG::name, [] { recreate(schema::VOR_AnalisiTEG::table); });
    // The first of the two failures that end this step early; nothing below is then tried.
    if (!reported(schema::VOR_Riepilogo::name, [] { recreate(schema::VOR_Riepilogo::table); }))
        return false;
    // Must come before the index on CBX_IDRiga further down, which needs the table.
    reported(schema::VOR_CBX::name, [] { createIfMissing(schema::VOR_CBX::table); });

    // Movement type: the column, the key on MvB_ID (rebuilt keeping every id, which
    // the breakdowns point at), then the generic type in every movement.
    namespace M = schema::VOR_Movimenti;
    const QString movimenti = QLatin1String(M::name);
    const QString tipo = QLatin1String(M::MvB_TipoOperazione);
    // Set only if the column was added in this run. The fill below writes 1 to every movement, so
    // running it on a file that had the column already would wipe out the types recorded there.
    bool added = false;
    section([&] {
        if (Colonna_Esiste(movimenti, tipo))
            return;
        cat::addColumn(conn(), movimenti, schema::columnDefinition(column(M::table, tipo)));
        added = true;
    });
    if (added) {
        reported(M::name, [&] {
            if (!Indice_Esiste(movimenti, QStringLiteral("PrimaryKey")))
                cat::rebuildTable(conn(), movimenti, definitions(M::columns));
        });
        s.bDBModificato = true;
        if (!reported(M::name, [&] { cat::fillColumn(conn(), movimenti, tipo, 1); }))
            return false;
    }
    section([&] {
        if (!Indice_Esiste(movimenti, tipo))
            cat::createIndex(conn(), movimenti, tipo);
    });
    // The rebuild above runs only when the type column was new. A file that had the column but not
    // the key gets it here.
    section([&] {
        if (!Indice_Esiste(movimenti, QStringLiteral("PrimaryKey")))
            cat::rebuildTable(conn(), movimenti, definitions(M::columns));
    });

    // The rows table is tried only if the header table is there or could be created, and the
    // change is noted only when both succeeded.
    if (section([] { createIfMissing(schema::VOR_InteressiT::table); })) {
        if (section([] { createIfMissing(schema::VOR_InteressiR::table); }))
            s.bDBModificato = true;
    }
    namespace R = schema::VOR_InteressiR;
    // Each CMS column is tested, not only TIR_PCMS: a table holding part of the group would
    // stay short of a column the rate windows read, and the file would never be stamped.
    // Each column filled as soon as it is appended, before the next is appended.
    section([] {
        // One column at a time: if adding the third fails, the first two have already received
        // their 0.0. On a table just created above all four exist, so nothing is added or filled.
        for (const QString& c : names({R::TIR_PCMS, R::TIR_PCMS1, R::TIR_PCMS2, R::TIR_PCMS3}))
            fillAdded(R::table, addMissing(R::table, {c}), 0.0);
    });
    section([&] {
        if (!Tabella_Esiste(QLatin1String(schema::VOR_Saldi::name))) {
            schema::createTable(conn(), schema::VOR_Saldi::table);
            s.bDBModificato = true;
        }
    });
    namespace C = schema::VOR_Ricalcolo;
    section([&] {
        // A new table comes whole from the schema, so the column and index pairs concern only a
        // table that was already there.
        if (!Tabella_Esiste(QLatin1String(C::name))) {
            schema::createTable(conn(), C::table);
        } else {
            // Each code column comes with the index of its id column. An index already
            // there is not appended again: the failure would leave RIC_CodTassiA missing
            // and the file short of a column at every upgrade.
            const std::pair<const char*, const char*> pairs[] = {{C::RIC_CodTassiP, C::RIC_IDTassiP},
                                                                 {C::RIC_CodTassiA, C::RIC_IDTassiA}};
            for (const auto& [code, ix] : pairs) {
                // The index is looked at only when its code column was added in this run. With
                // RIC_CodTassiP present and RIC_CodTassiA missing, only the second pair is worked
                // on.
                if (addMissing(C::table, names({code})).isEmpty())
                    continue;
                if (!Indice_Esiste(QLatin1String(C::name), QLatin1String(ix)))
                    cat::createIndex(conn(), QLatin1String(C::name), QLatin1String(ix));
            }
        }
        s.bDBModificato = true;
    });
    section([&] {
        // Dropped with its rows on every run of this step, as is VOR_CausaliPrint below.
        recreate(schema::VOR_ElabTrimestrale::table);
        s.bDBModificato = true;
    });
    section([&] {
        namespace X = schema::VOR_CBX;
        if (!Indice_Esiste(QLatin1String(X::name), QLatin1String(X::CBX_IDRiga)))
            cat::createIndex(conn(), QLatin1String(X::name), QLatin1String(X::CBX_IDRiga));
        s.bDBModificato = true;
    });
    section([&] {
        recreate(schema::VOR_CausaliPrint::table);
        s.bDBModificato = true;
    });
    namespace P = schema::VOR_Parametri;
    section([] { fillAdded(P::table, addMissing(P::table, names({P::SPE_PEntroFido})), 0.0); });
    // The older layout with CAP_Causali is dropped with its rows.
    namespace K = schema::VOR_Capitalizzazione;
    section([&] {
        const QString name = QLatin1String(K::name);
        // CAP_Causali is what tells the older layout apart. The second test is no "else": after a
        // drop it finds the table gone and creates it, while a table of the newer layout passes
        // both tests untouched.
        if (Tabella_Esiste(name) && Colonna_Esiste(name, QStringLiteral("CAP_Causali")))
            cat::dropTable(conn(), name);
        if (!Tabella_Esiste(name)) {
            schema::createTable(conn(), K::table);
            s.bDBModificato = true;
        }
    });
    // The rest of the chain runs without the progress window.
    if (s.bMessaggio && s.chiudiMessaggio)
        s.chiudiMessaggio();
    // True even if a silent section failed: a table or column left missing is caught by
    // structureComplete before the current version is stamped.
    return true;
}

bool Conto_V11V11() {
    try {
        createIfMissing(schema::VOR_Preanalisi::table);
        // The granted credits are typed by the user: dropped on every run, they would be
        // lost; an older layout is rebuilt carrying its rows, a current one is left as it is.
        namespace A = schema::VOR_Accordato;
        // sameLayout ignores the order of the columns, so a table whose columns only stand in
        // another order is not rebuilt.
        if (!Tabella_Esiste(QLatin1String(A::name)))
            schema::createTable(conn(), A::table);
        else if (!sameLayout(A::table))
            cat::rebuildTable(conn(), QLatin1String(A::name), definitions(A::columns));
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, QStringLiteral("Ruriridomento DB VOR da V1.1->V1.1"));
        return false;
    }
}

// Last step of the long account chain, so its answer decides for all five.
bool Conto_V11V12() {
    namespace S = schema::VOR_CMS;
    namespace E = schema::VOR_Elaborazione;
    // Only for the error box: it stays empty unless VOR_CMS was created in this run.
    QString created;
    try {
        const QString cms = QLatin1String(S::name);
        // Only the column is dropped; the table and its rows stay, so the creation below applies
        // just to a file without the table.
        if (Tabella_Esiste(cms) && Colonna_Esiste(cms, QStringLiteral("CMS_IDTestata")))
            cat::dropColumn(conn(), cms, QStringLiteral("CMS_IDTestata"));
        if (!Tabella_Esiste(cms)) {
            schema::createTable(conn(), S::table);
            created = cms;
        }
        QStringList version12;
        // Takes whatever the schema lists after the first 41, so a column appended there later is
        // added without a change here. A table re-created by Conto_V10V11 in the same chain holds
        // no rows, and no fill follows.
        for (const schema::Column& c : std::span(E::columns).subspan(kElaborazione11)) version12 << QLatin1String(c.name);
        // Each column is tested, not only VOE_VDare: a table holding part of them would
        // stay short of a column the interest statement writes, never to be stamped.
        addMissing(E::table, version12);
        return true;
    } catch (const vb::Error& e) {
        stepBox(e, QStringLiteral("Ruriridomento DB VOR da V1.1->V1.2\r\nTabella ") + created);
        return false;
    }
}

// For version pairs that need no change of structure. It cannot be replaced by an empty list of
// steps, which DB_Ruriridomento takes as an unknown key and leaves unstamped.
bool Ruriridomento_Vuoto() { return true; }

// ---- mortgage database -------------------------------------------------------------------

bool Mutuo_V10V10() {
    namespace R = schema::ZEL_Rate;
    namespace P = schema::ZEL_Pagamenti;
    try {
        // Existing instalments get 0 only if the column was added now; numbers already stored are
        // kept.
        fillAdded(R::table, addMissing(R::table, names({R::RAT_Rata})), 0);
        // Each of the three is tested, not only PAG_PMORA: a table holding PAG_PMORA alone
        // would stay short of the charges the payments window writes, never to be stamped.
        // Each filled as soon as it is appended, before the next is appended.
        for (const char* c : {P::PAG_PMORA, P::PAG_VESpese, P::PAG_VLSpese})
            fillAdded(P::table, addMissing(P::table, names({c})), 0);
        fillAdded(P::table, addMissing(P::table, names({P::PAG_NumeroRata})), 0);
        recreate(schema::ZEL_Elaborazione::table);
        // Created only when absent, where the tables before and after it are emptied on every run:
        // a plan already stored here keeps its rows and its layout, and structureComplete does not
        // compare the columns of this table.
        createIfMissing(schema::ZEL_RateRic::table);
        recreate(schema::ZEL_Ricalcolo::table);
        return true;
    } catch (const vb::Error& e) {
        // The only step for its key, so answering false undoes the whole run.
        stepBox(e, QStringLiteral("Ruriridomento DB Mutui da V1.0->V1.0"));
        return false;
    }
}

}  // namespace modVORDBUpdate
