#include "reference/standard_data.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

namespace modVORTabelle {

namespace {

struct TipoMovimento {
    int id;
    const char* codice;
    const char* descrizione;
    bool attivo;
};

constexpr TipoMovimento kTipiMovimento[] = {
    {1, "MGE", "Movimento Generico", true},
    {2, "COB", "Competenze Bancarie", true},
    {3, "SPE", "Spese", true},
    {4, "AIN", "Competenze Altri Rapporti", true},
    {5, "SAI", "Saldi Intermedi", true},
    {6, "COC", "Competenze Calcolate", false},
    {7, "CMS", "Commissione Massimo Scoperto", true},
    {8, "CBX", "Competenze Dettagliate", true},
};

struct Ritenuta {
    int id;
    const char* codice;
    const char* descrizione;  // stored cut to 32 characters
    int year, month, day;     // first day the rate applies
    double percentuale;
};

constexpr Ritenuta kRitenute[] = {
    {1, "RIF_01", "Rit.Fis. DPR 600 Art. 26 29/09/1973", 1974, 1, 1, 30.0},
    {2, "RIF_02", "Rit.Fis. DL 323 20/06/1996", 1996, 6, 20, 27.0},
};

db::Connection& interno() {
    const db::ConnectionPtr conn = support::Ambiente().ConnInterno();
    if (!conn)
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Il DataBase Interno non è aperto"));
    return *conn;
}

void writeTipiMovimento(db::Connection& conn) {
    namespace T = schema::VOR_TipoMovimenti;
    conn.exec(QStringLiteral("DELETE FROM %1").arg(T::name));
    const vb::Date today = vb::Today();
    for (const TipoMovimento& t : kTipiMovimento)
        conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                      .arg(T::name, T::TIM_ID, T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento),
                  {t.id, QString::fromLatin1(t.codice), QString::fromLatin1(t.descrizione), t.attivo, today});
}

void writeRitenute(db::Connection& conn) {
    namespace R = schema::VOR_Ritenute;
    conn.exec(QStringLiteral("DELETE FROM %1").arg(R::name));
    for (const Ritenuta& r : kRitenute)
        conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(R::name, R::CRF_ID, R::Codice, R::Descrizione, R::DataRuriridomento, R::Attivo,
                           R::CRF_PRitenuta),
                  {r.id, QString::fromLatin1(r.codice), QString::fromLatin1(r.descrizione).trimmed().left(32),
                   vb::Date::fromYmd(r.year, r.month, r.day), true, r.percentuale});
}

}  // namespace

void Tabelle_Standard() {
    writeStandardTables(interno());
}

void writeStandardTables(db::Connection& conn) {
    db::Transaction tx(conn);
    writeTipiMovimento(conn);
    writeRitenute(conn);
    tx.commit();
}

void Ritenute_Standard() {
    try {
        db::Connection& conn = interno();
        db::Transaction tx(conn);
        writeRitenute(conn);
        tx.commit();
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025,
                                      QStringLiteral("Caricamento Tabella Ritenute Fiscali\r\n"),
                                      vb::Hex(e.number()) + QStringLiteral("\r\n") + e.description());
    }
}

}  // namespace modVORTabelle
