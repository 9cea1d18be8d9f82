#include "reports/annex_registration.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "support/ambiente.h"

namespace modVORTabelle {

namespace {

struct Allegato {
    const char* codice;
    const char* gruppo;  // ALL_Elaborazione
    const char* numero;  // ALL_NumStandard
    const char* titolo;  // ALL_TitStandard, kept as written (some end with a blank)
    const char* descrizione;
};

// "*CONTO*" stands for the account number in the titles the analyses print.
constexpr Allegato kAllegati[] = {
    {"VOR_MOVIMENTI08", "BATABTEG", "00", "Lista Movimenti per Data", "Lista Movimenti per Data - Compresso"},
    {"VOR_MOVIMENTI05", "BATABTEG", "00", "Lista Movimenti per Causale", "Lista Movimenti per Causale"},
    {"VOR_MOVIMENTI03", "BATABTEG", "00", "Lista Competenze Trimestrali", "Lista Competenze Trimestrali"},
    {"VOR_ANALISITEG_001", "BATABTEG", "09", "Riproduzione E/C *CONTO* Banca", "Riproduzione E/C Banca"},
    {"VOR_ANALISITEG_002", "BATABTEG", "10", "Movimenti C/C *CONTO* Banca", "Movimenti C/C Banca - Normale"},
    {"VOR_ANALISITEG_003", "BATABTEG", "11", "Numeri Banca", "Numeri Banca - Normale"},
    {"VOR_ANALISITEG_004", "BATABTEG", "05", "Riepilogo Competenze E/C", "Riepilogo Competenze E/C"},
    {"VOR_ANALISITEG_004BIS", "BATABTEG", "06", "Competenze Rapporti Collegati", "Competenze Rapporti Collegati"},
    {"VOR_ANALISITEG_005", "BATABTEG", "07", "Tassi Medi Indicati in C/C", "Tassi Medi Indicati in C/C"},
    {"VOR_ANALISITEG_006", "BATABTEG", "08", "Tassi Medi G.U. e Tassi Soglia di Usura",
     "Tassi Medi G.U. e Tassi Soglia di Usura"},
    {"VOR_ANALISITEG_007TER", "BATABTEG", "01", "Determinazione del TEG *CONTO* ", "Determinazione del TEG - Formato 1"},
    {"VOR_ANALISITEG_009", "BATABTEG", "04", "Numeri Data Contabile", "Numeri Data Contabile"},
    {"VOR_ANALISITEG_010", "BATABTEG", "14", "Movimenti Esclusi", "Movimenti Esclusi"},
    {"VOR_ANALISITEG_007BIS", "BATABTEG", "02", "Scomposizione Interessi a Debito", "Scomposizione Interessi a Debito"},
    {"VOR_ANALISITEGTR_001", "BATABTEGT", "03", "TEG C/C *CONTO* Dati Trimestrali", "TEG C/C Dati Trimestrali"},
    {"VOR_ANALISITEGTR_002", "BATABTEGT", "15", "TEG C/C *CONTO* Dati Progressivi", "TEG C/C Dati Progressivi"},
    {"VOR_RICALCOLO_001", "BATABRICAL", "12", "Ricostruzione C/C *CONTO* - Nuovo Saldo",
     "Ricostruzione C/C - Nuovo Saldo"},
    {"VOR_RICALCOLO_002", "BATABRICAL", "16", "Lista Interessi Capitalizzati", "Lista Interessi Capitalizzati"},
    {"VOR_RICALCOLO_003", "BATABRICAL", "17", "Dettaglio Saldi ed Interessi", "Dettaglio Saldi ed Interessi"},
    {"VOR_RICALCOLO_004", "BATABRICAL", "13", "Riassunto Scalare con Dettaglio Interessi",
     "Riassunto Scalare con Dettaglio Interessi"},
};

void registra(db::Connection& conn, const Allegato& a) {
    namespace A = schema::VOR_Allegati;
    const QString codice = QString::fromLatin1(a.codice);
    const QString titolo = QString::fromLatin1(a.titolo);
    const QString numero = QString::fromLatin1(a.numero).trimmed().toUpper();
    const vb::Variant rowid =
        conn.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(A::name, A::Codice), {codice});
    const db::Params standard = {codice.toUpper(),  QString::fromLatin1(a.descrizione).trimmed(),
                                 true,              vb::Today(),
                                 QStringLiteral("VOR"), QString::fromLatin1(a.gruppo),
                                 titolo,            numero,
                                 0};
    if (rowid.isEmpty()) {
        db::Params values = standard;
        values.push_back(titolo.trimmed());
        values.push_back(numero);
        conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(A::name, A::Codice, A::Descrizione, A::Attivo, A::DataRuriridomento, A::ALL_Applicazione,
                           A::ALL_Elaborazione, A::ALL_TitStandard, A::ALL_NumStandard)
                      .arg(A::ALL_NumGruppo, A::ALL_Titolo, A::ALL_NumImpostato),
                  values);
        return;
    }
    // The user's own title and number stay.
    db::Params values = standard;
    values.push_back(rowid);
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ?, %9 = ?, %10 = ? "
                             "WHERE rowid = ?")
                  .arg(A::name, A::Codice, A::Descrizione, A::Attivo, A::DataRuriridomento, A::ALL_Applicazione,
                       A::ALL_Elaborazione, A::ALL_TitStandard, A::ALL_NumStandard)
                  .arg(A::ALL_NumGruppo),
              values);
}

}  // namespace

void Allegati_Carica() {
    for (const Allegato& a : kAllegati) {
        try {
            const db::ConnectionPtr conn = support::Ambiente().internalConnection();
            registra(*conn, a);
        } catch (const vb::Error& e) {
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                            QStringLiteral("Attenzione !!\r\nErrore %1\r\n%2\r\nImpostazione Allegato %3")
                                .arg(e.number())
                                .arg(e.description(), QString::fromLatin1(a.codice)));
        }
    }
}

}  // namespace modVORTabelle
