#include "elaboration/scalare.h"

#include "engine/dayrows.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

#include <algorithm>
#include <array>
#include <vector>

namespace elaborazione {

namespace E = schema::VOR_Elaborazione;
using engine::Day::Stem;
namespace Day = engine::Day;
namespace Mov = engine::Mov;

QString reportCode(Scalare kind, int tipoElaborazione) {
    return QStringLiteral("VOR_ELABORAZIONE%1%2")
        .arg(tipoElaborazione == 1 ? QString() : QStringLiteral("DC"))
        .arg(static_cast<int>(kind), 2, 10, QLatin1Char('0'));
}

LaunchValues launchValues(Scalare kind, int tipoElaborazione, vb::Date inizio, vb::Date fine, int divisore,
                          bool annoCivile) {
    LaunchValues v;
    v.rapporto = reportCode(kind, tipoElaborazione);
    v.dataI = vb::Date::fromYmd(inizio.year(), inizio.month(), 1);
    const bool december = fine.month() == 12;
    v.dataF = vb::Date::fromYmd(december ? fine.year() + 1 : fine.year(), december ? 1 : fine.month() + 1, 1) - 1;
    v.optP1 = (divisore < 0 ? QString() : QStringLiteral(" ")) + QString::number(divisore);
    v.optN1 = annoCivile ? 1 : 0;
    return v;
}

namespace {

using namespace riga;

const vb::Date kTotalDate = vb::Date::fromYmd(9999, 12, 31);

class Writer {
public:
    Writer(db::Connection& conn)
        : m_rows(conn, E::table,
                 {E::VOE_DataValuta,      E::VOE_DataOperazione, E::VOE_VImporto,      E::VOE_VSaldi,
                  E::VOE_Giorni,          E::VOE_NumeriD,        E::VOE_NumeriC,       E::VOE_NumeriDFF,
                  E::VOE_PInteresseD,     E::VOE_PInteresseC,    E::VOE_PInteresseDFF, E::VOE_VInteresseD,
                  E::VOE_VInteresseC,     E::VOE_VInteresseDFF,  E::VOE_VFido,         E::Descrizione,
                  E::VOE_PInteresseD1,    E::VOE_PInteresseC1,   E::VOE_VInteresseD1,  E::VOE_VInteresseC1,
                  E::VOE_VNumeriD1,       E::VOE_VNumeriC1,      E::VOE_PInteresseD2,  E::VOE_PInteresseC2,
                  E::VOE_VInteresseD2,    E::VOE_VInteresseC2,   E::VOE_VNumeriD2,     E::VOE_VNumeriC2,
                  E::VOE_PInteresseD3,    E::VOE_PInteresseC3,   E::VOE_VInteresseD3,  E::VOE_VInteresseC3,
                  E::VOE_VNumeriD3,       E::VOE_VNumeriC3,      E::VOE_PInteresseD4,  E::VOE_PInteresseC4,
                  E::VOE_VInteresseD4,    E::VOE_VInteresseC4,   E::VOE_VNumeriD4,     E::VOE_VNumeriC4,
                  E::VOE_Capitalizzazione, E::VOE_Trimestre,
                  E::VOE_VDare,           E::VOE_VAvere,         E::VOE_VPagamenti,    E::VOE_VInteressiExtra,
                  E::VOE_VInteressiExtraP, E::VOE_VPInteressiExtra, E::VOE_VInteressiExtraRes, E::VOE_VSpese,
                  E::VOE_VSpeseP,         E::VOE_VPSpese,        E::VOE_VSpeseRes,     E::VOE_VCMS,
                  E::VOE_VCMSP,           E::VOE_VPCMS,          E::VOE_VCMSRes,       E::VOE_VLIMCMS1,
                  E::VOE_VLIMCMS2,        E::VOE_VLIMCMS3,       E::VOE_VLIMCMS4,      E::VOE_VPERCCMS1,
                  E::VOE_VPERCCMS2,       E::VOE_VPERCCMS3,      E::VOE_VPERCCMS4}) {}

    void insert(const db::Params& line) {
        m_rows.insert(line);
        ++m_count;
    }
    int count() const { return m_count; }

private:
    schema::RowWriter m_rows;
    int m_count = 0;
};

// Reads the day rows: the dates of a line and the values of the Lire or Euro fields.
class DayReader {
public:
    DayReader(const wa::WorkArea& days, bool lire) : m_days(days), m_lire(lire) {}

    bool isTotal(int pos) const { return m_days.rowAt(pos).getText(Day::XXX_DataValuta) == u"TOTALE"; }

    // The day's date as the line's dates, 31/12/9999 on the total row.
    vb::Date date(int pos) const {
        if (isTotal(pos)) return kTotalDate;
        return parse(m_days.rowAt(pos).getText(Day::XXX_DataValuta));
    }
    vb::Date dataOperazione(int pos) const {
        if (isTotal(pos)) return kTotalDate;
        const wa::RowRef r = m_days.rowAt(pos);
        if (r.isNull(Day::XXX_DataOperazione) || r.getText(Day::XXX_DataOperazione).isEmpty())
            return date(pos);
        return parse(r.getText(Day::XXX_DataOperazione));
    }
    // An amount in the currency of the print: the Lire field or its Euro twin.
    double amount(int pos, int veField) const { return m_days.doubleAt(pos, m_lire ? veField - 1 : veField); }
    double plain(int pos, int field) const { return m_days.doubleAt(pos, field); }
    long long giorni(int pos) const { return m_days.rowAt(pos).getInt(Day::XXX_Giorni); }

private:
    static vb::Date parse(const QString& text) {
        const auto d = vb::ParseDate(text);
        if (!d) throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Data non valida: ") + text);
        return *d;
    }
    const wa::WorkArea& m_days;
    bool m_lire;
};

using Line = Riga;

// The day row's numbers, interest and credit line, in the run's currency.
void dayAmounts(Line& line, const DayReader& r, int pos) {
    line[NumeriD] = r.amount(pos, Day::XXX_VENumeriD);
    line[NumeriC] = r.amount(pos, Day::XXX_VENumeriC);
    line[NumeriDFF] = r.amount(pos, Day::XXX_VENumeriDFF);
    line[InteresseD] = r.amount(pos, Day::XXX_VEInteresseD);
    line[InteresseC] = r.amount(pos, Day::XXX_VEInteresseC);
    line[InteresseDFF] = r.amount(pos, Day::XXX_VEInteresseDFF);
    line[Fido] = r.amount(pos, Day::XXX_VEFido);
}

// Every column of a staircase line from its day row; amount 0, balance as given.
void dayValues(Line& line, const DayReader& r, int pos) {
    line[DataValuta] = r.date(pos);
    line[DataOperazione] = r.dataOperazione(pos);
    line[Giorni] = r.giorni(pos);
    line[PD] = r.plain(pos, Day::XXX_PInteresseD);
    line[PC] = r.plain(pos, Day::XXX_PInteresseC);
    line[PDFF] = r.plain(pos, Day::XXX_PInteresseDFF);
    dayAmounts(line, r, pos);
    for (int k = 1; k <= 4; ++k) {
        line[bandCol(k, 0)] = r.plain(pos, Day::band(Stem::PInteresse, u'D', k));
        line[bandCol(k, 1)] = r.plain(pos, Day::band(Stem::PInteresse, u'C', k));
        line[bandCol(k, 2)] = r.amount(pos, Day::band(Stem::VEInteresse, u'D', k));
        line[bandCol(k, 3)] = r.amount(pos, Day::band(Stem::VEInteresse, u'C', k));
        line[bandCol(k, 4)] = r.amount(pos, Day::band(Stem::VENumeri, u'D', k));
        line[bandCol(k, 5)] = r.amount(pos, Day::band(Stem::VENumeri, u'C', k));
    }
}

// A movement or balance line of the analytic statement: the day's dates, days -1,
// every rate, number and interest 0.
Line zeroLine(const DayReader& r, int pos) {
    Line line;
    std::fill(line.begin(), line.begin() + Capitalizzazione, vb::Variant(0.0));
    line[DataValuta] = r.date(pos);
    line[DataOperazione] = r.dataOperazione(pos);
    line[Giorni] = -1LL;
    line[Descrizione] = QStringLiteral(" ");
    return line;
}

db::Params params(const Line& line) { return db::Params(line.begin(), line.end()); }

}  // namespace

int writeLines(db::Connection& conto, int count, const std::function<void(int, Riga&)>& fill) {
    db::PrintFill tx(conto, schema::sql::name(E::name));
    Writer out(conto);
    Riga line;
    for (int i = 0; i < count; ++i) {
        line.fill(vb::Variant());
        fill(i, line);
        out.insert(params(line));
    }
    tx.commit();
    return out.count();
}

int writeStaircase(db::Connection& conto, const wa::WorkArea& days, bool lire, const std::function<void()>& dayDone) {
    db::PrintFill tx(conto, schema::sql::name(E::name));
    Writer out(conto);
    const DayReader r(days, lire);
    for (int pos = 0; pos < days.recordCount(); ++pos) {
        Line line;
        dayValues(line, r, pos);
        line[Importo] = 0.0;
        line[Saldi] = r.amount(pos, Day::XXX_VESaldi);
        line[Descrizione] = QStringLiteral(" ");
        out.insert(params(line));
        if (dayDone) dayDone();
    }
    tx.commit();
    return out.count();
}

int writeAnalytic(db::Connection& conto, const wa::WorkArea& days, const wa::WorkArea& movements,
                  int tipoElaborazione, bool lire, const std::function<void()>& dayDone) {
    // Every movement of the extraction by its key date, in its own order, whatever filter
    // the caller's view carries (the run leaves the active rows alone in it): a date with
    // movements gets no balance line even when none of them took part.
    const wa::WorkArea all = movements.clone();
    const int keyField = tipoElaborazione == 1 ? Mov::MvB_DataValuta : Mov::DataRuriridomento;
    struct Key {
        vb::Date date;
        int pos;
        bool active;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(all.recordCount()));
    for (int pos = 0; pos < all.recordCount(); ++pos) {
        const wa::RowRef m = all.rowAt(pos);
        if (!m.isNull(keyField)) keys.push_back({m.getDate(keyField), pos, m.getBool(Mov::MvB_Status)});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.date < b.date; });

    // Whole or empty: a write that fails leaves the table empty, not the rows written so
    // far, which would print as the whole statement.
    db::PrintFill tx(conto, schema::sql::name(E::name));
    Writer out(conto);
    const DayReader r(days, lire);
    const int importoField = lire ? Mov::MvB_VLImporto : Mov::MvB_VEImporto;
    double running = 0;
    size_t next = 0;
    for (int pos = 0; pos < days.recordCount(); ++pos) {
        const bool total = r.isTotal(pos);
        Line last;
        bool haveLast = false;
        if (!total) {
            const vb::Date day = r.date(pos);
            while (next < keys.size() && keys[next].date < day) ++next;
            // The movements are listed on a day whose balance is 0 too: skipping them
            // would drop them from the statement and leave every later running balance
            // off by their sum.
            bool anyMovement = false;
            for (; next < keys.size() && keys[next].date == day; ++next) {
                anyMovement = true;
                if (!keys[next].active) continue;
                if (haveLast) out.insert(params(last));
                const wa::RowRef m = all.rowAt(keys[next].pos);
                last = zeroLine(r, pos);
                double amount = m.getDouble(importoField);
                if (m.getText(Mov::MvB_Segno) == u"D") amount = -amount;
                running += amount;
                last[Importo] = amount;
                last[Saldi] = running;
                last[Descrizione] = m.getText(Mov::Descrizione);
                haveLast = true;
            }
            if (!anyMovement && days.doubleAt(pos, Day::XXX_VLSaldi) != 0) {
                // A day without movements (a change of rates, the period's end). Its line
                // takes only what brings the running balance to the day's balance: adding
                // the whole balance would count it twice in every later running balance,
                // and the day's days, numbers and interest on it as well would print twice
                // beside the day's own line below, so the columns would not add up.
                Line balance = zeroLine(r, pos);
                const double saldo = r.amount(pos, engine::Day::XXX_VESaldi);
                balance[Importo] = saldo - running;
                running = saldo;
                balance[Saldi] = running;
                out.insert(params(balance));
            }
        }
        if (!haveLast) {
            std::fill(last.begin(), last.begin() + Capitalizzazione, vb::Variant(0.0));
            last[Descrizione] = QStringLiteral(" ");
            last[Saldi] = total ? running : 0.0;
        }
        // The day's values onto its last line, which keeps its amount, text and balance.
        const vb::Variant importo = last[Importo], saldi = last[Saldi], descrizione = last[Descrizione];
        dayValues(last, r, pos);
        last[Importo] = importo;
        last[Saldi] = saldi;
        last[Descrizione] = descrizione;
        out.insert(params(last));
        if (dayDone) dayDone();
    }
    tx.commit();
    return out.count();
}

}  // namespace elaborazione
