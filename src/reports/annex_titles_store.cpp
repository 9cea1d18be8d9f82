/*
 * Reads and writes the user's annex numbers and titles, with ALL_NumImpostato doubling as the
 * visibility flag: "-1" hides a row, another value shows it. annexRows lists the visible rows,
 * saveAnnexRows hides everything and brings back the rows it is given, and recordFormat moves
 * visibility to one format of a group. Both annexRows and recordFormat run
 * schema::Allegati_Controlla before they read the catalogue.
 */
#include "reports/annex_titles_store.h"

#include "platform/db.h"
#include "schema/columns.h"
#include "schema/record_fields.h"

namespace reports {

namespace {

struct Section {
    const char* label;
    const char* group;
};
// The order here is the order in which the sections are listed. A row whose ALL_Elaborazione is
// none of these groups is not listed, yet saveAnnexRows hides it with the rest.
constexpr Section kSections[] = {{"Analisi TEG", "BATABTEG"},
                                 {"Moduli di Controllo", "BATABMOVI"},
                                 {"Analisi TEG Trimestrale", "BATABTEGT"},
                                 {"Ricalcolo", "BATABRICAL"}};

QString app(const QString& applicazione) { return applicazione.trimmed().toUpper(); }

}  // namespace

std::vector<AnnexRow> annexRows(db::Connection& interno, const QString& applicazione) {
    std::vector<AnnexRow> rows;
    if (applicazione != QLatin1String("VOR"))
        return rows;
    // Every row of the catalogue through its declaration first: a Null group read as 0, an
    // infinite one as a huge negative, or a text wider than its column dropped the annex
    // from its section without a word.
    schema::Allegati_Controlla(interno, applicazione);
    const schema::Campo& cGruppo = schema::tracciatoAllegati().campo(schema::VOR_Allegati::ALL_NumGruppo);
    for (const Section& s : kSections) {
        // Sorting by standard number and then group puts the formats of one annex side by side,
        // which the lastGroup test below relies on. A Null number counts as visible.
        db::Query q = interno.query(
            QStringLiteral("SELECT ALL_ID, ALL_NumImpostato, ALL_Titolo, ALL_NumStandard, ALL_TitStandard, Descrizione, "
                           "ALL_NumGruppo FROM VOR_Allegati WHERE UPPER(ALL_Applicazione) = ? "
                           "AND IFNULL(ALL_NumImpostato, '') <> '-1' AND ALL_Elaborazione = ? "
                           "ORDER BY ALL_Elaborazione, ALL_NumStandard, ALL_NumGruppo"),
            {app(applicazione), QString::fromLatin1(s.group)});
        long long lastGroup = 0;
        while (q.next()) {
            const long long group =
                schema::Campo_Leggi(q, 6, cGruppo, schema::RigaLetta::numerata("Allegato n. %1", q.getInt(0))).toLongLong();
            // Groups 0, 0, 1, 1, 2 give four rows: 0 means a single format and is not collapsed,
            // while the second 1 is skipped.
            if (group != 0 && group == lastGroup)
                continue;  // one format of a group is shown
            AnnexRow r;
            r.id = q.getInt(0);
            r.numero = q.getText(1);
            r.titolo = q.getText(2).trimmed();
            r.titoloNull = q.isNull(2);
            r.numStandard = q.getText(3);
            r.titStandard = q.getText(4).trimmed();
            r.descrizione = q.getText(5);
            r.sezione = QLatin1String(s.label);
            r.gruppo = group;
            rows.push_back(r);
            lastGroup = group;
        }
    }
    return rows;
}

void saveAnnexRows(db::Connection& interno, const QString& applicazione, const std::vector<AnnexEdit>& rows) {
    db::Transaction tx(interno);
    // Must come before the loop: rows absent from the edits stay hidden, and run later it would
    // hide those just written.
    interno.exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = '-1' WHERE UPPER(ALL_Applicazione) = ?"),
                 {app(applicazione)});
    for (const AnnexEdit& r : rows) {
        const QString title = r.titolo.trimmed().isEmpty() ? QStringLiteral(" ") : r.titolo.trimmed();
        interno.exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = ?, ALL_Titolo = ? "
                                    "WHERE ALL_ID = ? AND UPPER(ALL_Applicazione) = ?"),
                     {r.numero, title, r.id, app(applicazione)});
    }
    tx.commit();
}

std::optional<AnnexRow> recordFormat(db::Connection& interno, const QString& applicazione, long long chosenId,
                                     const QString& numero) {
    AnnexRow chosen;
    schema::Allegati_Controlla(interno, applicazione);
    {
        // The inner block ends this query before the transaction below begins.
        db::Query q = interno.query(
            QStringLiteral("SELECT ALL_NumGruppo, ALL_Titolo, ALL_TitStandard FROM VOR_Allegati WHERE ALL_ID = ?"),
            {chosenId});
        if (!q.next())
            return std::nullopt;
        chosen.id = chosenId;
        chosen.gruppo = q.getInt(0);
        chosen.titolo = q.getText(1).trimmed();
        chosen.titStandard = q.getText(2).trimmed();
        chosen.numero = numero;
    }
    db::Transaction tx(interno);
    // One statement settles the whole group: with ids 7 and 8 and number "10", choosing 8 gives it
    // "10" and gives 7 "-1". The id has to belong to a group other than 0, since the single-format
    // annexes share 0.
    interno.exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = CASE WHEN ALL_ID = ? THEN ? ELSE '-1' END "
                                "WHERE UPPER(ALL_Applicazione) = ? AND ALL_NumGruppo = ?"),
                 {chosenId, numero, app(applicazione), chosen.gruppo});
    tx.commit();
    return chosen;
}

}  // namespace reports
