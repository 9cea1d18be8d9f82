#include "common/old_databases.h"

#include "platform/db_catalog.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/ddl.h"

#include <QStringList>

#include <stdexcept>

namespace fixture {

namespace cat = db::catalog;

namespace {

vb::Variant sample(const schema::Column& c, int n) {
    switch (c.kind) {
    case schema::Kind::Text: return (QStringLiteral("T%1").arg(n)).left(c.size);
    case schema::Kind::Short:
    case schema::Kind::Long: return n;
    case schema::Kind::Single: return n + 0.5;
    case schema::Kind::Double: return n * 1.25;
    case schema::Kind::Date: return vb::Date::fromYmd(2005, 1 + (n - 1) / 28 % 12, 1 + (n - 1) % 28);
    case schema::Kind::Boolean: return n % 2 == 1;
    case schema::Kind::Variant: return QStringLiteral("V%1").arg(n);
    case schema::Kind::Counter: break;
    }
    return vb::Variant::null();
}

void fill(db::Connection& conn, const schema::Table& t, int count) {
    if (QLatin1String(t.name) == QLatin1String(schema::VOR_TabKeys::name) ||
        QLatin1String(t.name) == QLatin1String(schema::VOR_HReports::name))
        return;  // the key rows and the single header row are there already
    for (int n = 1; n <= count; ++n) {
        QStringList names, marks;
        db::Params values;
        for (const schema::Column& c : t.columns) {
            if (c.kind == schema::Kind::Counter)
                continue;
            names << QLatin1String(c.name);
            marks << QStringLiteral("?");
            values.push_back(sample(c, n));
        }
        conn.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(QLatin1String(t.name), names.join(u','), marks.join(u',')),
                  values);
    }
}

void dropColumns(db::Connection& conn, const char* table, const QStringList& columns) {
    for (const QString& c : columns) cat::dropColumn(conn, QLatin1String(table), c);
}

QStringList numbered(const char* stem, int first, int last) {
    QStringList out;
    for (int i = first; i <= last; ++i) out << QLatin1String(stem) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

void setVersion(db::Connection& conn, const QString& text) {
    conn.exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = ?, DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
              {text, vb::Date::fromYmd(2005, 1, 1)});
}

// Movements keyed under another name, without the movement type.
void oldMovements(db::Connection& conn) {
    QStringList defs;
    for (const schema::Column& c : schema::VOR_Movimenti::columns) {
        if (QLatin1String(c.name) == QLatin1String(schema::VOR_Movimenti::MvB_TipoOperazione))
            continue;
        defs << (c.kind == schema::Kind::Counter ? QStringLiteral("\"%1\" INTEGER NOT NULL").arg(QLatin1String(c.name))
                                                 : schema::columnDefinition(c));
    }
    cat::rebuildTable(conn, QStringLiteral("VOR_Movimenti"), defs);
    conn.exec(QStringLiteral("CREATE UNIQUE INDEX Chiave ON VOR_Movimenti (MvB_ID)"));
}

void internal10(db::Connection& conn) {
    for (const char* t : {"VOR_Patch", "VOR_TipoMovimenti", "VOR_Allegati", "VOR_Ritenute"})
        cat::dropTable(conn, QLatin1String(t));
    dropColumns(conn, "VOR_HReports",
                numbered("DisponibileX", 0, 20) + numbered("DisponibileY", 0, 20) + numbered("Studio", 0, 9));
    dropColumns(conn, "VOR_InteressiT", {"TIN_Tipo"});
    dropColumns(conn, "VOR_InteressiR",
                {"TIR_VEInteresse", "TIR_VLInteresse", "TIR_PInteresse1", "TIR_VEInteresse1", "TIR_VLInteresse1",
                 "TIR_PInteresse2", "TIR_VEInteresse2", "TIR_VLInteresse2", "TIR_PInteresse3", "TIR_VEInteresse3",
                 "TIR_VLInteresse3", "TIR_PCMS", "TIR_PCMS1", "TIR_PCMS2", "TIR_PCMS3"});
    dropColumns(conn, "VOR_Causali", {"TMB_Codice"});
    // A report the upgrade registers, found under another group with the user's copies.
    conn.exec(QStringLiteral("INSERT INTO VOR_Reports (Codice, Descrizione, Rpt_Rapporto, Rpt_Copie, Rpt_F0T) "
                             "VALUES ('VECCHIO', 'Vecchio', 'VOR_CMS01', 3, 5)"));
    setVersion(conn, QStringLiteral("1.0"));
}

// What 1.0 and 1.1 accounts share: the CMS brackets still pointing at a header, the
// statement rows before 1.2, report tables of an older shape.
void account11Common(db::Connection& conn) {
    cat::addColumn(conn, QStringLiteral("VOR_CMS"), QStringLiteral("\"CMS_IDTestata\" INTEGER"));
    cat::fillColumn(conn, QStringLiteral("VOR_CMS"), QStringLiteral("CMS_IDTestata"), 4);
    QStringList v12;
    const auto& e = schema::VOR_Elaborazione::columns;
    for (std::size_t i = 41; i < std::size(e); ++i) v12 << QLatin1String(e[i].name);
    dropColumns(conn, "VOR_Elaborazione", v12);
    cat::addColumn(conn, QStringLiteral("VOR_Riepilogo"), QStringLiteral("\"VOK_Vecchia\" TEXT(8)"));
}

void account10(db::Connection& conn) {
    account11Common(conn);
    oldMovements(conn);
    cat::dropTable(conn, QStringLiteral("VOR_Saldi"));
    cat::dropTable(conn, QStringLiteral("VOR_Preanalisi"));
    conn.exec(QStringLiteral("DROP INDEX CBX_IDRiga"));
    dropColumns(conn, "VOR_InteressiR", {"TIR_PCMS", "TIR_PCMS1", "TIR_PCMS2", "TIR_PCMS3"});
    dropColumns(conn, "VOR_Ricalcolo", {"RIC_CodTassiP", "RIC_CodTassiA"});
    dropColumns(conn, "VOR_Parametri", {"SPE_PEntroFido"});
    dropColumns(conn, "VOR_Accordato", {"VOA_NGiorniS", "VOA_DataS"});
    dropColumns(conn, "VOR_Elaborazione", {"VOE_DataOperazione"});
    cat::addColumn(conn, QStringLiteral("VOR_Capitalizzazione"), QStringLiteral("\"CAP_Causali\" INTEGER"));
    setVersion(conn, QStringLiteral("1.0"));
}

void partial(db::Connection& conn) {
    account11Common(conn);
    dropColumns(conn, "VOR_InteressiR", {"TIR_PCMS2", "TIR_PCMS3"});
    dropColumns(conn, "VOR_Ricalcolo", {"RIC_CodTassiA"});
    dropColumns(conn, "VOR_Accordato", {"VOA_DataS"});
    setVersion(conn, QStringLiteral("1.1"));
}

void mortgage10(db::Connection& conn) {
    dropColumns(conn, "ZEL_Rate", {"RAT_Rata"});
    dropColumns(conn, "ZEL_Pagamenti", {"PAG_VESpese", "PAG_VLSpese", "PAG_NumeroRata"});  // PAG_PMORA kept
    cat::dropTable(conn, QStringLiteral("ZEL_RateRic"));
    cat::dropTable(conn, QStringLiteral("ZEL_Ricalcolo"));
    setVersion(conn, QStringLiteral("1.0"));
}

}  // namespace

void makeOldDatabase(const QString& path, OldFile which, int rowsPerTable) {
    schema::DatabaseKind kind = schema::DatabaseKind::Account;
    if (which == OldFile::Internal10)
        kind = schema::DatabaseKind::Internal;
    if (which == OldFile::Mortgage10)
        kind = schema::DatabaseKind::Mortgage;
    schema::createDatabase(path, kind);
    const db::ConnectionPtr conn = db::Connection::open(path);
    db::Transaction tx(*conn);
    for (const schema::Table* t : schema::tablesOf(kind)) fill(*conn, *t, rowsPerTable);
    tx.commit();
    reshape(*conn, which);
}

void reshape(db::Connection& conn, OldFile which) {
    db::Transaction tx(conn);
    switch (which) {
    case OldFile::Internal10: internal10(conn); break;
    case OldFile::Account10: account10(conn); break;
    case OldFile::Account11:
        account11Common(conn);
        setVersion(conn, QStringLiteral("1.1"));
        break;
    case OldFile::Account12: break;
    case OldFile::AccountPartial: partial(conn); break;
    case OldFile::Mortgage10: mortgage10(conn); break;
    }
    tx.commit();
}

QStringList rows(db::Connection& conn, const QString& table, const QStringList& columns) {
    QStringList quotedColumns;
    for (const QString& c : columns.isEmpty() ? columnNames(conn, table) : columns) quotedColumns << cat::quoted(c);
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM %2").arg(quotedColumns.join(u','), cat::quoted(table)));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.columnCount(); ++i) row << (q.isNull(i) ? QStringLiteral("<null>") : q.getText(i));
        out << row.join(u'|');
    }
    out.sort();
    return out;
}

QStringList columnNames(db::Connection& conn, const QString& table) {
    QStringList out;
    for (const cat::ColumnInfo& c : cat::columns(conn, table)) out << c.name;
    return out;
}

QMap<QString, QStringList> layout(db::Connection& conn) {
    QMap<QString, QStringList> out;
    for (const QString& t : conn.tables()) {
        if (t.startsWith(QLatin1String("sqlite_")))
            continue;
        QStringList lines;
        for (const cat::ColumnInfo& c : cat::columns(conn, t))
            lines << c.name.toUpper() + u' ' + c.declaredType + (c.primaryKey ? QStringLiteral(" pk") : QString());
        lines.sort();
        QStringList ix;
        for (const cat::IndexInfo& i : cat::indexes(conn, t))
            ix << QStringLiteral("index %1(%2)").arg(i.name.toUpper(), i.columns.join(u',').toUpper());
        ix.sort();
        out.insert(t.toUpper(), lines + ix);
    }
    return out;
}

}  // namespace fixture
