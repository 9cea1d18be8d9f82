/*
 * Brings the annex catalogue in line with the fixed table kAllegati. Allegati_Carica opens an
 * outer transaction and passes each table line to Allegato_Imposta, which nests a transaction of
 * its own around the write in imposta; Allegati_Controlla then shows hidden rows again, and the
 * outer transaction is committed. The check has to follow the lines, because it copies the
 * standard titles and numbers they have just written. A vb::Error is not passed on to the caller:
 * failure() shows it, and the functions with a result return its number.
 */
#include "reports/annex_registration.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "support/ambiente.h"

#include <memory>

namespace modVORTabelle {

namespace {

namespace A = schema::VOR_Allegati;

// titolo and descrizione are read as UTF-8, for letters such as the à in Disponibilità; codice,
// gruppo and numero are read as Latin-1 and so must stay plain ASCII. A line with registra false
// still needs its codice, the one field the removal looks at.
struct Allegato {
    const char* codice;
    bool registra;       // false: a withdrawn format, its rows removed
    const char* gruppo;  // ALL_Elaborazione
    int formato;         // ALL_NumGruppo
    const char* numero;  // ALL_NumStandard
    const char* titolo;  // ALL_TitStandard, kept as written (some end with a blank)
    const char* descrizione;
};

// "*CONTO*" stands for the account number in the titles the analyses print.
constexpr Allegato kAllegati[] = {
    {"VOR_MOVIMENTI01", false, "BATABTEG", 1, "00", "Lista Movimenti per Data", "Lista Movimenti per Data - Normale"},
    {"VOR_MOVIMENTI08", true, "BATABTEG", 0, "00", "Lista Movimenti per Data", "Lista Movimenti per Data - Compresso"},
    {"VOR_MOVIMENTI05", true, "BATABTEG", 0, "00", "Lista Movimenti per Causale", "Lista Movimenti per Causale"},
    {"VOR_MOVIMENTI03", true, "BATABTEG", 0, "00", "Lista Competenze Trimestrali", "Lista Competenze Trimestrali"},
    {"VOR_MOVIMENTI09", false, "BATABTEG", 1, "00", "Lista Movimenti per Data Disponibilità",
     "Lista Movimenti per Data Disponibilità - Normale"},
    {"VOR_ANALISITEG_001", true, "BATABTEG", 0, "09", "Riproduzione E/C *CONTO* Banca", "Riproduzione E/C Banca"},
    {"VOR_ANALISITEG_002", true, "BATABTEG", 0, "10", "Movimenti C/C *CONTO* Banca", "Movimenti C/C Banca - Normale"},
    {"VOR_ANALISITEG_002CMP", false, "BATABTEG", 2, "10", "Movimenti C/C *CONTO* Banca",
     "Movimenti C/C Banca - Compresso"},
    {"VOR_ANALISITEG_003", true, "BATABTEG", 0, "11", "Numeri Banca", "Numeri Banca - Normale"},
    {"VOR_ANALISITEG_003CMP", false, "BATABTEG", 3, "11", "Numeri Banca", "Numeri Banca - Compresso"},
    {"VOR_ANALISITEG_004", true, "BATABTEG", 0, "05", "Riepilogo Competenze E/C", "Riepilogo Competenze E/C"},
    {"VOR_ANALISITEG_004BIS", true, "BATABTEG", 0, "06", "Competenze Rapporti Collegati",
     "Competenze Rapporti Collegati"},
    {"VOR_ANALISITEG_005", true, "BATABTEG", 0, "07", "Tassi Medi Indicati in C/C", "Tassi Medi Indicati in C/C"},
    {"VOR_ANALISITEG_006", true, "BATABTEG", 0, "08", "Tassi Medi G.U. e Tassi Soglia di Usura",
     "Tassi Medi G.U. e Tassi Soglia di Usura"},
    {"VOR_ANALISITEG_007", false, "BATABTEG", 4, "01", "Determinazione del TEG *CONTO* ",
     "Determinazione del TEG - Formato 2"},
    {"VOR_ANALISITEG_007TER", true, "BATABTEG", 0, "01", "Determinazione del TEG *CONTO* ",
     "Determinazione del TEG - Formato 1"},
    {"VOR_ANALISITEG_009", true, "BATABTEG", 0, "04", "Numeri Data Contabile", "Numeri Data Contabile"},
    {"VOR_ANALISITEG_010", true, "BATABTEG", 0, "14", "Movimenti Esclusi", "Movimenti Esclusi"},
    {"VOR_ANALISITEG_007BIS", true, "BATABTEG", 0, "02", "Scomposizione Interessi a Debito",
     "Scomposizione Interessi a Debito"},
    {"VOR_ANALISITEGTR_001", true, "BATABTEGT", 0, "03", "TEG C/C *CONTO* Dati Trimestrali", "TEG C/C Dati Trimestrali"},
    {"VOR_ANALISITEGTR_002", true, "BATABTEGT", 0, "15", "TEG C/C *CONTO* Dati Progressivi", "TEG C/C Dati Progressivi"},
    {"VOR_RICALCOLO_001", true, "BATABRICAL", 0, "12", "Ricostruzione C/C *CONTO* - Nuovo Saldo",
     "Ricostruzione C/C - Nuovo Saldo"},
    {"VOR_RICALCOLO_002", true, "BATABRICAL", 0, "16", "Lista Interessi Capitalizzati", "Lista Interessi Capitalizzati"},
    {"VOR_RICALCOLO_003", true, "BATABRICAL", 0, "17", "Dettaglio Saldi ed Interessi", "Dettaglio Saldi ed Interessi"},
    {"VOR_RICALCOLO_004", true, "BATABRICAL", 0, "13", "Riassunto Scalare con Dettaglio Interessi",
     "Riassunto Scalare con Dettaglio Interessi"},
    {"VOR_RICALCOLO_006", false, "BATABRICDD", 0, "18", "Riassunto Scalare con Dettaglio Interessi",
     "Riassunto Scalare con Dettaglio Interessi"},
};

db::Connection& interno() { return *support::Ambiente().internalConnection(); }

long failure(const vb::Error& e, const QString& operation) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                    QStringLiteral("Attenzione !!\r\nErrore %1\r\n%2\r\n").arg(e.number()).arg(e.description()) +
                        operation);
    return e.number();
}

// Removes or writes one catalogue row and leaves its errors to Allegato_Imposta, whose transaction
// undoes the change. An existing row is updated and a missing one inserted, so running the same
// line again adds no second row.
void imposta(db::Connection& conn, const QString& applicazione, const QString& codice, const QString& descrizione,
             const QString& titolo, const QString& elaborazione, int gruppo, const QString& numero, bool registra) {
    if (!registra) {
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(A::name, A::Codice), {codice});
        return;
    }
    const QString standard = numero.trimmed().toUpper();
    // These nine values stand in the column order of both statements below, so a new one must be
    // placed alike in all three. titolo goes in untrimmed, as the standard title keeps its final
    // blank.
    const db::Params values = {codice.toUpper(),
                               descrizione.trimmed(),
                               true,
                               vb::Today(),
                               applicazione.trimmed().toUpper(),
                               elaborazione.trimmed().toUpper(),
                               titolo,
                               standard,
                               gruppo};
    // An empty result means that the code has no row yet; otherwise the rowid ties the update to
    // that one row.
    const vb::Variant rowid =
        conn.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(A::name, A::Codice), {codice});
    if (rowid.isEmpty()) {
        db::Params row = values;
        // The two fields the user may change start from the standard ones: "Determinazione del TEG
        // *CONTO* " loses its final blank here, while the standard title keeps it.
        row.push_back(titolo.trimmed());
        row.push_back(standard);
        // The first arg call fills %1 to %9 and the second %10 to %12; names, markers and the
        // eleven values have to keep the same order.
        conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(A::name, A::Codice, A::Descrizione, A::Attivo, A::DataRuriridomento, A::ALL_Applicazione,
                           A::ALL_Elaborazione, A::ALL_TitStandard, A::ALL_NumStandard)
                      .arg(A::ALL_NumGruppo, A::ALL_Titolo, A::ALL_NumImpostato),
                  row);
        return;
    }
    // The user's own title and number stay.
    db::Params row = values;
    // Goes last, because it binds the mark of the WHERE clause, after the nine of the SET list.
    row.push_back(rowid);
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ?, %9 = ?, %10 = ? "
                             "WHERE rowid = ?")
                  .arg(A::name, A::Codice, A::Descrizione, A::Attivo, A::DataRuriridomento, A::ALL_Applicazione,
                       A::ALL_Elaborazione, A::ALL_TitStandard, A::ALL_NumStandard)
                  .arg(A::ALL_NumGruppo),
              row);
}

}  // namespace

long Allegato_Imposta(const QString& applicazione, const QString& codice, const QString& descrizione,
                      const QString& titolo, const QString& elaborazione, int gruppo, const QString& numero,
                      bool registra) {
    try {
        db::Connection& conn = interno();
        // Inside the registration: a failing line undoes only itself, with one box. Saved with
        // the failing field skipped, the row could lack its code, title or number: a chooser
        // would list an annex that prints nothing or is named wrong. A row is selected and
        // written by one statement each, so a catalogue that cannot be read fails the line
        // once, not field by field. The error is caught before the guard ends, so the
        // registration's transaction goes on.
        db::Transaction line(conn);
        // This inner handler returns while line is still uncommitted, which undoes the write. The
        // outer one gets failures in fetching the connection, opening the transaction or
        // committing it. A failure meets just one of the two, hence a single box.
        try {
            imposta(conn, applicazione, codice, descrizione, titolo, elaborazione, gruppo, numero, registra);
        } catch (const vb::Error& e) {
            return failure(e, QStringLiteral("Impostazione Allegato ") + codice);
        }
        line.commit();
        return 0;
    } catch (const vb::Error& e) {
        return failure(e, QStringLiteral("Impostazione Allegato ") + codice);
    }
}

long Allegati_Controlla() {
    // One statement for every hidden row outside a format group: no constraint of the table
    // can refuse one row's reset alone, so there is no single row for the walk to pass over.
    try {
        // "-1" marks a hidden row, as annex_titles_store.cpp sets it. A hidden row of group 0 with
        // standard number "09" gets "09" again and its trimmed standard title in place of the
        // user's; a row of group 1 stays hidden. The lines kAllegati registers all have group 0,
        // so hiding one of those annexes lasts only until this next runs.
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = TRIM(%3), %4 = %5 WHERE %4 = '-1' AND %6 = 0")
                           .arg(A::name, A::ALL_Titolo, A::ALL_TitStandard, A::ALL_NumImpostato, A::ALL_NumStandard,
                                A::ALL_NumGruppo));
        return 0;
    } catch (const vb::Error& e) {
        return failure(e, QStringLiteral("Controllo Allegati "));
    }
}

void Allegati_Carica() {
    // Held by pointer so that the guard can be built inside the try block and still outlive it.
    std::unique_ptr<db::Transaction> tx;
    try {
        tx = std::make_unique<db::Transaction>(interno());
    } catch (const vb::Error& e) {
        failure(e, QStringLiteral("Controllo Allegati "));
        // Without the outer transaction no line is run, as each would then be committed alone.
        return;
    }
    // The return values are dropped: the box has already been shown, and a failing line must not
    // stop the rest.
    for (const Allegato& a : kAllegati)
        Allegato_Imposta(QStringLiteral("VOR"), QString::fromLatin1(a.codice), QString::fromUtf8(a.descrizione),
                         QString::fromUtf8(a.titolo), QString::fromLatin1(a.gruppo), a.formato,
                         QString::fromLatin1(a.numero), a.registra);
    Allegati_Controlla();
    try {
        // The lines' own commits are nested in this one, so their rows last only once it succeeds.
        tx->commit();
    } catch (const vb::Error& e) {
        failure(e, QStringLiteral("Controllo Allegati "));
    }
}

}  // namespace modVORTabelle
