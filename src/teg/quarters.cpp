/*
 * Splits a date range into calendar quarters and keeps for each one a set of working numbers and
 * four saved sets. The rows are built first and then indexed, and both lookups depend on that
 * index. Zeroing the working set and saving it under a pass are separate steps, so a pass must be
 * saved before the next one zeroes or overwrites it. The work areas are copies: changes made in
 * them do not come back to the rows.
 */
#include "teg/quarters.h"

#include "engine/dayrows.h"
#include "engine/error_boxes.h"
#include "platform/error.h"

namespace teg {

namespace {

// Integer division groups the months by three: August gives (8 - 1) / 3 + 1 = 3.
int quarterOf(int month) { return (month - 1) / 3 + 1; }

std::vector<wa::FieldDef> headFields() {
    using wa::FieldType;
    return {{QStringLiteral("XXX_Trimestre"), FieldType::Text, 10},
            {QStringLiteral("XXX_DataInizio"), FieldType::Text, 10},
            {QStringLiteral("XXX_DataFine"), FieldType::Text, 10},
            {QStringLiteral("XXX_Giorni"), FieldType::Int32, 0}};
}

// In Numero order, since array slots and names are matched by index alone.
const char* const kNumberNames[4] = {"XXX_VLNumeriD", "XXX_VENumeriD", "XXX_VLNumeriC", "XXX_VENumeriC"};

void writeHead(wa::WorkArea& a, const Trimestre& r, int giorni) {
    a.addNew();
    a.setText(0, r.trimestre);
    a.setText(1, r.dataInizio);
    a.setText(2, r.dataFine);
    a.setInt(3, giorni);
}

}  // namespace

// The names must follow the order of Passaggio, whose value is the array index.
QString suffix(Passaggio p) {
    static const char* const names[4] = {"ABDC", "ABDV", "ATDC", "ATDV"};
    return QString::fromLatin1(names[static_cast<int>(p)]);
}

QString quarterKey(vb::Date d) { return QString::number(quarterOf(d.month())) + u'/' + QString::number(d.year()); }

// The pointer goes into the row vector, so adding rows can invalidate it; the index then needs
// reindex().
Trimestre* Trimestri::find(const QString& key) {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_rows[static_cast<size_t>(*it)];
}

// With a first row of 3/2005, m_firstQuarter is 2005 * 4 + 3 - 1 = 8022; a day in February 2006
// gives 8024 - 8022 = 2, the third row.
Trimestre* Trimestri::find(vb::Date day) {
    // Rows are consecutive quarters from the first one.
    const long long i = static_cast<long long>(day.year()) * 4 + (day.month() - 1) / 3 - m_firstQuarter;
    return (i >= 0 && i < static_cast<long long>(m_rows.size())) ? &m_rows[static_cast<size_t>(i)] : nullptr;
}

// Without rows m_firstQuarter keeps its old value, which find(day) never gets to use as an index
// because the size is 0.
void Trimestri::reindex() {
    m_index.clear();
    if (!m_rows.empty()) {
        const QString& key = m_rows.front().trimestre;  // "q/yyyy"
        m_firstQuarter = key.mid(2).toInt() * 4 + key.left(1).toInt() - 1;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) m_index.insert(m_rows[i].trimestre, static_cast<int>(i));
}

Trimestri TEG_TrimestriCarica(vb::Date primo, vb::Date ultimo, prompt::Prompt& prompt) {
    Trimestri t;
    try {
        // Refused within one year too: the rows would run on to the fourth quarter and
        // the last one count negative days.
        if (ultimo < primo)
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente."));
        const int qEnd = quarterOf(ultimo.month());
        long long id = 1;
        for (int y = primo.year(); y <= ultimo.year(); ++y) {
            const int qStart = y == primo.year() ? quarterOf(primo.month()) : 1;
            for (int q = qStart; q <= 4; ++q) {
                Trimestre r;
                const int lastMonth = 3 * q;
                const vb::Date inizio = vb::Date::fromYmd(y, lastMonth - 2, 1);
                const vb::Date fine = vb::Date::fromYmd(y, lastMonth, vb::DaysInMonth(y, lastMonth));
                r.trimestre = QString::number(q) + u'/' + QString::number(y);
                r.dataInizio = engine::dayText(inizio);
                r.dataFine = engine::dayText(fine);
                // A plain difference, one less than the days in the quarter: 01/04 to 30/06 gives
                // 90.
                r.giorni = fine - inizio;
                r.id = id++;
                t.rows().push_back(r);
                // Leaves the inner loop only; the outer one ends too, as y is already the last
                // year.
                if (q == qEnd && y == ultimo.year()) break;
            }
        }
        Trimestre& first = t.rows().front();
        first.dataInizio = engine::dayText(primo);
        // Counts both ends: from 10/02/2005 to 31/03/2005 gives 49 + 1 = 50.
        first.giorni = *vb::ParseDate(first.dataFine) - primo + 1;
        Trimestre& last = t.rows().back();
        last.dataFine = engine::dayText(ultimo);
        // When one quarter holds both dates, first and last are the same row and this count
        // replaces the one above.
        last.giorni = ultimo - *vb::ParseDate(last.dataInizio);
        for (Trimestre& r : t.rows()) r.giorniCorrente = r.giorni;
        t.reindex();
    } catch (const vb::Error& e) {
        engine::showStandardErrorUnbroken(prompt, e, QStringLiteral("Caricamento Tabella Trimestri "));
        // Drops rows already built, so a failure never hands back half a table.
        t = Trimestri();
    }
    return t;
}

// The saved passes and the pass table's own days are left alone.
void TEG_TrimestriAzzera(Trimestri& t) {
    for (Trimestre& r : t.rows()) {
        r.giorniCorrente = 0;
        r.corrente = {};
    }
}

// ATDC is 2, so its group starts at 8 and fills slots 8 to 11; saving the same pass again
// overwrites them.
void TEG_TrimestriSalva(Trimestri& t, Passaggio p) {
    const int group = static_cast<int>(p) * 4;
    for (Trimestre& r : t.rows())
        for (int k = 0; k < 4; ++k) r.salvati[static_cast<size_t>(group + k)] = r.corrente[static_cast<size_t>(k)];
}

wa::WorkArea WorkAreaTrimestriCorrente(const Trimestri& t) {
    std::vector<wa::FieldDef> fields = headFields();
    for (const char* n : kNumberNames) fields.push_back({QString::fromLatin1(n), wa::FieldType::Double, 0});
    fields.push_back({QStringLiteral("XXX_ID"), wa::FieldType::Int64, 0});
    wa::WorkArea a(std::move(fields));
    for (const Trimestre& r : t.rows()) {
        writeHead(a, r, r.giorniCorrente);
        for (int k = 0; k < 4; ++k) a.setDouble(4 + k, r.corrente[static_cast<size_t>(k)]);
        // Column 8 follows the four head fields and the four numbers.
        a.setInt(8, r.id);
    }
    a.moveFirst();
    return a;
}

wa::WorkArea WorkAreaTrimestri(const Trimestri& t) {
    std::vector<wa::FieldDef> fields = headFields();
    // Pass outside, number inside, the same order as salvati: slot 9 lands in column 13,
    // XXX_VENumeriDATDC.
    for (int g = 0; g < 4; ++g)
        for (const char* n : kNumberNames)
            fields.push_back({QString::fromLatin1(n) + suffix(static_cast<Passaggio>(g)), wa::FieldType::Double, 0});
    fields.push_back({QStringLiteral("XXX_ID"), wa::FieldType::Int64, 0});
    wa::WorkArea a(std::move(fields));
    for (const Trimestre& r : t.rows()) {
        writeHead(a, r, r.giorni);
        for (int k = 0; k < 16; ++k) a.setDouble(4 + k, r.salvati[static_cast<size_t>(k)]);
        // Column 20 comes after 4 head fields and 16 numbers.
        a.setInt(20, r.id);
    }
    a.moveFirst();
    return a;
}

}  // namespace teg
