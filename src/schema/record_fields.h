#pragma once

// What each field of the stored record tables may hold, declared once: the movements
// (VOR_Movimenti), their breakdowns (VOR_CBX), the monthly totals (VOR_Saldi), the
// pre-analysis rows (VOR_Preanalisi), the instalments (ZEL_Rate, ZEL_RateRic) and the
// payments (ZEL_Pagamenti). The one reader of a record checks every field it hands out
// against its declaration, and the editors and engines refuse at typing or development
// what that reader would refuse, with the same rule (Campo_Rifiuto): what the program
// writes, every run takes.
//
// Refusals raise vb::Error(ErrorCode::InvalidArgument) "<row>: <field> <why>", the row
// named by its table's key ("Movimento n. 3", "Dettaglio n. 5", "Saldo n. 2",
// "Rata n. 61", "Pagamento n. 4", "Preanalisi n. 1"), the why one of "mancante" (Null;
// a Null sign is "non valido"), "non valido" / "non valida" (no value of the field's
// kind, a whole number outside its range) and "<day> fuori limiti (<first>-<last>)".

#include "platform/db.h"
#include "platform/vb.h"
#include "schema/date_bounds.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace schema {

enum class Dominio : std::uint8_t {
    Giorno,    // a day stored "yyyy-mm-dd", a real day within [minimo, massimo] (serials):
               // the one form SQL compares rightly with a bound date
    Importo,   // a finite number
    Tasso,     // a finite number a single-precision column holds
    Intero,    // a whole number stored as one, within [minimo, massimo]
    Segno,     // "D" (debit) or "A" (credit), exactly: any other sign refused, never taken
               // as a credit (a debit stored "d" or "D " would add to the credits)
    Libero,    // a text, flag or number no run decides by: read as stored
    Testo,     // a text of at most `massimo` characters, as its column is declared (a
               // number or a blob reads as its text); a longer one is refused
    Flag,      // a Boolean a run decides by, stored as a whole number: 0 false, any other
               // true; its Null reads as `zeroVale` (one meaning for every reader), or is
               // "mancante" where the field is richiesto
};

struct Campo {
    const char* colonna;  // the column's name (schema/columns.h)
    const char* nome;     // the field as a refusal names it: "Data Valuta"
    Dominio dominio;
    bool facoltativo = false;  // Null has a meaning of its own (else "mancante")
    long long minimo = 0;
    long long massimo = 0;
    bool femminile = false;  // "non valida" (a date, a Data...), else "non valido"
    long long zeroVale = 0;  // an Intero's stored 0 reads as this when not 0 (conZero)
    bool conOra = false;     // a Giorno may carry a time of day after it, dropped (conOra)
    bool pari = false;       // a Segno that may also be "=" (segnoOPari)

    bool operator==(const Campo&) const = default;
};

// Field makers, so that a declaration reads as a list.
constexpr Campo giorno(const char* colonna, const char* nome, bool facoltativo = false,
                       vb::Date primo = kFirstAcceptedDate, vb::Date ultimo = kLastAcceptedDate) {
    return Campo{colonna, nome, Dominio::Giorno, facoltativo, primo.serial(), ultimo.serial(), true};
}
constexpr Campo importo(const char* colonna, const char* nome, bool facoltativo = false) {
    return Campo{colonna, nome, Dominio::Importo, facoltativo};
}
constexpr Campo tasso(const char* colonna, const char* nome, bool facoltativo = false) {
    return Campo{colonna, nome, Dominio::Tasso, facoltativo};
}
constexpr Campo intero(const char* colonna, const char* nome, long long minimo, long long massimo,
                       bool facoltativo = false) {
    return Campo{colonna, nome, Dominio::Intero, facoltativo, minimo, massimo};
}
constexpr Campo segno(const char* colonna, const char* nome = "Segno") {
    return Campo{colonna, nome, Dominio::Segno};
}
constexpr Campo libero(const char* colonna, const char* nome) {
    return Campo{colonna, nome, Dominio::Libero, true};
}
constexpr Campo testo(const char* colonna, const char* nome, long long lunghezza, bool facoltativo = false) {
    return Campo{colonna, nome, Dominio::Testo, facoltativo, 0, lunghezza};
}
// A flag whose stored Null means `nullo`.
constexpr Campo flag(const char* colonna, const char* nome, bool nullo, bool femminile = false) {
    return Campo{colonna, nome, Dominio::Flag, true, 0, 0, femminile, nullo ? 1 : 0};
}
// The same field where its row must have it: a Null is "mancante" (a selection by it has
// no place for one).
constexpr Campo richiesto(Campo c) {
    c.facoltativo = false;
    return c;
}
// A whole number whose stored 0, which older files hold, every reader takes as `vale`.
constexpr Campo conZero(Campo c, long long vale) {
    c.zeroVale = vale;
    return c;
}

// A sign that may also be "=", neither debit nor credit (a reason code's, which leaves
// the movement's own sign free).
constexpr Campo segnoOPari(const char* colonna, const char* nome = "Segno") {
    Campo c = segno(colonna, nome);
    c.pari = true;
    return c;
}
// A day that may be stored with a time of day ("yyyy-mm-dd hh:mm:ss"), read as its day:
// for a table read by its key, where no selection or order by date must place the text.
constexpr Campo conOra(Campo c) {
    c.conOra = true;
    return c;
}
// The whole numbers stored that a reader of the field takes as `letto` (with conZero, a
// stored 0 too): for a selection by stored value in SQL.
std::vector<long long> Campo_Memorizzati(const Campo& c, long long letto);

// A table's record: its key, which names a row in a refusal, and every field a reader
// may hand out, in the order of its select list.
struct Tracciato {
    const char* tabella;
    const char* chiave;
    const char* riga;  // "Movimento n. %1"
    std::span<const Campo> campi;
    // The key's own field where the key is stored as any other value (an instalment's
    // number), not as the table's rowid: checked wherever the key is read.
    const Campo* campoChiave = nullptr;

    // The field of that column (case-insensitive); raises vb::Error when undeclared, a
    // programming error a test finds.
    const Campo& campo(std::string_view colonna) const;
    // Its position in the select list, the key being 0.
    int posizione(std::string_view colonna) const;
    QString rigaN(long long id) const;
};

// What one path requires of a table's fields (below).
struct Percorso;

// The declarations of the account's tables (record_fields.cpp).
const Tracciato& tracciatoMovimenti();      // VOR_Movimenti
const Tracciato& tracciatoScomposizioni();  // VOR_CBX
const Tracciato& tracciatoSaldi();          // VOR_Saldi
// The movement's type, as every reader takes it (a stored 0 reads as 1).
const Campo& campoTipoMovimento();

// ---- the pre-analysis rows ----
// VOR_Preanalisi holds two kinds of row, told apart by MvA_TipoOperazione (0: the numbers
// of a value date; 8: the interest, CMS and charges of a closing), whose columns mean
// different things: a declaration for each, both listing the same columns in the same
// order, so that one select list and one insert serve both. "Preanalisi n. %1".
inline constexpr int kPreanalisiNumeri = 0;
inline constexpr int kPreanalisiSpese = 8;
const Tracciato& tracciatoPreanalisiNumeri();
const Tracciato& tracciatoPreanalisiSpese();

// "<key>, <field>, ...": the select list of a whole record, the key first.
QString Tracciato_Colonne(const Tracciato& t);

// The value in column i of the query's row, after its field's check: Null for an absent
// optional field; a Giorno as vb::Date, an Importo or Tasso as double (a Tasso through
// float), an Intero as long long, a Segno as its text, a Libero as stored.
vb::Variant Campo_Leggi(const db::Query& q, int i, const Campo& c, const RigaLetta& riga);
// The same for the field of `colonna` on a row selected as Tracciato_Colonne lists the
// record, its key at `first`.
vb::Variant Tracciato_Leggi(const db::Query& q, int first, const Tracciato& t, std::string_view colonna,
                            const RigaLetta& riga);
// The check alone.
void Campo_Controlla(const db::Query& q, int i, const Campo& c, const RigaLetta& riga);
// Every declared field of the row, its columns from `first` on in the record's order
// (the key at `first`, as Tracciato_Colonne selects them).
void Tracciato_Controlla(const db::Query& q, int first, const Tracciato& t);

// The rule a writer applies before it stores, or an editor at typing: nothing when the
// value is one the reader takes, else the refusal's words without the row
// ("Data Valuta fuori limiti (01/01/1970-31/12/2099)"). A vb::Date is a day; a text must
// be what the reader takes of a stored value (a Giorno given as text is refused).
QString Campo_Rifiuto(const Campo& c, const vb::Variant& v);
// The same rule for a value of a known type, with no Variant made for it: a plan checks
// nine values of each of its thousand instalments whenever it is developed.
QString Campo_Rifiuto(const Campo& c, double v);
QString Campo_Rifiuto(const Campo& c, long long v);
QString Campo_Rifiuto(const Campo& c, vb::Date v);
// The same raised as the reader raises it, naming the row.
void Campo_ControllaScrittura(const Campo& c, const vb::Variant& v, const RigaLetta& riga);

// Whether an index of the table begins with that column.
bool Colonna_Indicizzata(db::Connection& conn, const char* tabella, const char* colonna);

// Every row, by key, whose stored value of that field the field refuses, with the
// refusal's text naming it (as Tracciato_ControllaColonna below would raise it): for a window
// that shows such rows to be corrected rather than refusing them. The same one pass, and
// one more for each refused value many rows hold.
struct RigaRifiutata {
    long long chiave;
    QString rifiuto;
};
std::vector<RigaRifiutata> Tracciato_RifiutiColonna(db::Connection& conn, const Tracciato& t, std::string_view colonna);

// Refuses (as the reader does, naming the first row by key that holds it) any stored
// value of one field that the field refuses, wherever it sorts: a run that selects by
// that column in SQL calls it first, since a value no comparison can place would leave
// its row out, or take it, without a word. One pass over the column's distinct values,
// along its index where it has one. Through a path, the field as the path reads it: a
// selection by value date has no place for a Null value date either, which the table lets
// be empty (percorsoMovimentiValuta).
// With Limiti::Qualsiasi a day field takes any real day stored as it stores its days,
// its range aside: for the opening, which offers to delete the movements booked out of range.
enum class Limiti : std::uint8_t { DelCampo, Qualsiasi };
void Tracciato_ControllaColonna(db::Connection& conn, const Tracciato& t, std::string_view colonna,
                                Limiti limiti = Limiti::DelCampo);
void Tracciato_ControllaColonna(db::Connection& conn, const Percorso& p, std::string_view colonna,
                                Limiti limiti = Limiti::DelCampo);
// The field of `colonna` as those checks take it.
Campo Tracciato_CampoControllato(const Tracciato& t, std::string_view colonna, Limiti limiti);
Campo Tracciato_CampoControllato(const Percorso& p, std::string_view colonna, Limiti limiti);

// Tracciato_ControllaColonna's check made on the rows of a read that takes every row of
// the table anyway, in any order: each row offered as it is read (its key and the value
// in columns `chiave` and `i`), then concludi raises the refusal that check would raise.
class ControlloColonna {
public:
    ControlloColonna(const Tracciato& t, std::string_view colonna, Limiti limiti = Limiti::DelCampo);
    ControlloColonna(const Percorso& p, std::string_view colonna, Limiti limiti = Limiti::DelCampo);
    // Whether the row's value is taken.
    bool riga(const db::Query& q, int chiave, int i);
    // Whether the value in column i is taken, with no row named: for a first pass over the
    // distinct values alone, the rows of a refused one sought only when there is one.
    bool prende(const db::Query& q, int i) const;
    void concludi() const;

private:
    const Tracciato* m_t;
    Campo m_campo;
    std::optional<long long> m_primo;  // the lowest key of a refused value
    QString m_perche;
};

// ---- what a path requires, and a writer's columns ---------------------------------------
// Declared next to the table's declaration, once: a reader takes its fields through its
// path, a writer its SQL and its checks through its columns.

// The fields a path requires where its table lets them be empty (a run by value date
// needs the value date), and those it lets be empty where the table requires them.
struct Percorso {
    const Tracciato& (*tracciato)();
    std::span<const char* const> richiesti;
    std::span<const char* const> facoltativi = {};

    // The field of `colonna` as this path reads it.
    Campo campo(std::string_view colonna) const;
    // Every field of the record as this path reads it, in the declaration's order.
    std::vector<Campo> campi() const;
    // Tracciato_Leggi on this path.
    vb::Variant leggi(const db::Query& q, int first, std::string_view colonna, const RigaLetta& riga) const;
};

// A writer's columns in the order it binds its values, the key left out where the table
// numbers its rows itself (a key stored as any other value, an instalment's number, is one
// of them). Its check takes each field as `percorso` reads it where the writer stores what
// the table lets be empty (the plan's dates), else as declared.
struct Scrittura {
    const Tracciato& (*tracciato)();
    std::span<const char* const> colonne;
    const Percorso* percorso = nullptr;

    // The field of `colonna` as the writer's check takes it.
    Campo campo(std::string_view colonna) const;
    // Those of its columns, in their order.
    std::vector<Campo> campi() const;

    // The table's key, then the columns: for a writer that numbers its new rows itself.
    std::vector<const char*> conChiave() const;
    QString colonneSql() const;                     // "a, b, c"
    QString insertSql() const;                      // INSERT INTO t (a, b, c) VALUES (?,?,?)
    QString updateSql() const;                      // UPDATE t SET a=?, b=?, c=? WHERE key=?
    // Each value, in the columns' order, by its field's writer's rule (Campo_ControllaScrittura).
    void controlla(const db::Params& valori, const RigaLetta& riga) const;
};

// The movements' paths: a reader of the value date requires it (the ledger, a run by
// value date, a selection by either date), a run by booking date lets it be empty.
const Percorso& percorsoMovimentiValuta();
const Percorso& percorsoMovimentiContabile();
// The writers of the account's tables: a movement's every field in the declaration's
// order; a breakdown's eight amounts, then CBX_IDRiga; a month's date, count, Euro debit,
// Lire debit, Euro credit, Lire credit.
const Scrittura& scritturaMovimenti();
const Scrittura& scritturaScomposizioni();
const Scrittura& scritturaSaldi();

// ---- the mortgage's tables (record_fields_zel.cpp) -------------------------------------
// Their days run from kFirstMortgageDate. An instalment is named "Rata n. <RAT_Rata>", a
// payment "Pagamento n. <PAG_ID>", a late-interest rate "Tasso di Mora" (its window shows
// no number of it).

inline constexpr long long kRataPagata = -1;  // RAT_Stato of an instalment paid normally

const Tracciato& tracciatoRate();             // ZEL_Rate
const Tracciato& tracciatoRateRicalcolo();    // ZEL_RateRic, the same fields
const Tracciato& tracciatoPiano(bool ricalcolo);
const Tracciato& tracciatoPagamenti();        // ZEL_Pagamenti
const Tracciato& tracciatoTassiMora();        // ZEL_InteressiR

// The plan's paths: a payment proposal requires the due and reference dates; the
// writers every field they store; a late-interest run the due date, and lets the capital
// share of the currency it does not sum (Euro with `lire`, else Lire) be absent.
const Percorso& percorsoRateProposta();
const Percorso& percorsoRateScritte(bool ricalcolo);
const Percorso& percorsoRateMora(bool ricalcolo, bool lire);
// The plan's writer (ZEL_Rate, or ZEL_RateRic): the due date, the reference date (stored as
// the due date), the rate, the Lire and Euro amounts, the Lire and Euro capital shares, the
// state, the note, Attivo, then the instalment's number; checked as percorsoRateScritte.
const Scrittura& scritturaPiano(bool ricalcolo);
// The payments window's writer: the instalment, Attivo, the note, the reference date, the
// payment date, the late-interest rate, the Lire and Euro amounts, the Euro and Lire charges
// (PAG_ID, a new key, before them).
const Scrittura& scritturaPagamenti();

// An Importo or Tasso through Campo_Leggi, where an absent optional figure (a charge)
// reads 0.
double Campo_LeggiNumero(const db::Query& q, int i, const Campo& c, const RigaLetta& riga);

// ---- the rate tables (record_fields_tassi.cpp) -----------------------------------------
// The dated rows of a rate table (VOR_InteressiR, in the account's and the internal
// database alike), named "Tasso n. <TIR_ID>", and their headers (VOR_InteressiT),
// "Tabella Tassi n. <TIN_ID>". Their days run from kFirstMortgageDate: the standard
// series go back to 1942.
const Tracciato& tracciatoTassi();         // VOR_InteressiR
const Tracciato& tracciatoTestateTassi();  // VOR_InteressiT
// ---- the key store's values (record_fields_chiavi.cpp) -----------------------------------
// A key of VOR_TabKeys whose value a run decides by, declared as a field of one of its
// value columns: a refusal names the key's code ("Chiave MUTUO02: Frequenza non valida").
// Numbers and flags are stored as doubles and Booleans: a whole-number field takes a
// whole value of its range however stored.
struct CampoChiave {
    const char* codice;  // schema/keys.h
    int tipo;            // the key store's kind (modVORComune::KeyNumber ...)
    Campo campo;
};

// The mortgage's parameters: MUTUO01 to MUTUO10, by code and kind; raises when undeclared.
const CampoChiave& chiaveMutuo(const char* codice, int tipo);
// The value of the key's first row through its field; nothing when no row has the code
// (the window's reading stops there). Raises the refusal naming the key.
std::optional<vb::Variant> Chiave_LeggiCampo(db::Connection& conn, const CampoChiave& k);
// A number kept as the text the window shows (an amount, a rate, a count), read as the
// user's typing is read; a text that is none raises the refusal naming the key.
enum class NumeroInTesto : std::uint8_t { Double, Single, Intero };
double Chiave_NumeroInTesto(const char* codice, const char* nome, const QString& testo,
                            NumeroInTesto come = NumeroInTesto::Double);

// ---- the annex catalogue (record_fields_chiavi.cpp) --------------------------------------
// VOR_Allegati of the internal database, as its build tool and the annex editor write it:
// "Allegato n. <ALL_ID>". Every reader checks the rows of the application it lists first.
const Tracciato& tracciatoAllegati();
// Every row of the application (its code compared as the readers compare it) checked
// against the declaration: the first refused, by key, raises its refusal.
void Allegati_Controlla(db::Connection& interno, const QString& applicazione);
// The user's annex number (ALL_NumImpostato) as the annex editor takes it: empty (no
// number), a number from 1 to 999, or "00", the number the movement lists are registered
// with and keep as their own (no number). Empty when taken, else why not, as the editor
// says it. The readers take the field as its text.
QString Allegato_NumeroRifiuto(const QString& testo);
inline constexpr char kNumeroMovimenti[] = "00";  // the movement lists' standard number

// ---- a key stored as any other value ----

// The key in column i of the query's row, through its field where the table declares one
// (Tracciato::campoChiave), else as stored: a key refused names its row with no number
// ("Rata n. ?: Numero Rata non valido"), since it has none.
long long Tracciato_Chiave(const db::Query& q, int i, const Tracciato& t);

}  // namespace schema
