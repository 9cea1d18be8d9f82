#include "schema/record_fields.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <QTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace schema {

namespace {

QString mancante() { return QStringLiteral("mancante"); }
QString nonValido(const Campo& c) { return c.femminile ? QStringLiteral("non valida") : QStringLiteral("non valido"); }

QString fuoriLimiti(const Campo& c, const QString& valore) {
    const QString primo = vb::Date(static_cast<std::int32_t>(c.minimo)).toString();
    const QString ultimo = vb::Date(static_cast<std::int32_t>(c.massimo)).toString();
    return QStringLiteral("%1fuori limiti (%2-%3)")
        .arg(valore.isEmpty() ? QString() : valore + QLatin1Char(' '), primo, ultimo);
}

// A day far outside the calendar is not shown: its text would mean nothing.
QString giornoMostrabile(vb::Date d) {
    return d >= vb::Date::fromYmd(100, 1, 1) && d <= vb::Date::fromYmd(9999, 12, 31) ? d.toString() : QString();
}

// The refusal's words without the row, or nothing: one rule for what is read and what is written.
QString perGiorno(const Campo& c, vb::Date d) {
    if (d.serial() >= c.minimo && d.serial() <= c.massimo) return {};
    return fuoriLimiti(c, giornoMostrabile(d));
}

QString perNumero(const Campo& c, double v) {
    if (!std::isfinite(v)) return nonValido(c);  // infinity turns every sum after it into "inf"
    if (c.dominio == Dominio::Tasso && !(std::fabs(v) <= std::numeric_limits<float>::max())) return nonValido(c);
    return {};
}

// A whole number outside its range is none of the field's values (a type, a state).
QString perIntero(const Campo& c, long long v) { return v >= c.minimo && v <= c.massimo ? QString() : nonValido(c); }

// Wider than its column: another program's text, which no editor of the program writes.
QString perTesto(const Campo& c, const QString& t) { return t.size() <= c.massimo ? QString() : nonValido(c); }

QString perSegno(const Campo& c, const QString& s) {
    return s == QLatin1String("D") || s == QLatin1String("A") || (c.pari && s == QLatin1String("="))
               ? QString()
               : nonValido(c);
}

[[noreturn]] void rifiuta(const RigaLetta& riga, const Campo& c, const QString& perche) {
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    QStringLiteral("%1: %2 %3").arg(riga.text(), QString::fromUtf8(c.nome), perche));
}

// The day of a text "yyyy-mm-dd hh:mm:ss" (a real day and time, nothing after them).
std::optional<vb::Date> giornoConOra(const db::Query& q, int i) {
    const std::optional<std::string_view> b = q.storedTextBytes(i);
    if (!b || b->size() != 19 || (*b)[10] != ' ') return std::nullopt;
    const QString s = QString::fromLatin1(b->data(), 19);
    if (!QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss")).isValid()) return std::nullopt;
    return vb::Date::fromIso(QStringView(s).left(10));
}

// The stored value read by the field's rule, or the refusal's words.
struct Lettura {
    vb::Variant valore;
    QString rifiuto;
};

// The reading of a Null, or nothing for a stored value.
std::optional<Lettura> nullo(const db::Query& q, int i, const Campo& c) {
    if (!q.isNull(i)) return std::nullopt;
    if (c.facoltativo) return Lettura{vb::Variant::null(), {}};
    // A sign is a letter or none: no sign reads as no valid one.
    return Lettura{{}, c.dominio == Dominio::Segno ? nonValido(c) : mancante()};
}

Lettura leggi(const db::Query& q, int i, const Campo& c) {
    // The form the program writes, which every row holds and which is no Null, is looked
    // for before a Null: a movement's read asks this of each of its fields.
    switch (c.dominio) {
    case Dominio::Giorno: {
        // Only the text the program writes: any other form SQL compares as no day, so a
        // selection by period would leave its row out, or take it, in silence.
        if (const std::optional<vb::Date> d = q.storedIsoDay(i)) return {*d, perGiorno(c, *d)};
        if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
        if (c.conOra) {
            if (const std::optional<vb::Date> d = giornoConOra(q, i)) return {*d, perGiorno(c, *d)};
        }
        vb::Date g;
        try {
            g = q.getDate(i);
        } catch (const vb::Error&) {
            return {{}, nonValido(c)};  // a text or blob that reads as no day
        }
        if (const QString fuori = perGiorno(c, g); !fuori.isEmpty()) return {{}, fuori};
        if (!q.isStoredIsoDate(i)) return {{}, nonValido(c)};
        return {g, {}};  // a column not declared DATE
    }
    case Dominio::Importo:
    case Dominio::Tasso: {
        double v = 0;
        if (const std::optional<double> stored = q.storedDouble(i)) {
            v = *stored;
        } else {
            if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
            try {
                v = q.getDouble(i);
            } catch (const vb::Error&) {
                return {{}, nonValido(c)};  // a text or blob that is no number
            }
        }
        if (c.dominio == Dominio::Tasso && std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
            v = static_cast<double>(static_cast<float>(v));
        return {v, perNumero(c, v)};
    }
    case Dominio::Intero: {
        std::optional<long long> stored = q.storedInteger(i);
        if (!stored) {
            // A fraction or a text equals no whole number a selection binds.
            if (!q.isStoredInteger(i)) {
                if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
                return {{}, nonValido(c)};
            }
            stored = q.getInt(i);
        }
        const long long v = *stored;
        return {v == 0 && c.zeroVale != 0 ? c.zeroVale : v, perIntero(c, v)};
    }
    case Dominio::Segno: {
        // The two letters every movement holds, compared as stored; anything else as its text.
        if (const std::optional<std::string_view> stored = q.storedText(i)) {
            if (*stored == "D") return {QStringLiteral("D"), {}};
            if (*stored == "A") return {QStringLiteral("A"), {}};
        }
        if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
        const QString s = q.getText(i);
        return {s, perSegno(c, s)};
    }
    case Dominio::Testo: {
        if (const std::optional<std::string_view> stored = q.storedText(i)) {
            // Counted in characters only when the bytes could exceed the width.
            if (static_cast<long long>(stored->size()) <= c.massimo) return {q.getText(i), {}};
        }
        if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
        const QString t = q.getText(i);
        return {t, perTesto(c, t)};
    }
    case Dominio::Flag:
        // A whole number, as every writer stores a Boolean; a Null has the one meaning the
        // field declares; a fraction, text or blob is no flag.
        if (q.isNull(i)) return c.facoltativo ? Lettura{c.zeroVale != 0, {}} : Lettura{{}, mancante()};
        if (q.isStoredInteger(i)) return {q.getInt(i) != 0, {}};
        return {{}, nonValido(c)};
    case Dominio::Libero:
        break;
    }
    if (std::optional<Lettura> n = nullo(q, i, c)) return std::move(*n);
    return {q.value(i), {}};
}

}  // namespace

std::vector<long long> Campo_Memorizzati(const Campo& c, long long letto) {
    std::vector<long long> out;
    if (c.zeroVale != 0 && letto == c.zeroVale) out.push_back(0);
    if (!(c.zeroVale != 0 && letto == 0)) out.push_back(letto);
    return out;
}

const Campo& Tracciato::campo(std::string_view colonna) const {
    const int p = posizione(colonna);
    if (p == 0 && campoChiave) return *campoChiave;
    if (p <= 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("%1: campo %2 non dichiarato")
                            .arg(QLatin1String(tabella), QString::fromUtf8(colonna.data(), static_cast<int>(colonna.size()))));
    return campi[static_cast<std::size_t>(p - 1)];
}

int Tracciato::posizione(std::string_view colonna) const {
    // Column names are ASCII: compared without a text made for each (a save asks it per row).
    const auto uguale = [&](const char* nome) {
        std::size_t k = 0;
        for (; nome[k] != '\0'; ++k) {
            if (k >= colonna.size()) return false;
            const auto basso = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
            if (basso(nome[k]) != basso(colonna[k])) return false;
        }
        return k == colonna.size();
    };
    if (uguale(chiave)) return 0;
    for (std::size_t k = 0; k < campi.size(); ++k)
        if (uguale(campi[k].colonna)) return static_cast<int>(k) + 1;
    return -1;
}

QString Tracciato::rigaN(long long id) const { return RigaLetta::numerata(riga, id).text(); }

QString Tracciato_Colonne(const Tracciato& t) {
    QString out = sql::name(t.chiave);
    for (const Campo& c : t.campi) out += QStringLiteral(", ") + sql::name(c.colonna);
    return out;
}

vb::Variant Campo_Leggi(const db::Query& q, int i, const Campo& c, const RigaLetta& riga) {
    Lettura l = leggi(q, i, c);
    if (!l.rifiuto.isEmpty()) rifiuta(riga, c, l.rifiuto);
    return l.valore;
}

vb::Variant Tracciato_Leggi(const db::Query& q, int first, const Tracciato& t, std::string_view colonna,
                            const RigaLetta& riga) {
    return Campo_Leggi(q, first + t.posizione(colonna), t.campo(colonna), riga);
}

void Campo_Controlla(const db::Query& q, int i, const Campo& c, const RigaLetta& riga) {
    const Lettura l = leggi(q, i, c);
    if (!l.rifiuto.isEmpty()) rifiuta(riga, c, l.rifiuto);
}

void Tracciato_Controlla(const db::Query& q, int first, const Tracciato& t) {
    const RigaLetta riga = RigaLetta::numerata(t.riga, Tracciato_Chiave(q, first, t));
    for (std::size_t k = 0; k < t.campi.size(); ++k) {
        const Campo& c = t.campi[k];
        if (c.dominio == Dominio::Libero) continue;
        Campo_Controlla(q, first + 1 + static_cast<int>(k), c, riga);
    }
}

namespace {

// The writer's rule for a value of each type the writers store, by the field's domain.
QString perDouble(const Campo& c, double d) {
    switch (c.dominio) {
    case Dominio::Importo:
    case Dominio::Tasso:
        return perNumero(c, d);
    case Dominio::Intero:
        if (!std::isfinite(d) || d != std::floor(d)) return nonValido(c);
        if (d < static_cast<double>(c.minimo) || d > static_cast<double>(c.massimo)) return nonValido(c);
        return {};
    case Dominio::Flag:
        return std::isfinite(d) && d == std::floor(d) ? QString() : nonValido(c);
    case Dominio::Testo:
    case Dominio::Libero:
        return {};
    case Dominio::Giorno:
    case Dominio::Segno:
        break;
    }
    return nonValido(c);
}

QString perLongLong(const Campo& c, long long v) {
    switch (c.dominio) {
    case Dominio::Importo:
    case Dominio::Tasso:
        return perNumero(c, static_cast<double>(v));
    case Dominio::Intero:
        return perIntero(c, v);
    case Dominio::Flag:
    case Dominio::Testo:
    case Dominio::Libero:
        return {};
    case Dominio::Giorno:
    case Dominio::Segno:
        break;
    }
    return nonValido(c);
}

QString perData(const Campo& c, vb::Date d) {
    if (c.dominio == Dominio::Giorno) return perGiorno(c, d);
    return c.dominio == Dominio::Libero ? QString() : nonValido(c);
}

QString percheScritto(const Campo& c, const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return c.facoltativo ? QString() : mancante();
    using T = vb::Variant::Type;
    if (c.dominio == Dominio::Flag) {
        if (v.type() == T::Bool) return {};
        return v.isNumber() ? perDouble(c, v.toDouble()) : nonValido(c);
    }
    switch (v.type()) {
    case T::Double:
        return perDouble(c, v.toDouble());
    case T::Int:
        return perLongLong(c, v.toLongLong());
    case T::Date:
        return perData(c, v.toDate());
    default:
        break;
    }
    switch (c.dominio) {
    case Dominio::Importo:
    case Dominio::Tasso:
        if (!v.isNumber()) return nonValido(c);
        return perNumero(c, v.toDouble());
    case Dominio::Segno:
        if (v.type() != T::String) return nonValido(c);
        return perSegno(c, v.toString());
    case Dominio::Testo:
        return v.type() == T::String ? perTesto(c, v.toString()) : QString();
    case Dominio::Libero:
        return {};
    case Dominio::Flag:
    case Dominio::Giorno:
    case Dominio::Intero:
        break;
    }
    return nonValido(c);
}

QString conNome(const Campo& c, const QString& perche) {
    return perche.isEmpty() ? perche : QString::fromUtf8(c.nome) + QLatin1Char(' ') + perche;
}

}  // namespace

QString Campo_Rifiuto(const Campo& c, const vb::Variant& v) { return conNome(c, percheScritto(c, v)); }
QString Campo_Rifiuto(const Campo& c, double v) { return conNome(c, perDouble(c, v)); }
QString Campo_Rifiuto(const Campo& c, long long v) { return conNome(c, perLongLong(c, v)); }
QString Campo_Rifiuto(const Campo& c, vb::Date v) { return conNome(c, perData(c, v)); }

void Campo_ControllaScrittura(const Campo& c, const vb::Variant& v, const RigaLetta& riga) {
    const QString perche = percheScritto(c, v);
    if (!perche.isEmpty()) rifiuta(riga, c, perche);
}

namespace {

// The refusal's words of one stored value of the field, or nothing.
QString rifiutoValore(const db::Query& q, int i, const Campo& c) {
    // The stored form the program writes passes at a glance: the usual case, every row.
    if (c.dominio == Dominio::Giorno) {
        if (const std::optional<vb::Date> d = q.storedIsoDay(i); d && perGiorno(c, *d).isEmpty()) return {};
    }
    return leggi(q, i, c).rifiuto;
}

}  // namespace

bool Colonna_Indicizzata(db::Connection& conn, const char* tabella, const char* colonna) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list(?) l JOIN pragma_index_info(l.name) i "
                                      "ON i.seqno = 0 AND i.name = ? COLLATE NOCASE"),
                       {QString::fromLatin1(tabella), QString::fromLatin1(colonna)})
               .toLongLong() > 0;
}

namespace {

Campo conLimiti(Campo c, Limiti limiti) {
    if (limiti == Limiti::Qualsiasi && c.dominio == Dominio::Giorno) {
        c.minimo = std::numeric_limits<long long>::min();
        c.massimo = std::numeric_limits<long long>::max();
    }
    return c;
}

}  // namespace

Campo Tracciato_CampoControllato(const Tracciato& t, std::string_view colonna, Limiti limiti) {
    return conLimiti(t.campo(colonna), limiti);
}

Campo Tracciato_CampoControllato(const Percorso& p, std::string_view colonna, Limiti limiti) {
    return conLimiti(p.campo(colonna), limiti);
}

ControlloColonna::ControlloColonna(const Tracciato& t, std::string_view colonna, Limiti limiti)
    : m_t(&t), m_campo(Tracciato_CampoControllato(t, colonna, limiti)) {}

ControlloColonna::ControlloColonna(const Percorso& p, std::string_view colonna, Limiti limiti)
    : m_t(&p.tracciato()), m_campo(Tracciato_CampoControllato(p, colonna, limiti)) {}

bool ControlloColonna::riga(const db::Query& q, int chiave, int i) {
    // Only the rows of a refused value are named, the first of them by key.
    const QString rifiuto = rifiutoValore(q, i, m_campo);
    if (rifiuto.isEmpty()) return true;
    if (const long long k = q.getInt(chiave); !m_primo || k < *m_primo) {
        m_primo = k;
        m_perche = rifiuto;
    }
    return false;
}

bool ControlloColonna::prende(const db::Query& q, int i) const { return rifiutoValore(q, i, m_campo).isEmpty(); }

void ControlloColonna::concludi() const {
    if (m_primo) rifiuta(RigaLetta::numerata(m_t->riga, *m_primo), m_campo, m_perche);
}

namespace {

void controllaColonna(db::Connection& conn, ControlloColonna& controllo, const Tracciato& t, std::string_view colonna) {
    const char* c = t.campo(colonna).colonna;
    // Each stored value once, with the lowest key that holds it, walked along the column's
    // index. A column without an index is read once in the table's order instead: grouping
    // it would sort every row first.
    const bool indice = Colonna_Indicizzata(conn, t.tabella, c);
    auto q = conn.query(indice ? QStringLiteral("SELECT MIN(%1), %2 FROM %3 GROUP BY %2")
                                     .arg(sql::name(t.chiave), sql::name(c), sql::name(t.tabella))
                               : QStringLiteral("SELECT %1, %2 FROM %3")
                                     .arg(sql::name(t.chiave), sql::name(c), sql::name(t.tabella)));
    while (q.next()) controllo.riga(q, 0, 1);
    controllo.concludi();
}

}  // namespace

void Tracciato_ControllaColonna(db::Connection& conn, const Tracciato& t, std::string_view colonna, Limiti limiti) {
    ControlloColonna controllo(t, colonna, limiti);
    controllaColonna(conn, controllo, t, colonna);
}

void Tracciato_ControllaColonna(db::Connection& conn, const Percorso& p, std::string_view colonna, Limiti limiti) {
    ControlloColonna controllo(p, colonna, limiti);
    controllaColonna(conn, controllo, p.tracciato(), colonna);
}

std::vector<RigaRifiutata> Tracciato_RifiutiColonna(db::Connection& conn, const Tracciato& t, std::string_view colonna) {
    const Campo& c = t.campo(colonna);
    const QString chiave = sql::name(t.chiave), campo = sql::name(c.colonna), tabella = sql::name(t.tabella);
    std::vector<RigaRifiutata> out;
    std::vector<std::pair<long long, QString>> gruppi;  // a refused value many rows hold: its lowest key
    {
        auto q = conn.query(QStringLiteral("SELECT MIN(%1), %2, COUNT(*) FROM %3 GROUP BY %2").arg(chiave, campo, tabella));
        while (q.next()) {
            const QString rifiuto = rifiutoValore(q, 1, c);
            if (rifiuto.isEmpty()) continue;
            if (q.getInt(2) == 1) out.push_back({q.getInt(0), rifiuto});
            else gruppi.emplace_back(q.getInt(0), rifiuto);
        }
    }
    // The other rows of those values, found by the lowest key of each (a damaged file only).
    for (const auto& [primo, rifiuto] : gruppi) {
        auto q = conn.query(QStringLiteral("SELECT group_concat(%1) FROM %2 GROUP BY %3 HAVING MIN(%1) = ?")
                                .arg(chiave, tabella, campo),
                            {primo});
        if (q.next())
            for (const QString& k : q.getText(0).split(QLatin1Char(','))) out.push_back({k.toLongLong(), rifiuto});
    }
    std::sort(out.begin(), out.end(), [](const RigaRifiutata& a, const RigaRifiutata& b) { return a.chiave < b.chiave; });
    for (RigaRifiutata& r : out)
        r.rifiuto = QStringLiteral("%1: %2 %3").arg(t.rigaN(r.chiave), QString::fromUtf8(c.nome), r.rifiuto);
    return out;
}

// ---- a key stored as any other value ----------------------------------------------------

long long Tracciato_Chiave(const db::Query& q, int i, const Tracciato& t) {
    if (!t.campoChiave) return q.getInt(i);
    const Lettura l = leggi(q, i, *t.campoChiave);
    if (l.rifiuto.isEmpty()) return l.valore.toLongLong();
    // No number names the row: it has none.
    rifiuta(RigaLetta(QString::fromLatin1(t.riga).arg(QLatin1Char('?'))), *t.campoChiave, l.rifiuto);
}

// ---- what a path requires, and a writer's columns -----------------------------------------

namespace {

bool tra(std::span<const char* const> colonne, const char* colonna) {
    return std::any_of(colonne.begin(), colonne.end(), [&](const char* c) {
        return QLatin1String(c).compare(QLatin1String(colonna), Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

Campo Percorso::campo(std::string_view colonna) const {
    Campo c = tracciato().campo(colonna);
    if (tra(richiesti, c.colonna)) c.facoltativo = false;
    if (tra(facoltativi, c.colonna)) c.facoltativo = true;
    return c;
}

std::vector<Campo> Percorso::campi() const {
    std::vector<Campo> out;
    for (const Campo& c : tracciato().campi) out.push_back(campo(c.colonna));
    return out;
}

vb::Variant Percorso::leggi(const db::Query& q, int first, std::string_view colonna, const RigaLetta& riga) const {
    return Campo_Leggi(q, first + tracciato().posizione(colonna), campo(colonna), riga);
}

std::vector<const char*> Scrittura::conChiave() const {
    std::vector<const char*> out{tracciato().chiave};
    out.insert(out.end(), colonne.begin(), colonne.end());
    return out;
}

QString Scrittura::colonneSql() const {
    QStringList out;
    for (const char* c : colonne) out << sql::name(c);
    return out.join(QStringLiteral(", "));
}

QString Scrittura::insertSql() const {
    QStringList segnaposto;
    for (std::size_t k = 0; k < colonne.size(); ++k) segnaposto << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(sql::name(tracciato().tabella), colonneSql(), segnaposto.join(QLatin1Char(',')));
}

QString Scrittura::updateSql() const {
    QStringList set;
    for (const char* c : colonne) set << sql::name(c) + QStringLiteral("=?");
    const Tracciato& t = tracciato();
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
        .arg(sql::name(t.tabella), set.join(QStringLiteral(", ")), sql::name(t.chiave));
}

Campo Scrittura::campo(std::string_view colonna) const {
    return percorso ? percorso->campo(colonna) : tracciato().campo(colonna);
}

std::vector<Campo> Scrittura::campi() const {
    std::vector<Campo> out;
    for (const char* c : colonne) out.push_back(campo(c));
    return out;
}

void Scrittura::controlla(const db::Params& valori, const RigaLetta& riga) const {
    for (std::size_t k = 0; k < colonne.size() && k < valori.size(); ++k)
        Campo_ControllaScrittura(campo(colonne[k]), valori[k], riga);
}

// ---- the account's tables ---------------------------------------------------------------

namespace M = VOR_Movimenti;
namespace X = VOR_CBX;
namespace S = VOR_Saldi;

// The program's movement types are TIM_ID 1 to 8; 0, which older files hold, reads as 1
// ("MGE") in every run: the ledger shows it so. A type above 8, which no writer of the
// program stores, is refused by name rather than taken in silence: one run would count it
// and another leave it out.
constexpr Campo kMovimento[] = {
    giorno(M::DataRuriridomento, "Data Contabile"),
    // Empty where a movement has no value date of its own: the runs by booking date take it.
    giorno(M::MvB_DataValuta, "Data Valuta", true),
    importo(M::MvB_VLImporto, "Importo Lire"),
    importo(M::MvB_VEImporto, "Importo Euro"),
    segno(M::MvB_Segno),
    // The runs decide by it which date is the movement's availability date; a Null one
    // takes the value date, as the listing by availability date reads it.
    flag(M::MvB_Operazione, "Disponibilità", true, true),
    conZero(intero(M::MvB_TipoOperazione, "Tipo", 0, kUltimoTipoMovimento), 1),
    libero(M::MvB_IDCausale, "Causale"),
    libero(M::MvB_Causale, "Causale"),
    libero(M::MvB_Documento, "Documento"),
    libero(M::Descrizione, "Descrizione"),
    libero(M::Attivo, "Attivo"),
};

constexpr Campo kScomposizione[] = {
    intero(X::CBX_IDRiga, "Movimento", 1, std::numeric_limits<long long>::max()),
    importo(X::CBX_VEInteressiD, "Interessi a Debito Euro"),
    importo(X::CBX_VLInteressiD, "Interessi a Debito Lire"),
    importo(X::CBX_VEInteressiA, "Interessi a Credito Euro"),
    importo(X::CBX_VLInteressiA, "Interessi a Credito Lire"),
    importo(X::CBX_VESpese, "Spese Euro"),
    importo(X::CBX_VLSpese, "Spese Lire"),
    importo(X::CBX_VECMS, "CMS Euro"),
    importo(X::CBX_VLCMS, "CMS Lire"),
};

constexpr Campo kSaldo[] = {
    giorno(S::DataRuriridomento, "Data"),
    importo(S::SAL_VEDare, "Dare Euro"),
    importo(S::SAL_VEAvere, "Avere Euro"),
    importo(S::SAL_VLDare, "Dare Lire"),
    importo(S::SAL_VLAvere, "Avere Lire"),
    // A month's count of movements: never more than an account can hold.
    intero(S::SAL_Movimenti, "Movimenti", 0, std::numeric_limits<std::int32_t>::max()),
};

const Tracciato& tracciatoMovimenti() {
    static const Tracciato t{M::name, M::MvB_ID, "Movimento n. %1", kMovimento};
    return t;
}

const Campo& campoTipoMovimento() { return tracciatoMovimenti().campo(M::MvB_TipoOperazione); }

const Tracciato& tracciatoScomposizioni() {
    static const Tracciato t{X::name, X::CBX_ID, "Dettaglio n. %1", kScomposizione};
    return t;
}

const Tracciato& tracciatoSaldi() {
    static const Tracciato t{S::name, S::SAL_ID, "Saldo n. %1", kSaldo};
    return t;
}

namespace {
constexpr const char* kValuta[] = {M::MvB_DataValuta};
constexpr const char* kColonneMovimento[] = {
    M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VLImporto, M::MvB_VEImporto, M::MvB_Segno,   M::MvB_Operazione,
    M::MvB_TipoOperazione, M::MvB_IDCausale, M::MvB_Causale,   M::MvB_Documento, M::Descrizione, M::Attivo};
constexpr const char* kColonneScomposizione[] = {X::CBX_VEInteressiD, X::CBX_VLInteressiD, X::CBX_VEInteressiA,
                                                 X::CBX_VLInteressiA, X::CBX_VESpese,      X::CBX_VLSpese,
                                                 X::CBX_VECMS,        X::CBX_VLCMS,        X::CBX_IDRiga};
constexpr const char* kColonneSaldo[] = {S::DataRuriridomento, S::SAL_Movimenti, S::SAL_VEDare,
                                         S::SAL_VLDare,        S::SAL_VEAvere,   S::SAL_VLAvere};
}  // namespace

const Percorso& percorsoMovimentiValuta() {
    static const Percorso p{&tracciatoMovimenti, kValuta};
    return p;
}

const Percorso& percorsoMovimentiContabile() {
    static const Percorso p{&tracciatoMovimenti, {}};
    return p;
}

const Scrittura& scritturaMovimenti() {
    static const Scrittura s{&tracciatoMovimenti, kColonneMovimento};
    return s;
}

const Scrittura& scritturaScomposizioni() {
    static const Scrittura s{&tracciatoScomposizioni, kColonneScomposizione};
    return s;
}

const Scrittura& scritturaSaldi() {
    static const Scrittura s{&tracciatoSaldi, kColonneSaldo};
    return s;
}

// ---- the pre-analysis rows ----------------------------------------------------------------

namespace P = VOR_Preanalisi;

// The movements are made from these dates, so they keep the movements' range; the days
// are a whole number of the work area's 32-bit field.
constexpr Campo kPreanalisiNumeriCampi[] = {
    giorno(P::DataRuriridomento, "Data Decorrenza"),
    libero(P::Descrizione, "Note"),
    importo(P::MvA_VEImporto, "Importo Euro"),
    importo(P::MvA_VLImporto, "Importo Lire"),
    importo(P::MvA_VENumeri, "Numeri Euro"),
    importo(P::MvA_VLNumeri, "Numeri Lire"),
    importo(P::MvA_VESaldo, "Saldo Euro"),
    importo(P::MvA_VLSaldo, "Saldo Lire"),
    libero(P::MvA_VESpese, "Spese Euro"),  // a numbers row has none
    libero(P::MvA_VLSpese, "Spese Lire"),
    intero(P::MvA_Giorni, "Giorni", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
    libero(P::MvA_TipoOperazione, "Tipo"),
};

constexpr Campo kPreanalisiSpeseCampi[] = {
    giorno(P::DataRuriridomento, "Data Operazione"),
    libero(P::Descrizione, "Note"),
    importo(P::MvA_VEImporto, "Interessi a Debito Euro"),
    importo(P::MvA_VLImporto, "Interessi a Debito Lire"),
    importo(P::MvA_VENumeri, "Interessi a Credito Euro"),
    importo(P::MvA_VLNumeri, "Interessi a Credito Lire"),
    importo(P::MvA_VESaldo, "CMS Euro"),
    importo(P::MvA_VLSaldo, "CMS Lire"),
    importo(P::MvA_VESpese, "Spese Euro"),
    importo(P::MvA_VLSpese, "Spese Lire"),
    libero(P::MvA_Giorni, "Giorni"),  // a charge row counts none
    libero(P::MvA_TipoOperazione, "Tipo"),
};

const Tracciato& tracciatoPreanalisiNumeri() {
    static const Tracciato t{P::name, P::MvA_ID, "Preanalisi n. %1", kPreanalisiNumeriCampi};
    return t;
}

const Tracciato& tracciatoPreanalisiSpese() {
    static const Tracciato t{P::name, P::MvA_ID, "Preanalisi n. %1", kPreanalisiSpeseCampi};
    return t;
}

}  // namespace schema
