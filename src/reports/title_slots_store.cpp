/*
 * Carries title rows between the shared tables and the account's key store. titleRows builds the
 * rows to show, findDuplicateNumber and annexNumberProblem judge what was typed, and saveTitles
 * writes the keys and then the tables. Rows and tables are matched by position, so row order must
 * not change in between.
 */
#include "reports/title_slots_store.h"

#include "platform/db.h"
#include "platform/vb.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "shell/shared_state.h"

#include <map>

namespace reports {

namespace {

const QString Disponibile = QStringLiteral("Disponibile");

// The first 11 letters decide, in either case: "disponibile 2" is a free slot too.
bool isFree(const QString& title) { return title.left(11).toUpper() == QLatin1String("DISPONIBILE"); }

// Its value whole: a number with decimals is neither cut to its whole part when stored
// nor taken for the whole number it starts with.
double numberOf(const QString& text) { return text.trimmed().isEmpty() ? 0 : vb::Val(text.trimmed()); }

}  // namespace

QString annexNumberProblem(const QString& text) {
    // The catalogue's rule, but for the movement lists' "00", which the catalogue keeps and
    // which here, where 0 means no number, would be a number out of range.
    if (text.trimmed() == QLatin1String(schema::kNumeroMovimenti))
        return QStringLiteral("Il numero di Allegato deve essere compreso tra '0' e '999'");
    return schema::Allegato_NumeroRifiuto(text);
}

std::optional<Duplicate> findDuplicateNumber(const std::vector<TitleRow>& rows) {
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].allegato.trimmed().isEmpty())
            continue;
        const double value = numberOf(rows[i].allegato);
        // Numbers compare by value, so "7" and "07" clash; the later row is the one returned.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (numberOf(rows[j].allegato) == value)
                return Duplicate{static_cast<int>(j), value};
    }
    return std::nullopt;
}

std::vector<TitleRow> titleRows(const modVORMain::SharedState& s, bool standard) {
    std::vector<TitleRow> rows;
    for (int i = 0; i < s.nTitoli; ++i) {
        const auto k = static_cast<std::size_t>(i);
        TitleRow r{standard ? s.aTitoliStandard[k] : s.aTitoli[k], standard ? s.aAllegatiStandard[k] : s.aAllegati[k]};
        if (r.titolo.trimmed().isEmpty())
            r.titolo = Disponibile;
        // Tested after the blank title was replaced, so a blank slot loses its number as well.
        if (isFree(r.titolo))
            r.allegato.clear();
        rows.push_back(r);
    }
    return rows;
}

void saveTitles(db::Connection& conto, modVORMain::SharedState& s, const std::vector<TitleRow>& rows,
                const std::optional<QString>& mode) {
    using namespace modVORComune;
    // The shorter of table and rows sets the limit, so neither is read past its end.
    const int count = std::min<int>(s.nTitoli, static_cast<int>(rows.size()));
    {
        db::Transaction tx(conto);
        // Numbers the slots within each group from 01: the second BATABMOVI slot gets the key
        // BATABMOVI02. Reordering aGruppi would therefore move titles to other keys.
        std::map<QString, int> counters;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const QString& group = s.aGruppi[k];
            const QString key = group + QStringLiteral("%1").arg(++counters[group], 2, 10, QLatin1Char('0'));
            writeKey(conto, key, rows[k].titolo, KeyText, QString());
            writeKey(conto, key, numberOf(rows[k].allegato), KeyNumber, QString());
            writeKey(conto, key, 1, KeyBoolean, QString());
        }
        if (mode) {
            const QString tabSet = QLatin1String(schema::key::BATABSET);
            writeKey(conto, tabSet, *mode, KeyText, QStringLiteral("Impostazione Modalità Allegati"));
        }
        tx.commit();
    }
    // Reached after the commit; a write that throws leaves the tables as they were.
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s.aTitoli[k] = rows[k].titolo;
        s.aAllegati[k] = rows[k].allegato;
    }
}

}  // namespace reports
