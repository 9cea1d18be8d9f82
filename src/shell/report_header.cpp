/*
 * Prepares the heading row that a printout reads from the internal database. The first row of the
 * table is read whole, the new values are gathered in a RowValues, and one UPDATE writes them all
 * at the end, so an error before that leaves the row as it was. Columns this run has no value for
 * are blanked or zeroed, or keep what the row held, depending on the column. The caller gets 0, or
 * an error number once the message has been shown.
 */
#include "shell/report_header.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/sql.h"
#include "shell/account_database.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/chiavi.h"

#include <QHash>
#include <QStringList>

#include <utility>
#include <vector>

namespace shell {

namespace {

namespace H = schema::VOR_HReports;
namespace key = schema::key;

// The index equals the number in the column's name, and the loops below count on it: kX[18] is
// DisponibileX18. The same holds for kY and kStudio.
constexpr const char* kX[21] = {
    H::DisponibileX00, H::DisponibileX01, H::DisponibileX02, H::DisponibileX03, H::DisponibileX04,
    H::DisponibileX05, H::DisponibileX06, H::DisponibileX07, H::DisponibileX08, H::DisponibileX09,
    H::DisponibileX10, H::DisponibileX11, H::DisponibileX12, H::DisponibileX13, H::DisponibileX14,
    H::DisponibileX15, H::DisponibileX16, H::DisponibileX17, H::DisponibileX18, H::DisponibileX19,
    H::DisponibileX20};
constexpr const char* kY[21] = {
    H::DisponibileY00, H::DisponibileY01, H::DisponibileY02, H::DisponibileY03, H::DisponibileY04,
    H::DisponibileY05, H::DisponibileY06, H::DisponibileY07, H::DisponibileY08, H::DisponibileY09,
    H::DisponibileY10, H::DisponibileY11, H::DisponibileY12, H::DisponibileY13, H::DisponibileY14,
    H::DisponibileY15, H::DisponibileY16, H::DisponibileY17, H::DisponibileY18, H::DisponibileY19,
    H::DisponibileY20};
constexpr const char* kStudio[10] = {H::Studio00, H::Studio01, H::Studio02, H::Studio03, H::Studio04,
                                     H::Studio05, H::Studio06, H::Studio07, H::Studio08, H::Studio09};
// These columns are numbered from 01, so index i stands for column i + 1; kN is laid out the same
// way.
constexpr const char* kA[5] = {H::DisponibileA01, H::DisponibileA02, H::DisponibileA03, H::DisponibileA04,
                               H::DisponibileA05};
constexpr const char* kN[5] = {H::DisponibileN01, H::DisponibileN02, H::DisponibileN03, H::DisponibileN04,
                               H::DisponibileN05};

// The account heading: column, key (DisponibileX01..X12).
constexpr std::pair<const char*, const char*> kHeading[12] = {
    {H::DisponibileX01, key::BADSI01}, {H::DisponibileX02, key::BADSI02}, {H::DisponibileX03, key::BADSI03},
    {H::DisponibileX04, key::BADSI04}, {H::DisponibileX05, key::BADSI12}, {H::DisponibileX06, key::BADSI11},
    {H::DisponibileX07, key::BADSI15}, {H::DisponibileX08, key::BADSI13}, {H::DisponibileX09, key::BADSI14},
    {H::DisponibileX10, key::BADSI15}, {H::DisponibileX11, key::BADSI16}, {H::DisponibileX12, key::BADSI17}};

// One space, not an empty text: nullOrEmpty() takes it as filled, so a column blanked on purpose
// is not treated as missing later.
const QString kBlank = QStringLiteral(" ");

using schema::sql::name;

bool nullOrEmpty(const vb::Variant& v) {
    return v.isNull() || v.isEmpty() || (v.type() == vb::Variant::Type::String && v.toString().isEmpty());
}

// A key's number as its text reads (a missing key reads as an empty text: 0).
double numberOf(const vb::Variant& v) {
    if (v.isNumber()) return v.toDouble();
    return vb::Val(v.toString());
}

// The row being written: columns in the order they are set, each once.
class RowValues {
public:
    void set(const char* column, const vb::Variant& v) {
        // A column set again keeps its place and only changes its value, so the UPDATE names it
        // once. The heading relies on this when it blanks a text it has just set.
        const QString n = name(column);
        const auto it = m_index.constFind(n.toLower());
        if (it != m_index.cend()) {
            m_values[std::size_t(*it)].second = v;
            return;
        }
        m_index.insert(n.toLower(), int(m_values.size()));
        m_values.emplace_back(n, v);
    }
    // The value written, or else the one the row holds.
    vb::Variant get(const char* column, const QHash<QString, vb::Variant>& stored) const {
        // A value set in this run wins even when it is empty; the stored one is used only for a
        // column never set. A column found in neither gives a default Variant.
        const auto it = m_index.constFind(name(column).toLower());
        if (it != m_index.cend()) return m_values[std::size_t(*it)].second;
        return stored.value(name(column).toLower());
    }
    const std::vector<std::pair<QString, vb::Variant>>& values() const { return m_values; }

private:
    QHash<QString, int> m_index;
    std::vector<std::pair<QString, vb::Variant>> m_values;
};

}  // namespace

long Report_Intestazione(const QString& codiceReport, const QString& codiceInizio, const QString& codiceFine,
                         const vb::Variant& dataInizio, const vb::Variant& dataFine,
                         const HeaderValues& values) {
    support::Ambiente env;
    try {
        const db::ConnectionPtr interno = env.internalConnection();

        // The table is expected to hold one row; should it hold more, the order by rowid picks the
        // lowest each time. The rowid is selected as well because the UPDATE finds the row by it.
        db::Query q = interno->query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid LIMIT 1").arg(name(H::name)));
        // Thrown inside the try, so a missing row ends in the catch below like a database error,
        // with the message box and its number returned.
        if (!q.next())
            throw vb::Error(vb::ErrorCode::DatabaseNoRow,
                            QStringLiteral("La tabella %1 non contiene la riga di intestazione").arg(name(H::name)));
        const long long rowId = q.getInt(0);
        QHash<QString, vb::Variant> stored;
        // Column 0 is the rowid, so the copy starts at 1. The names are put in lower case to match
        // the lookup in RowValues::get().
        for (int i = 1; i < q.columnCount(); ++i) stored.insert(q.columnName(i).toLower(), q.value(i));

        RowValues row;
        row.set(H::CodiceInizio, codiceInizio.left(32));
        row.set(H::CodiceFine, codiceFine.left(32));
        row.set(H::DataInizio, dataInizio);
        row.set(H::DataFine, dataFine);
        row.set(H::CodiceDatiI, kBlank);
        row.set(H::CodiceDatiF, kBlank);
        row.set(H::CodiceReport, codiceReport);
        row.set(H::DataStampa, vb::Today());
        // The caller's choice of currency comes first; the environment's setting serves only when
        // none was given.
        row.set(H::Divisa, values.valutaLire.value_or(env.ValutaLire()));
        row.set(H::DisponibileX00, kBlank);

        // The account heading; blank when no account is open, so a printout never
        // carries the heading of the account printed before.
        if (const db::ConnectionPtr conto = env.ConnConto()) {
            row.set(H::RagioneSocialeAzi, modVORMain::shared().sIntestazione.left(64));
            row.set(H::PartitaIVAAzi, support::Chiavi().LeggiChiave(QString::fromLatin1(key::BADSI04)));
            for (const auto& [column, code] : kHeading)
                row.set(column, shell::keyText(*conto, code));
            // a type number below 0 means no type was chosen
            if (numberOf(modVORComune::Chiave_Leggi(*conto, QString::fromLatin1(key::BADSI16), modVORComune::KeyNumber)) < 0)
                row.set(H::DisponibileX11, kBlank);
            // This has to follow the loop over kHeading, whose text it replaces: a stored -1
            // blanks the column, while 0 or a missing key leaves the text in place.
            if (numberOf(modVORComune::Chiave_Leggi(*conto, QString::fromLatin1(key::BADSI17), modVORComune::KeyNumber)) < 0)
                row.set(H::DisponibileX12, kBlank);
        } else {
            // sIntestazione still holds the last account closed: it must not reach this printout.
            row.set(H::RagioneSocialeAzi, kBlank);
            row.set(H::PartitaIVAAzi, kBlank);
            for (const auto& heading : kHeading) row.set(heading.first, kBlank);
        }

        // Values the caller left out are still written, as a blank or as 0, so those of an earlier
        // printout do not remain.
        for (int i = 0; i < 5; ++i) {
            row.set(kA[i], values.a[std::size_t(i)].isEmpty() ? vb::Variant(kBlank) : values.a[std::size_t(i)]);
            row.set(kN[i], values.n[std::size_t(i)].isEmpty() ? vb::Variant(0.0) : values.n[std::size_t(i)]);
        }
        // These are set even when empty: get() then returns the empty value instead of the stored
        // one, and the last loop turns it into a blank.
        for (int i = 0; i < 3; ++i) row.set(kX[18 + i], values.x[std::size_t(i)]);

        // The letterhead; blank when it is switched off, so none printed earlier shows.
        auto studio = [&](const char* code) { return shell::keyText(*interno, code); };
        // Only a number above 0 switches the letterhead on; a missing key counts as 0 and leaves
        // it off.
        if (numberOf(modVORComune::Chiave_Leggi(*interno, QString::fromLatin1(key::BADSI27), modVORComune::KeyNumber)) > 0) {
            row.set(H::Studio00, studio(key::BADSI21));
            row.set(H::Studio01, studio(key::BADSI22));
            row.set(H::Studio02, studio(key::BADSI26) + kBlank + studio(key::BADSI23));
            row.set(H::Studio03, studio(key::BADSI24));
            row.set(H::Studio04, studio(key::BADSI25));
        } else {
            for (int i = 0; i < 5; ++i) row.set(kStudio[i], kBlank);
        }

        // Studio05 to Studio09 are not set above, so they keep the text the row holds, and only a
        // null or empty one becomes a blank.
        for (const char* column : kStudio)
            if (nullOrEmpty(row.get(column, stored))) row.set(column, kBlank);
        // The 21 Y columns restart from 0 for each printout. Among the X columns, 13 to 17 have
        // not been set by now and keep their stored text unless it is null or empty.
        for (int i = 0; i <= 20; ++i) {
            row.set(kY[i], 0.0);
            if (nullOrEmpty(row.get(kX[i], stored))) row.set(kX[i], kBlank);
        }

        // Names and values are taken in the same pass, so each "?" meets its own value; the rowid
        // must be added last, for the "?" of the WHERE.
        QStringList assignments;
        db::Params params;
        for (const auto& [column, value] : row.values()) {
            assignments << column + QStringLiteral(" = ?");
            params.push_back(value);
        }
        params.emplace_back(rowId);
        interno->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(name(H::name), assignments.join(QStringLiteral(", "))),
                      params);
        return 0;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Impostazione Rapporto"));
        // An error that carries number 0 would read as success to the caller, so another code is
        // returned in its place.
        return e.number() != 0 ? e.number() : vb::ErrorCode::InvalidArgument;
    }
}

}  // namespace shell
