// The key store's values a run decides by: the mortgage's parameters. Each declared as a
// field of the value column it is kept in, read by the one reader of the fields.

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "schema/sql.h"
#include "support/utilita.h"

#include <cstring>
#include <limits>

namespace schema {

namespace {

namespace K = VOR_TabKeys;
using modVORComune::KeyBoolean;
using modVORComune::KeyDate;
using modVORComune::KeyNumber;

constexpr Campo giornoMutuo(const char* nome) {
    return giorno(K::DataRuriridomento, nome, false, kFirstMortgageDate, kLastAcceptedDate);
}
// A flag the editor stores True or False: -1 or 1 as older files and SQLite keep a True.
constexpr Campo flagChiave(const char* nome) { return intero(K::BAS_Boolean, nome, -1, 1); }
constexpr Campo elenco(const char* nome, long long ultimo, bool femminile = false) {
    Campo c = intero(K::BAS_Numerico, nome, 0, ultimo);
    c.femminile = femminile;
    return c;
}

// The list positions are those of the parameter window's lists.
const CampoChiave kMutuo[] = {
    {key::MUTUO01, KeyDate, giornoMutuo("Data Accensione")},
    // The years as the window's text reads them: any finite number, never empty.
    {key::MUTUO01, KeyNumber, importo(K::BAS_Numerico, "Durata")},
    {key::MUTUO01, KeyBoolean, flagChiave("Lire")},
    {key::MUTUO02, KeyNumber, elenco("Frequenza", 2, true)},  // monthly, quarterly, half-yearly
    {key::MUTUO02, KeyDate, giornoMutuo("Data Prima Scadenza")},
    {key::MUTUO03, KeyNumber, elenco("Tipo Mutuo", 4)},  // fixed, Euribor 1/3/6 months, IRS
    {key::MUTUO04, KeyNumber, elenco("Tipo Rate Iniziali", 1)},
    {key::MUTUO05, KeyNumber, elenco("Tipo Tasso Iniziale", 4)},
    {key::MUTUO10, KeyBoolean, flagChiave("Mora Aggiunta")},
};

RigaLetta rigaChiave(const char* codice) { return RigaLetta(QStringLiteral("Chiave %1").arg(QLatin1String(codice))); }

}  // namespace

const CampoChiave& chiaveMutuo(const char* codice, int tipo) {
    for (const CampoChiave& k : kMutuo)
        if (std::strcmp(k.codice, codice) == 0 && k.tipo == tipo) return k;
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    QStringLiteral("%1: chiave %2 non dichiarata").arg(QLatin1String(K::name), QLatin1String(codice)));
}

std::optional<vb::Variant> Chiave_LeggiCampo(db::Connection& conn, const CampoChiave& k) {
    // The first row of the code, as the key store reads it.
    // A whole number is read as stored ("+": a Boolean column would read 99 as True).
    const bool intero = k.campo.dominio == Dominio::Intero;
    auto q = conn.query(QStringLiteral("SELECT %4%1 FROM %2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                            .arg(sql::name(k.campo.colonna), sql::name(K::name), sql::name(K::Codice),
                                 intero ? QStringLiteral("+") : QString()),
                        {QString::fromLatin1(k.codice)});
    if (!q.next()) return std::nullopt;
    const RigaLetta riga = rigaChiave(k.codice);
    if (!intero) return Campo_Leggi(q, 0, k.campo, riga);
    // A whole number kept in a Double or Boolean column: read as a number, then held to
    // the field's rule (a whole value of its range).
    Campo numero = k.campo;
    numero.dominio = Dominio::Importo;
    const double v = Campo_Leggi(q, 0, numero, riga).toDouble();
    Campo_ControllaScrittura(k.campo, v, riga);
    return vb::Variant(static_cast<long long>(v));
}

double Chiave_NumeroInTesto(const char* codice, const char* nome, const QString& testo, NumeroInTesto come) {
    try {
        const support::Utilita u;
        switch (come) {
        case NumeroInTesto::Single: return u.TestoInSingle(testo);
        case NumeroInTesto::Intero: return u.TestoInInteger(testo);
        case NumeroInTesto::Double: break;
        }
        return u.TestoInDouble(testo);
    } catch (const vb::Error&) {
        // "\"\" non è un numero" or "Overflow" named no key: the parameter it belongs to is named.
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("%1: %2 non valido (\"%3\")")
                                                           .arg(rigaChiave(codice).text(), QString::fromUtf8(nome),
                                                                testo.left(32)));
    }
}

}  // namespace schema

// ---- the annex catalogue ------------------------------------------------------------------

namespace schema {

namespace {

namespace A = VOR_Allegati;

// As the build tool registers a row and the annex editor rewrites its title and number:
// every width that of its column. A title may be Null (the editor's list stops there, as
// its own rule says); the group is 0 for an annex of one format.
constexpr Campo kAllegato[] = {
    testo(A::Codice, "Codice", 32),
    testo(A::ALL_Applicazione, "Applicazione", 32),
    testo(A::ALL_Elaborazione, "Sezione", 32, true),
    testo(A::ALL_TitStandard, "Titolo Standard", 64, true),
    testo(A::ALL_NumStandard, "Numero Standard", 8, true),
    intero(A::ALL_NumGruppo, "Gruppo", 0, std::numeric_limits<std::int16_t>::max()),  // the format window's
    testo(A::ALL_Titolo, "Titolo", 64, true),
    testo(A::ALL_NumImpostato, "Numero", 8, true),
    testo(A::Descrizione, "Descrizione", 64, true),
};

}  // namespace

const Tracciato& tracciatoAllegati() {
    static const Tracciato t{A::name, A::ALL_ID, "Allegato n. %1", kAllegato};
    return t;
}

void Allegati_Controlla(db::Connection& interno, const QString& applicazione) {
    const Tracciato& t = tracciatoAllegati();
    // A small table: every row of the application, by key, checked whole.
    auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(%3) = ? ORDER BY %4")
                               .arg(Tracciato_Colonne(t), sql::name(t.tabella), sql::name(A::ALL_Applicazione),
                                    sql::name(t.chiave)),
                           {applicazione.trimmed().toUpper()});
    while (q.next()) Tracciato_Controlla(q, 0, t);
}

QString Allegato_NumeroRifiuto(const QString& testo) {
    const QString t = testo.trimmed();
    // "00" is what the registration stores for the movement lists: refusing it would hold
    // the user in a box the program filled itself, every other way out of it held up.
    if (t.isEmpty() || t == QLatin1String(kNumeroMovimenti))
        return {};
    if (!vb::IsNumeric(t))
        return QStringLiteral("Il numero di Allegato deve essere Nullo o Numerico");
    const double v = vb::Val(t);
    if (v < 1 || v > 999)
        return QStringLiteral("Il numero di Allegato deve essere compreso tra '0' e '999'");
    return {};
}

}  // namespace schema
