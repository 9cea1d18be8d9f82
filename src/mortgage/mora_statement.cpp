/*
 * Turns the result rows of a late-interest run into report lines with a running balance, replacing
 * the earlier contents of the table within one transaction. Both statements pass through the same
 * fill loop, which hands each visible result row to a callback. The callback starts a line from
 * the row's common values, overrides what its kind of line needs and passes it to the writer. The
 * balance lives in the writer and follows the order of the store calls, so late interest must go
 * before the instalment, and the instalment before the payment.
 */
#include "mortgage/mora_statement.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"

#include <QStringList>

#include <array>
#include <exception>
#include <optional>

namespace mortgage::mora {

namespace {

namespace Z = schema::ZEL_Elaborazione;

// The columns in the table's order, the identity aside.
enum Col : int {
    // These positions are also the bind positions of the insert, so their order must match the
    // declared columns of the table with ZEL_ID left out.
    DataValuta, Importo, ImportoC, ImportoI, ImportoM, ImportoV, Saldi, Giorni, NumeriD, NumeriC, Descrizione,
    TipoRiga, NumeroRata, NumeroMore,
    FirstGroup,  // then six per group: start, end, days, rate, base, late interest
    ColCount = FirstGroup + 60
};
// FirstGroup is 14, so item 3 (the rate) of group 2 sits at 14 + 2 * 6 + 3 = 29.
constexpr int groupCol(int i, int item) { return FirstGroup + i * 6 + item; }
enum Kind { InstalmentRow = 1, LateInterestRow = 3, PaymentRow = 4 };

using Line = std::array<vb::Variant, ColCount>;

const QString kMaskLire = QStringLiteral("#,##0");
const QString kMaskEuro = QStringLiteral("#,##0.00");

class Writer {
public:
    explicit Writer(db::Connection& conn) {
        QStringList names;
        for (const schema::Column& c : Z::columns)
            if (QLatin1String(c.name) != QLatin1String(Z::ZEL_ID)) names << QString::fromLatin1(c.name);
        // Only the number of columns is checked: 14 fixed ones plus 60 for ten groups make 74. Two
        // columns swapped in the schema would pass here and receive each other's values.
        if (names.size() != ColCount) throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("ZEL_Elaborazione"));
        const QString marks = QStringLiteral("?, ").repeated(ColCount - 1) + QStringLiteral("?");
        m_insert = std::make_unique<db::Statement>(
            conn, QStringLiteral("INSERT INTO ZEL_Elaborazione (") + names.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks + QStringLiteral(")"));
    }
    // Adds the line's amount to the running balance and stores it.
    void store(Line& line) {
        // Charges arrive positive and payments negative, so the balance is what is still owed: a
        // charge of 500 followed by a payment of 300 stores 500, then 200. Each fill makes its own
        // writer and so starts from 0.
        m_saldo += line[Importo].toDouble();
        line[Saldi] = m_saldo;
        m_insert->exec(db::Params(line.begin(), line.end()));
        ++m_count;
    }
    int count() const { return m_count; }

private:
    std::unique_ptr<db::Statement> m_insert;
    double m_saldo = 0;
    int m_count = 0;
};

// The leading number of the instalment text; 0 when it has none.
long long leadingNumber(const QString& text) {
    // Leading spaces are skipped and reading stops at the first character that is no digit: "
    // 12/b" gives 12, while "-3" gives 0.
    long long n = 0;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    for (; i < text.size() && text[i].isDigit(); ++i) n = n * 10 + text[i].digitValue();
    return n;
}

struct Reader {
    const wa::RowRef row;
    const bool lire;
    const Fields& f = fields();
    double amount(const Pair& p) const { return row.getDouble(lire ? p.vl : p.ve); }
    // Used for the tests that decide whether a line exists, so that the same lines come out
    // whichever currency is shown.
    double lireField(const Pair& p) const { return row.getDouble(p.vl); }
    QString number() const { return row.getText(f.numeroRata); }
};

// The start values of every line of a result row.
Line start(const Reader& r) {
    // Importo and Saldi are left unset here: the caller must give Importo before store(), which
    // reads it and fills Saldi.
    Line line;
    line[DataValuta] = r.row.getDate(r.f.dataScadenza);
    line[NumeroRata] = leadingNumber(r.number());
    line[ImportoM] = r.amount(r.f.quotaMora);
    line[ImportoC] = r.amount(r.f.quotaCapitale);
    line[ImportoI] = r.amount(r.f.quotaInteressi);
    line[ImportoV] = r.amount(r.f.importoPagamento);
    line[Giorni] = 0LL;
    line[NumeriD] = 0.0;
    line[NumeriC] = 0.0;
    line[Descrizione] = QStringLiteral(" ");
    line[TipoRiga] = 0LL;
    line[NumeroMore] = 0LL;
    for (int i = 0; i < 10; ++i) {
        line[groupCol(i, 0)] = vb::Variant::null();
        line[groupCol(i, 1)] = vb::Variant::null();
        line[groupCol(i, 2)] = 0LL;
        line[groupCol(i, 3)] = 0.0;
        line[groupCol(i, 4)] = 0.0;
        line[groupCol(i, 5)] = 0.0;
    }
    return line;
}

void payment(Writer& out, const Reader& r) {
    Line line = start(r);
    line[TipoRiga] = static_cast<long long>(PaymentRow);
    line[Importo] = -r.amount(r.f.importoPagamento);
    line[Descrizione] = QStringLiteral("Versamento");
    out.store(line);
}

// Runs the fill over the rows the view lets through (db::PrintFill: whole or empty).
template <typename PerRow>
int fill(db::Connection& conn, const wa::WorkArea& rows, bool lire, engine::ProgressSink& progress, PerRow perRow) {
    // Declared before the transaction and the writer, so it is destroyed after them: the sink
    // hears the end on a normal return and on an exception alike.
    struct Finish {
        engine::ProgressSink& p;
        ~Finish() { p.finished(); }
    } finish{progress};
    db::PrintFill tx(conn, QLatin1String(Z::name));
    Writer out(conn);
    const int n = rows.recordCount();
    // With no visible rows the loop is skipped but the commit still runs, which is how an empty
    // view empties the table.
    if (n > 0) progress.progress(0, n, QString());
    for (int pos = 0; pos < n; ++pos) {
        perRow(out, Reader{rows.rowAt(pos), lire});
        progress.progress(pos + 1, n, QString());
    }
    tx.commit();
    return out.count();
}

}  // namespace

QString periodText(const Period& p, bool lire) {
    const QString main = QStringLiteral("Mora ") + vb::Format(static_cast<double>(p.tasso), u"#0.000") +
                         QStringLiteral("% su ") +
                         vb::Format(lire ? p.vlCapitale : p.veCapitale, lire ? kMaskLire : kMaskEuro) +
                         QStringLiteral(" da ") + vb::Format(p.inizio, u"dd/mm/yy") + QStringLiteral(" a ") +
                         vb::Format(p.fine, u"dd/mm/yy");
    const QString days = QStringLiteral(" (") + QString::number(p.giorni) + QStringLiteral(") GG");
    // The day count is dropped whole, never cut: with a main text of 56 characters, " (30) GG"
    // reaches exactly 64 and stays, " (120) GG" would reach 65 and is left out.
    return main.size() + days.size() > 64 ? main : main + days;
}

int writeAnalytic(db::Connection& conn, const wa::WorkArea& rows, bool lire, engine::ProgressSink& progress) {
    return fill(conn, rows, lire, progress, [](Writer& out, const Reader& r) {
        const Fields& f = r.f;
        if (r.lireField(f.importoMora) > 0) {
            Line line = start(r);
            line[TipoRiga] = static_cast<long long>(LateInterestRow);
            line[Importo] = r.amount(f.importoMora);
            line[Descrizione] = QStringLiteral("Addebito Interessi di Mora ");
            line[Giorni] = r.row.getInt(f.giorni);
            long long filled = 0;
            for (int i = 0; i < 10; ++i) {
                const GroupFields& g = f.group[i];
                // A skipped group keeps its Null dates and zeros, and later groups are not moved
                // up. With only groups 0 and 2 in use, NumeroMore is 2 and group 1 stays blank.
                if (r.row.getInt(g.giorni) <= 0) continue;
                ++filled;
                line[groupCol(i, 0)] = r.row.value(g.dataInizio);
                line[groupCol(i, 1)] = r.row.value(g.dataFine);
                line[groupCol(i, 2)] = r.row.getInt(g.giorni);
                line[groupCol(i, 3)] = r.row.getDouble(g.pMora);
                line[groupCol(i, 4)] = r.amount(g.capitale);
                line[groupCol(i, 5)] = r.amount(g.mora);
            }
            line[NumeroMore] = filled;
            // The late-interest line replaces the three shares set by start() with the row's M
            // fields; the instalment and payment lines keep the plain ones.
            line[ImportoC] = r.amount(f.quotaCapitaleM);
            line[ImportoI] = r.amount(f.quotaInteressiM);
            line[ImportoM] = r.amount(f.quotaMoraM);
            out.store(line);
        }
        if (r.row.getInt(f.tipo) == 1) {
            Line line = start(r);
            line[TipoRiga] = static_cast<long long>(InstalmentRow);
            line[Importo] = r.amount(f.debito);
            line[Descrizione] = QStringLiteral("Addebito Rata Numero ") + r.number();
            out.store(line);
        }
        if (r.lireField(f.importoPagamento) > 0) payment(out, r);
    });
}

int writeSummary(db::Connection& conn, const wa::WorkArea& rows, const std::vector<std::vector<Period>>& periods,
                 bool lire, engine::ProgressSink& progress) {
    static const std::vector<Period> none;
    return fill(conn, rows, lire, progress, [&periods](Writer& out, const Reader& r) {
        const Fields& f = r.f;
        if (r.lireField(f.importoMora) > 0) {
            // The periods are found by the row's bookmark, not by its position in the view, which
            // changes with filter and order.
            const auto at = static_cast<std::size_t>(r.row.row());
            // Starts from the late interest owed before this row's charge, so that each line can
            // show the amount reached. With quotaMoraM 30, importoMora 12 and periods of 5 and 7,
            // it starts at 18 and the lines show 23 and 30.
            double progressive = r.amount(f.quotaMoraM) - r.amount(f.importoMora);
            // Every period of the row, not only the first ten: the rows of the statement
            // must add up to the late interest charged, else its running balance is wrong.
            for (const Period& p : at < periods.size() ? periods[at] : none) {
                if (p.giorni <= 0) continue;
                Line line = start(r);
                const double mora = r.lire ? p.vlMora : p.veMora;
                progressive += mora;
                line[TipoRiga] = static_cast<long long>(LateInterestRow);
                // Each period's line is dated by the period's last day instead of the row's due
                // date.
                line[DataValuta] = p.fine;
                line[Importo] = mora;
                line[ImportoC] = r.amount(f.quotaCapitaleM);
                line[ImportoI] = r.amount(f.quotaInteressiM);
                line[ImportoM] = progressive;
                line[Giorni] = r.row.getInt(f.giorni);
                line[Descrizione] = periodText(p, r.lire);
                out.store(line);
            }
        }
        if (r.row.getInt(f.tipo) == 1) {
            const double capitale = r.amount(f.importoCapitale);
            Line interest = start(r);
            interest[TipoRiga] = static_cast<long long>(InstalmentRow);
            interest[Importo] = r.amount(f.importoInteressi);
            interest[Descrizione] = QStringLiteral("Addebito Interessi Rata Numero ") + r.number();
            // The interest line comes before the capital charge, so it shows the capital share
            // without this instalment: with a share of 1000 and a capital of 200 it shows 800, and
            // the capital line then shows 1000. A negative difference is shown as 0.
            const double before = r.amount(f.quotaCapitale) - capitale;
            interest[ImportoC] = before < 0 ? 0.0 : before;
            out.store(interest);
            Line capital = start(r);
            capital[TipoRiga] = static_cast<long long>(InstalmentRow);
            capital[Importo] = capitale;
            capital[Descrizione] = QStringLiteral("Addebito Capitale Rata Numero ") + r.number();
            out.store(capital);
        }
        if (r.lireField(f.importoPagamento) > 0) payment(out, r);
    });
}

}  // namespace mortgage::mora
