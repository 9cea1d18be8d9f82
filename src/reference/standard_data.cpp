#include "reference/standard_data.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "reference/standard_series.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/row_writer.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <exception>
#include <functional>

namespace modVORTabelle {

namespace {

namespace TM = schema::VOR_TipoMovimenti;
namespace RF = schema::VOR_Ritenute;
namespace T = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;

const QString CrLf = QStringLiteral("\r\n");

// A failure whose box the writer has shown already: passed on, never shown again.
class ShownError : public vb::Error {
public:
    explicit ShownError(const vb::Error& e) : vb::Error(e) {}
};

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

QString text(const char* s) { return QString::fromUtf8(s); }

// Message 2025 for the writer named by `operation`, then the failure passed on.
[[noreturn]] void failWith2025(prompt::Prompt& prompt, const QString& operation, const vb::Error& e) {
    support::Messaggi().Messaggio(prompt, QStringLiteral("MG"), 2025, operation + CrLf,
                                  vb::Hex(e.number()) + CrLf + e.description(), QString());
    throw ShownError(e);
}

db::Connection& interno() {
    return *support::Ambiente().internalConnection();
}

// Runs one unit of the reload (a table, or one series) under its own savepoint. When a
// writer fails (its box shown), the unit is undone alone and false returned: the reload
// goes on with the next. A failure of the reload's own steps undoes the unit and is raised.
bool writeUnit(db::Connection& conn, const std::function<void()>& write) {
    std::exception_ptr stepFailure;
    bool written = false;
    {
        db::Transaction unit(conn);
        try {
            write();
            unit.commit();
            written = true;
        } catch (const ShownError&) {
        } catch (...) {
            stepFailure = std::current_exception();
        }
    }  // undone here, no exception in flight: the reload around it may still commit
    if (stepFailure)
        std::rethrow_exception(stepFailure);
    return written;
}

// A table whose writer failed is undone whole rather than left short of that row: a
// missing movement type or withholding rate would leave the rows that name it without one.
bool writeTipiMovimento(db::Connection& conn, prompt::Prompt& prompt, vb::Date today) {
    return writeUnit(conn, [&] {
        conn.exec(QStringLiteral("DELETE FROM %1").arg(TM::name));
        schema::RowWriter writer(conn, TM::table,
                                 {TM::TIM_ID, TM::Codice, TM::Descrizione, TM::Attivo, TM::DataRuriridomento});
        for (const TipoMovimento& t : kTipiMovimento) {
            try {
                writer.insert({t.id, text(t.codice).trimmed(), text(t.descrizione).trimmed(), t.attivo, today});
            } catch (const vb::Error& e) {
                failWith2025(prompt, QStringLiteral("Caricamento Tabella Tipo Movimento ") + text(t.codice), e);
            }
        }
    });
}

bool writeRitenute(db::Connection& conn, prompt::Prompt& prompt) {
    return writeUnit(conn, [&] {
        conn.exec(QStringLiteral("DELETE FROM %1").arg(RF::name));
        schema::RowWriter writer(
            conn, RF::table, {RF::CRF_ID, RF::Codice, RF::Descrizione, RF::DataRuriridomento, RF::Attivo, RF::CRF_PRitenuta});
        for (const Ritenuta& r : kRitenute) {
            try {
                writer.insert({r.id, text(r.codice), text(r.descrizione).trimmed().left(32),
                               vb::Date::fromYmd(r.year, r.month, r.day), true, r.percentuale});
            } catch (const vb::Error& e) {
                failWith2025(prompt, QStringLiteral("Caricamento Tabella Ritenute Fiscali ") + text(r.codice), e);
            }
        }
    });
}

// The header ids by code, upper-cased; of headers sharing a code the first in code order.
QHash<QString, long long> headerIds(db::Connection& conn) {
    QHash<QString, long long> ids;
    db::Query q = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2 ASC, %1 ASC").arg(T::TIN_ID, T::Codice, T::name));
    while (q.next()) {
        const QString code = q.getText(1).toUpper();
        if (!ids.contains(code))
            ids.insert(code, q.getInt(0));
    }
    return ids;
}

// Each series is written whole or left as it was. A series whose header or one of whose
// rows fails keeps the rows of the earlier load: left without them, or short of the rows
// after the failing one, every run reading it would take no rate, or a stale one, for
// those dates. Only the standard headers' rows are deleted: a user's own general tables
// would lose the rates typed into them.
void writeSeries(db::Connection& conn, prompt::Prompt& prompt, const SeriesData& data, vb::Date today,
                 ReloadResult& result) {
    QHash<QString, long long> ids = headerIds(conn);
    schema::RowWriter headers(conn, T::table, {T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento, T::TIN_Tipo});
    // One band, band limit 0, no CMS rate: every column but the date, the header and
    // the base rate holds 0.
    schema::RowWriter rates(conn, R::tableInternal,
                            {R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse, R::TIR_VEInteresse,
                             R::TIR_VLInteresse, R::TIR_PCMS, R::TIR_PInteresse1, R::TIR_VEInteresse1,
                             R::TIR_VLInteresse1, R::TIR_PCMS1, R::TIR_PInteresse2, R::TIR_VEInteresse2,
                             R::TIR_VLInteresse2, R::TIR_PCMS2, R::TIR_PInteresse3, R::TIR_VEInteresse3,
                             R::TIR_VLInteresse3, R::TIR_PCMS3});
    db::Statement update(conn, QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? WHERE %7 = ?")
                                   .arg(T::name, T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento,
                                        T::TIN_Tipo, T::TIN_ID));
    db::Statement deleteRows(conn, QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5 = ?)")
                                       .arg(R::name, R::TIR_IDTestata, T::TIN_ID, T::name, T::Codice));
    const QString rowOperation = QStringLiteral("Operazione: Caricamento Tabelle Tassi Standard");

    const std::span<const SeriesHeader> series = standardSeries();
    for (std::size_t s = 0; s < series.size(); ++s) {
        const SeriesHeader& h = series[s];
        const QString code = text(h.codice).trimmed();
        SeriesCount count;
        count.codice = code;
        count.scritta = writeUnit(conn, [&] {
            deleteRows.exec({code});
            try {
                const auto found = ids.constFind(code.toUpper());
                const db::Params values{code, text(h.descrizione).trimmed(), h.attivo, today, static_cast<int>(h.tipo)};
                if (found != ids.constEnd()) {
                    count.id = *found;
                    db::Params params = values;
                    params.push_back(count.id);
                    update.exec(params);
                } else {
                    count.id = headers.insert(values);
                }
            } catch (const vb::Error& e) {
                failWith2025(prompt, QStringLiteral("Caricamento Testata Tabella Interessi ") + code, e);
            }

            for (const SeriesRow& row : data.rows[s]) {
                const std::optional<double> rate = row.tasso();
                if (!rate) {
                    ++count.mancanti;
                    continue;
                }
                try {
                    rates.insert({count.id, row.data, *rate, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                } catch (const vb::Error& e) {
                    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                                   QStringLiteral("Errore: ") + vb::Hex(e.number()) + CrLf + e.description() + CrLf +
                                       rowOperation);
                    throw ShownError(e);
                }
                ++count.righe;
            }
        });
        if (count.scritta) {
            ids.insert(code.toUpper(), count.id);
        } else {
            // Nothing of it was stored: the header kept its earlier id, or has none.
            const auto found = ids.constFind(code.toUpper());
            count.id = found != ids.constEnd() ? *found : 0;
            count.righe = 0;
            count.mancanti = 0;
        }
        result.serie.push_back(count);
    }
}

}  // namespace

int ReloadResult::righe() const {
    int n = 0;
    for (const SeriesCount& s : serie)
        n += s.righe;
    return n;
}

bool ReloadResult::riuscita() const {
    if (tipiMovimento == 0 || ritenute == 0)
        return false;
    for (const SeriesCount& s : serie)
        if (!s.scritta)
            return false;
    return true;
}

bool ReloadResult::completa() const {
    for (const SeriesCount& s : serie)
        if (s.mancanti > 0)
            return false;
    return true;
}

ReloadResult reloadStandardData(db::Connection& conn, prompt::Prompt& prompt, const QString& dataFile) {
    const SeriesData data = readSeriesFile(dataFile);
    const vb::Date today = vb::Today();
    ReloadResult result;
    result.file = dataFile;
    {
        // One transaction only to store the rows at one disk sync; each unit stands on
        // its own savepoint, and a failing step keeps what the units before it wrote.
        db::Transaction tx(conn);
        try {
            result.tipiMovimento = writeTipiMovimento(conn, prompt, today) ? static_cast<int>(std::size(kTipiMovimento)) : 0;
            result.ritenute = writeRitenute(conn, prompt) ? static_cast<int>(std::size(kRitenute)) : 0;
            writeSeries(conn, prompt, data, today, result);
        } catch (const vb::Error&) {
            try {
                tx.commit();
            } catch (const vb::Error&) {
                // SQLite rolled back on its own: nothing of the reload is left to keep.
            }
            throw;
        }
        // The checksum says the tables hold the file: after a unit was left as it was it
        // is cleared, so the next start loads the file again rather than take the tables
        // for complete.
        try {
            modVORComune::writeKey(conn, QString::fromLatin1(schema::key::BADSI31),
                                   result.riuscita() ? data.checksum : QString(), modVORComune::KeyText,
                                   QStringLiteral("Controllo File Tassi Standard"));
        } catch (const ShownError&) {
            throw;
        } catch (const vb::Error& e) {
            failWith2025(prompt, QStringLiteral("Caricamento Tabelle Tassi Standard"), e);
        }
        tx.commit();
    }
    // Said, not left silent: a run over a date the file lists without an official value
    // takes the rate of the date before, and would show it as the official one.
    const QString incomplete = incompleteText(result);
    if (!incomplete.isEmpty())
        prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"), incomplete);
    return result;
}

QString loadedChecksum(db::Connection& conn) {
    namespace K = schema::VOR_TabKeys;
    return conn
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                    .arg(K::BAS_Testo, K::name, K::Codice),
                {QString::fromLatin1(schema::key::BADSI31)})
        .toString()
        .trimmed();
}

std::optional<SeriesData> loadedSeriesFile(db::Connection& conn, const QString& dataFile) {
    try {
        SeriesData data = readSeriesFile(dataFile);
        const QString loaded = loadedChecksum(conn);
        if (loaded.isEmpty() || loaded != data.checksum)
            return std::nullopt;
        return data;
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<engine::ElencoSerie> elencoSerie(db::Connection& conn, long long idTabella) {
    if (idTabella <= 0) return std::nullopt;
    try {
        const QString codice = conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                               .arg(QLatin1String(T::Codice), QLatin1String(T::name),
                                                    QLatin1String(T::TIN_ID)),
                                           {idTabella})
                                   .toString()
                                   .trimmed();
        const int serie = seriesIndex(codice);
        if (serie < 0) return std::nullopt;
        // The dates of the very file the table's rates were loaded from, or none.
        const std::optional<SeriesData> file = loadedSeriesFile(conn, standardDataFile());
        if (!file) return std::nullopt;
        engine::ElencoSerie elenco{QString::fromLatin1(standardSeries()[static_cast<std::size_t>(serie)].codice), {}};
        for (const SeriesRow& r : file->of(codice)) elenco.date.push_back({r.data, r.valore.has_value()});
        return elenco;
    } catch (const vb::Error&) {
        return std::nullopt;  // the table's own dates decide
    }
}

bool standardDataChanged(db::Connection& conn, const QString& dataFile) {
    try {
        return loadedChecksum(conn) != readSeriesFile(dataFile).checksum;
    } catch (const vb::Error&) {
        return false;  // nothing sound to load from: the reload would only fail
    }
}

void reloadWithholdings(db::Connection& conn, prompt::Prompt& prompt) {
    try {
        // Its box shown, the table as it was: raised without a second box.
        if (!writeRitenute(conn, prompt))
            throw ShownError(vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Caricamento Tabella Ritenute Fiscali")));
    } catch (const ShownError&) {
        throw;
    } catch (const vb::Error& e) {
        failWith2025(prompt, QStringLiteral("Caricamento Tabella Ritenute Fiscali"), e);
    }
}

QString incompleteText(const ReloadResult& result) {
    if (result.completa())
        return {};
    QStringList lines{QStringLiteral("Tabelle Tassi Standard incomplete")};
    for (const SeriesCount& s : result.serie)
        if (s.mancanti > 0)
            lines << QStringLiteral("%1: %2 date senza valore").arg(s.codice).arg(s.mancanti);
    lines << QStringLiteral("Vedere il file ") + QDir::toNativeSeparators(result.file);
    return lines.join(CrLf);
}

void Tabelle_Standard() {
    reloadStandardData(interno(), prompt::current(), standardDataFile());
}

bool Tabelle_Standard_Diverse() {
    return standardDataChanged(interno(), standardDataFile());
}

void Ritenute_Standard() {
    prompt::Prompt& prompt = prompt::current();
    try {
        reloadWithholdings(interno(), prompt);
    } catch (const ShownError&) {
    } catch (const vb::Error& e) {
        // Said, not swallowed: right after the upgrade re-created the table, a silent
        // failure would leave it empty and every net interest computed without withholding.
        try {
            failWith2025(prompt, QStringLiteral("Caricamento Tabella Ritenute Fiscali"), e);
        } catch (const ShownError&) {
        }
    }
}

}  // namespace modVORTabelle
