#include "movements/preanalysis.h"

#include "platform/currency.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/layout.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace preanalisi {

namespace {

namespace P = schema::VOR_Preanalisi;
using schema::own;
using schema::sql::name;
using wa::FieldType;

constexpr schema::LayoutField kNum[] = {
    own(Num::XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(Num::XXX_VLNumeri, "XXX_VLNumeri", FieldType::Double),
    own(Num::XXX_VENumeri, "XXX_VENumeri", FieldType::Double),
    own(Num::XXX_VLSaldo, "XXX_VLSaldo", FieldType::Double),
    own(Num::XXX_VESaldo, "XXX_VESaldo", FieldType::Double),
    own(Num::XXX_Giorni, "XXX_Giorni", FieldType::Int32),
    own(Num::Descrizione, "Descrizione", FieldType::Text, 32),
    own(Num::XXX_VLImporto, "XXX_VLImporto", FieldType::Double),
    own(Num::XXX_VEImporto, "XXX_VEImporto", FieldType::Double),
    own(Num::XXX_ID, "XXX_ID", FieldType::Int64),
};
static_assert(schema::inOrder(kNum, Num::FieldCount));

constexpr schema::LayoutField kCbx[] = {
    own(Cbx::XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(Cbx::XXX_ID, "XXX_ID", FieldType::Int64),
    own(Cbx::XXX_VEInteressiD, "XXX_VEInteressiD", FieldType::Double),
    own(Cbx::XXX_VLInteressiD, "XXX_VLInteressiD", FieldType::Double),
    own(Cbx::XXX_VEInteressiA, "XXX_VEInteressiA", FieldType::Double),
    own(Cbx::XXX_VLInteressiA, "XXX_VLInteressiA", FieldType::Double),
    own(Cbx::XXX_VESpese, "XXX_VESpese", FieldType::Double),
    own(Cbx::XXX_VLSpese, "XXX_VLSpese", FieldType::Double),
    own(Cbx::XXX_VECms, "XXX_VECms", FieldType::Double),
    own(Cbx::XXX_VLCms, "XXX_VLCms", FieldType::Double),
    own(Cbx::Descrizione, "Descrizione", FieldType::Text, 32),
};
static_assert(schema::inOrder(kCbx, Cbx::FieldCount));

constexpr int kNumeri = schema::kPreanalisiNumeri;  // MvA_TipoOperazione of a numbers row
constexpr int kSpese = schema::kPreanalisiSpese;    // and of a charge row

// The stored columns, the key first, in the order every reader and writer here binds
// them: both kinds of row declare the same columns.
QString colonne() { return schema::Tracciato_Colonne(schema::tracciatoPreanalisiNumeri()); }

// The stamp of the rows this window reads and rewrites: the numbers and the charges.
db::TableStamp timbro(db::Connection& conto) {
    return db::TableStamp::ofQuery(conto, name(P::name), QStringLiteral("rowid"),
                                   QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 IN (?, ?)")
                                       .arg(name(P::name), name(P::MvA_TipoOperazione)),
                                   {kNumeri, kSpese});
}

db::Query leggiTipo(db::Connection& conto, int tipo) {
    return conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4, %5")
                           .arg(colonne(), name(P::name), name(P::MvA_TipoOperazione), name(P::DataRuriridomento),
                                name(P::MvA_ID)),
                       {tipo});
}

// Where leggiTipo has the key and the note.
constexpr int cId = 0;
const int cNota = schema::tracciatoPreanalisiNumeri().posizione(P::Descrizione);

// Adds the row the query stands on: its date, its note when it has one, its amounts and
// its id. The values come already read, so a cell that cannot be read adds no row.
template <class Field, std::size_t N>
void aggiungiRiga(wa::WorkArea& w, const db::Query& q, vb::Date data, const std::pair<Field, double> (&importi)[N]) {
    w.addLoaded();
    w.setDate(Field::XXX_DataRuriridomento, data);
    if (!q.isNull(cNota))
        w.setText(Field::Descrizione, q.getText(cNota));
    for (const auto& [campo, valore] : importi)
        w.setDouble(campo, valore);
    w.setInt(Field::XXX_ID, q.getInt(cId));
}

void perData(wa::WorkArea& area, int dateField) {
    area.moveFirst();
    area.sort({{dateField}});
}

// Removes the rows without a real date; the area stays sorted.
void togliSenzaData(wa::WorkArea& area, int dateField) {
    area.moveFirst();
    while (!area.eof()) {
        if (senzaData(area, area.absolutePosition(), dateField))
            area.deleteRow();
        else
            area.moveNext();
    }
    area.moveFirst();
}

// A movement's note: the row's own when it says something, else one blank.
QString nota(const wa::WorkArea& area, int pos, int field) {
    const wa::RowRef r = area.rowAt(pos);
    const QString& t = r.getText(field);
    return r.isNull(field) || t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
}

schema::Movimento movimento(vb::Date data, int tipo, const QString& causale, const QString& descrizione) {
    schema::Movimento m;
    m.contabile = data;
    m.valuta = data;
    m.tipo = tipo;
    m.causale = causale;
    m.documento = QStringLiteral(" ");
    m.descrizione = descrizione;
    return m;
}

}  // namespace

Aree WorkAreaPreanalisi() {
    return {wa::WorkArea(schema::fieldDefs(kNum)), wa::WorkArea(schema::fieldDefs(kCbx)), nullptr};
}

bool senzaData(const wa::WorkArea& area, int pos, int dateField) {
    const wa::RowRef r = area.rowAt(pos);
    return r.isNull(dateField) || r.getDate(dateField).serial() == 0;
}

Aree Movimenti_Leggi(db::Connection& conto, engine::ProgressSink& progress) {
    Aree a = WorkAreaPreanalisi();
    // Taken before the rows are read: a change in between then counts as a change.
    a.stamp = std::make_shared<db::TableStamp>(timbro(conto));
    const int n = static_cast<int>(
        conto.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(name(P::name), name(P::MvA_TipoOperazione)),
                 {kNumeri})
            .toLongLong());
    {
        auto q = leggiTipo(conto, kNumeri);
        wa::WorkArea& w = a.numeri;
        w.reserve(n);
        int i = 0;
        if (n > 0) progress.progress(0, n, QString());
        // Every value through its declaration, naming the row: a Null or infinite cell read
        // as 0 or infinity made movements of its own, or a closing without its interest.
        const schema::Tracciato& t = schema::tracciatoPreanalisiNumeri();
        while (q.next()) {
            const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, q.getInt(cId));
            const auto leggi = [&](const char* colonna) { return schema::Tracciato_Leggi(q, 0, t, colonna, riga); };
            const vb::Date data = leggi(P::DataRuriridomento).toDate();
            const std::pair<Num::Field, double> importi[] = {
                {Num::XXX_VEImporto, leggi(P::MvA_VEImporto).toDouble()},
                {Num::XXX_VLImporto, leggi(P::MvA_VLImporto).toDouble()},
                {Num::XXX_VENumeri, leggi(P::MvA_VENumeri).toDouble()},
                {Num::XXX_VLNumeri, leggi(P::MvA_VLNumeri).toDouble()},
                {Num::XXX_VESaldo, leggi(P::MvA_VESaldo).toDouble()},
                {Num::XXX_VLSaldo, leggi(P::MvA_VLSaldo).toDouble()}};
            const int giorni = static_cast<int>(leggi(P::MvA_Giorni).toLongLong());
            aggiungiRiga(w, q, data, importi);
            w.setInt(Num::XXX_Giorni, giorni);
            progress.progress(++i, n, QString());
        }
    }
    {
        auto q = leggiTipo(conto, kSpese);
        wa::WorkArea& w = a.cbx;
        const schema::Tracciato& t = schema::tracciatoPreanalisiSpese();
        while (q.next()) {
            const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, q.getInt(cId));
            const auto leggi = [&](const char* colonna) { return schema::Tracciato_Leggi(q, 0, t, colonna, riga); };
            const vb::Date data = leggi(P::DataRuriridomento).toDate();
            const std::pair<Cbx::Field, double> importi[] = {
                {Cbx::XXX_VEInteressiD, leggi(P::MvA_VEImporto).toDouble()},
                {Cbx::XXX_VLInteressiD, leggi(P::MvA_VLImporto).toDouble()},
                {Cbx::XXX_VEInteressiA, leggi(P::MvA_VENumeri).toDouble()},
                {Cbx::XXX_VLInteressiA, leggi(P::MvA_VLNumeri).toDouble()},
                {Cbx::XXX_VECms, leggi(P::MvA_VESaldo).toDouble()},
                {Cbx::XXX_VLCms, leggi(P::MvA_VLSaldo).toDouble()},
                {Cbx::XXX_VESpese, leggi(P::MvA_VESpese).toDouble()},
                {Cbx::XXX_VLSpese, leggi(P::MvA_VLSpese).toDouble()}};
            aggiungiRiga(w, q, data, importi);
        }
    }
    progress.finished();
    a.numeri.moveFirst();
    // The charge rows stay on the last one read, where their grid's cursor then stands.
    if (a.cbx.recordCount() > 0) a.cbx.moveLast();
    a.numeri.setLoadStamp(a.stamp);
    return a;
}

Esito Elabora(Aree& aree, int divisore, engine::ProgressSink& progress) {
    wa::WorkArea& w = aree.numeri;
    if (w.recordCount() > 0) {
        perData(w, Num::XXX_DataRuriridomento);
        togliSenzaData(w, Num::XXX_DataRuriridomento);
        const int n = w.recordCount();
        if (n == 0)
            return Esito::NessunMovimento;
        progress.progress(0, n, QString());
        double veprec = 0, vlprec = 0;
        for (int i = 0; i < n; ++i) {
            if (w.rowAt(i).status() != wa::StatusDeleted) {
                const vb::Date data = w.rowAt(i).getDate(Num::XXX_DataRuriridomento);
                // The next row counts whatever its state; the last runs to its own date.
                const vb::Date prossima = i + 1 < n ? w.rowAt(i + 1).getDate(Num::XXX_DataRuriridomento) : data;
                const int giorni = std::max(1, prossima - data);
                const double ve = w.rowAt(i).getDouble(Num::XXX_VENumeri) * divisore / giorni;
                const double vl = w.rowAt(i).getDouble(Num::XXX_VLNumeri) * divisore / giorni;
                w.setValueAt(i, Num::XXX_Giorni, giorni);
                w.setValueAt(i, Num::XXX_VESaldo, ve);
                w.setValueAt(i, Num::XXX_VLSaldo, vl);
                w.setValueAt(i, Num::XXX_VEImporto, ve - veprec);
                w.setValueAt(i, Num::XXX_VLImporto, vl - vlprec);
                w.setStatusAt(i, wa::StatusNew);
                veprec = ve;
                vlprec = vl;
            }
            progress.progress(i + 1, n, QString());
        }
        w.moveFirst();
        progress.finished();
    }
    if (aree.cbx.recordCount() > 0) {
        perData(aree.cbx, Cbx::XXX_DataRuriridomento);
        togliSenzaData(aree.cbx, Cbx::XXX_DataRuriridomento);
    }
    return Esito::Fatto;
}

namespace {

// The amounts each kind of row holds in both currencies, Euro then Lire.
struct Coppia {
    int ve, vl;
    const char* colonnaVe;  // the stored columns, for the names a refusal gives
    const char* colonnaVl;
};
constexpr Coppia kCoppieNumeri[] = {
    {Num::XXX_VENumeri, Num::XXX_VLNumeri, P::MvA_VENumeri, P::MvA_VLNumeri},
    {Num::XXX_VESaldo, Num::XXX_VLSaldo, P::MvA_VESaldo, P::MvA_VLSaldo},
    {Num::XXX_VEImporto, Num::XXX_VLImporto, P::MvA_VEImporto, P::MvA_VLImporto},
};
constexpr Coppia kCoppieSpese[] = {
    {Cbx::XXX_VEInteressiA, Cbx::XXX_VLInteressiA, P::MvA_VENumeri, P::MvA_VLNumeri},
    {Cbx::XXX_VEInteressiD, Cbx::XXX_VLInteressiD, P::MvA_VEImporto, P::MvA_VLImporto},
    {Cbx::XXX_VECms, Cbx::XXX_VLCms, P::MvA_VESaldo, P::MvA_VLSaldo},
    {Cbx::XXX_VESpese, Cbx::XXX_VLSpese, P::MvA_VESpese, P::MvA_VLSpese},
};

void converti(wa::WorkArea& w, bool lire, const Coppia& c) {
    if (lire)
        w.setDouble(c.ve, currency::LireInEuro(w.getDouble(c.vl)));
    else
        w.setDouble(c.vl, currency::EuroInLire(w.getDouble(c.ve)));
}

template <std::size_t N>
void convertiCampo(wa::WorkArea& w, int campo, const Coppia (&coppie)[N]) {
    if (w.bof() || w.eof()) return;
    for (const Coppia& c : coppie)
        if (campo == c.ve || campo == c.vl) converti(w, campo == c.vl, c);
}

// The pair of a row one of whose sides was never computed: 0 (as a new row starts) beside
// an amount worth half a lira or more. Each side may come from its own figures (the
// balances and movements are worked out in each currency from its own numbers), so
// only a missing side is told apart.
template <std::size_t N>
const Coppia* mancante(const wa::RowRef& r, const Coppia (&coppie)[N]) {
    for (const Coppia& c : coppie) {
        const double ve = r.getDouble(c.ve), vl = r.getDouble(c.vl);
        if ((ve == 0 && std::abs(vl) >= 0.5) || (vl == 0 && std::abs(currency::EuroInLire(ve)) >= 0.5)) return &c;
    }
    return nullptr;
}

// Raises the refusal of a row with a currency never computed: a movement made of it
// would carry its amount in one currency and 0 in the other.
template <std::size_t N>
void controllaValute(const wa::RowRef& r, int idField, const schema::Tracciato& t, const Coppia (&coppie)[N]) {
    const Coppia* c = mancante(r, coppie);
    if (!c) return;
    const bool senzaEuro = r.getDouble(c->ve) == 0;
    const QString riga = schema::RigaLetta::numerata(t.riga, r.getInt(idField)).text();
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    riga + QStringLiteral(": ") +
                        QString::fromUtf8(t.campo(senzaEuro ? c->colonnaVe : c->colonnaVl).nome) +
                        QStringLiteral(" non calcolato da ") +
                        QString::fromUtf8(t.campo(senzaEuro ? c->colonnaVl : c->colonnaVe).nome));
}

}  // namespace

void Rurirido(wa::WorkArea& numeri, bool lire) {
    converti(numeri, lire, kCoppieNumeri[0]);
}

void RuriridoCBX(wa::WorkArea& cbx, bool lire) {
    for (const Coppia& c : kCoppieSpese) converti(cbx, lire, c);
}

void Gemello(wa::WorkArea& numeri, int campo) { convertiCampo(numeri, campo, kCoppieNumeri); }

void GemelloCBX(wa::WorkArea& cbx, int campo) { convertiCampo(cbx, campo, kCoppieSpese); }

void Salva(db::Connection& conto, Aree& aree, engine::ProgressSink& progress) {
    wa::WorkArea& num = aree.numeri;
    wa::WorkArea& cbx = aree.cbx;
    if (num.recordCount() > 0)
        perData(num, Num::XXX_DataRuriridomento);
    if (cbx.recordCount() > 0)
        perData(cbx, Cbx::XXX_DataRuriridomento);
    db::Transaction t(conto);
    if (aree.stamp)
        aree.stamp->verifyAll(conto);
    db::Statement insert(conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                    .arg(name(P::name), colonne()));
    // What is stored is what every opening reads back: a row its reader would refuse,
    // stored, would keep the table from opening again, and the row from being corrected.
    const auto scrivi = [&](const schema::Tracciato& t, const db::Params& valori) {
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, valori[0].toLongLong());
        for (std::size_t k = 0; k < t.campi.size(); ++k)
            schema::Campo_ControllaScrittura(t.campi[k], valori[k + 1], riga);
        insert.exec(valori);
    };
    const QString cancella =
        QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(name(P::name), name(P::MvA_TipoOperazione));
    int id = 1;
    if (num.recordCount() > 0) {
        progress.progress(0, num.recordCount(), {});
        conto.exec(cancella, {kNumeri});
        for (int i = 0; i < num.recordCount(); ++i) {
            const wa::RowRef r = num.rowAt(i);
            // A row never given a date (the blank one Enter appends) is no row: written, it
            // would come back as a stored row of no day.
            if (r.status() == wa::StatusDeleted || senzaData(num, i, Num::XXX_DataRuriridomento)) {
                progress.progress(i + 1, num.recordCount(), {});
                continue;
            }
            const vb::Variant note =
                r.isNull(Num::Descrizione) ? vb::Variant::null() : vb::Variant(r.getText(Num::Descrizione).trimmed());
            scrivi(schema::tracciatoPreanalisiNumeri(),
                   {id++, r.getDate(Num::XXX_DataRuriridomento), note, r.getDouble(Num::XXX_VEImporto),
                    r.getDouble(Num::XXX_VLImporto), r.getDouble(Num::XXX_VENumeri), r.getDouble(Num::XXX_VLNumeri),
                    r.getDouble(Num::XXX_VESaldo), r.getDouble(Num::XXX_VLSaldo), 0.0, 0.0, r.getInt(Num::XXX_Giorni),
                    kNumeri});
            progress.progress(i + 1, num.recordCount(), {});
        }
        progress.finished();
    }
    if (cbx.recordCount() > 0) {
        progress.progress(0, cbx.recordCount(), {});
        conto.exec(cancella, {kSpese});
        for (int i = 0; i < cbx.recordCount(); ++i) {
            const wa::RowRef r = cbx.rowAt(i);
            if (r.status() == wa::StatusDeleted || senzaData(cbx, i, Cbx::XXX_DataRuriridomento)) {
                progress.progress(i + 1, cbx.recordCount(), {});
                continue;
            }
            scrivi(schema::tracciatoPreanalisiSpese(),
                   {id++, r.getDate(Cbx::XXX_DataRuriridomento), QStringLiteral(" "),
                    r.getDouble(Cbx::XXX_VEInteressiD), r.getDouble(Cbx::XXX_VLInteressiD),
                    r.getDouble(Cbx::XXX_VEInteressiA), r.getDouble(Cbx::XXX_VLInteressiA), r.getDouble(Cbx::XXX_VECms),
                    r.getDouble(Cbx::XXX_VLCms), r.getDouble(Cbx::XXX_VESpese), r.getDouble(Cbx::XXX_VLSpese), 0,
                    kSpese});
            progress.progress(i + 1, cbx.recordCount(), {});
        }
        progress.finished();
    }
    t.commit();
}

long long CreaMovimenti(db::Connection& conto, Aree& aree, engine::ProgressSink& progress) {
    namespace M = schema::VOR_Movimenti;
    namespace X = schema::VOR_CBX;
    wa::WorkArea& num = aree.numeri;
    wa::WorkArea& cbx = aree.cbx;
    const int totale = num.recordCount() + cbx.recordCount();
    int fatti = 0;
    long long n = 0;
    // Every row's two currencies agree before anything is deleted: a movement of 0 € beside
    // its Lire (a Lire amount whose Euro was never computed) would replace the account's.
    for (int i = 0; i < num.recordCount(); ++i)
        if (num.rowAt(i).status() != wa::StatusDeleted && !senzaData(num, i, Num::XXX_DataRuriridomento))
            controllaValute(num.rowAt(i), Num::XXX_ID, schema::tracciatoPreanalisiNumeri(), kCoppieNumeri);
    for (int i = 0; i < cbx.recordCount(); ++i)
        if (cbx.rowAt(i).status() != wa::StatusDeleted && !senzaData(cbx, i, Cbx::XXX_DataRuriridomento))
            controllaValute(cbx.rowAt(i), Cbx::XXX_ID, schema::tracciatoPreanalisiSpese(), kCoppieSpese);
    progress.progress(0, totale, QString());
    // One transaction: a failure part-way left the account without its movements, or
    // with only some of the statement's, and the old ones gone.
    db::Transaction t(conto);
    conto.exec(QStringLiteral("DELETE FROM %1").arg(name(M::name)));
    conto.exec(QStringLiteral("DELETE FROM %1").arg(name(X::name)));
    schema::ScritturaMovimenti scrittura(conto);
    if (num.recordCount() > 0) {
        perData(num, Num::XXX_DataRuriridomento);
        for (int i = 0; i < num.recordCount(); ++i) {
            const wa::RowRef r = num.rowAt(i);
            // A row without a date (the blank one Enter appends) would be a movement of no day.
            if (r.status() != wa::StatusDeleted && !senzaData(num, i, Num::XXX_DataRuriridomento)) {
                schema::Movimento m = movimento(r.getDate(Num::XXX_DataRuriridomento), schema::kTipoGenerico,
                                                QStringLiteral(" "), nota(num, i, Num::Descrizione));
                const double vl = r.getDouble(Num::XXX_VLImporto);
                const double ve = r.getDouble(Num::XXX_VEImporto);
                // The sign follows the Lire amount; amounts are stored positive.
                const bool dare = vl < 0;
                m.segno = dare ? QStringLiteral("D") : QStringLiteral("A");
                m.vl = dare ? -vl : vl;
                m.ve = dare ? -ve : ve;
                scrittura.inserisci(m);
                ++n;
            }
            progress.progress(++fatti, totale, QString());
        }
        num.moveFirst();
    }
    if (cbx.recordCount() > 0) {
        perData(cbx, Cbx::XXX_DataRuriridomento);
        for (int i = 0; i < cbx.recordCount(); ++i) {
            const wa::RowRef r = cbx.rowAt(i);
            if (r.status() != wa::StatusDeleted && !senzaData(cbx, i, Cbx::XXX_DataRuriridomento)) {
                schema::Scomposizione s;
                s.veInteressiD = r.getDouble(Cbx::XXX_VEInteressiD);
                s.vlInteressiD = r.getDouble(Cbx::XXX_VLInteressiD);
                s.veInteressiA = r.getDouble(Cbx::XXX_VEInteressiA);
                s.vlInteressiA = r.getDouble(Cbx::XXX_VLInteressiA);
                s.veSpese = r.getDouble(Cbx::XXX_VESpese);
                s.vlSpese = r.getDouble(Cbx::XXX_VLSpese);
                s.veCms = r.getDouble(Cbx::XXX_VECms);
                s.vlCms = r.getDouble(Cbx::XXX_VLCms);
                const double vl = s.vlInteressiD + s.vlCms + s.vlSpese - s.vlInteressiA;
                const double ve = s.veInteressiD + s.veCms + s.veSpese - s.veInteressiA;
                const bool dare = vl > 0;
                const vb::Date data = r.getDate(Cbx::XXX_DataRuriridomento);
                const QString descr = nota(cbx, i, Cbx::Descrizione);
                schema::Movimento chiusura =
                    movimento(data, schema::kTipoComplesso, QStringLiteral("Mov. Interessi,Cms,Spese"), descr);
                chiusura.segno = dare ? QStringLiteral("D") : QStringLiteral("A");
                chiusura.vl = dare ? vl : -vl;
                chiusura.ve = dare ? ve : -ve;
                s.idRiga = scrittura.inserisci(chiusura);
                schema::Scomposizione_Scrivi(conto, s);
                schema::Movimento storno =
                    movimento(data, schema::kTipoGenerico, QStringLiteral("Mov.Storno Interessi,Cms,Spese"), descr);
                storno.segno = dare ? QStringLiteral("A") : QStringLiteral("D");
                storno.vl = chiusura.vl;
                storno.ve = chiusura.ve;
                scrittura.inserisci(storno);
                n += 2;
            }
            progress.progress(++fatti, totale, QString());
        }
        cbx.moveFirst();
        // Only the charge rows' pass hides the bar here: after the numbers rows alone it
        // stays full until the closing box is answered.
        progress.finished();
    }
    // The monthly balances follow the new movements: the ledger's opening figures were
    // otherwise those of the movements just deleted.
    schema::Saldi_Ricostruisci(conto);
    t.commit();
    return n;
}

}  // namespace preanalisi
