/*
 * Loads the dated rate series from a semicolon-separated file and files them by the fixed table of
 * headers kSeries. readSeriesFile works in two passes: the first checks each line and stores its
 * row at the position seriesIndex gives, the second hands raised thresholds the value of their
 * average series. A position in kSeries is therefore also the position in SeriesData::rows. A
 * fault throws, so the caller gets the whole set of rows or none; tasso() works out the rate
 * later, on demand.
 */
#include "reference/standard_series.h"

#include "platform/error.h"
#include "support/ambiente.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace modVORTabelle {

namespace {

// Each media code must itself be a code of this table, because readSeriesFile uses its position
// without testing for -1. A non-null media is also what makes a series a threshold, subject to the
// increase.
constexpr SeriesHeader kSeries[] = {
    // The average rates and the usury thresholds run past 01/10/2016 in the data file, each
    // later quarter the published decree's: ended there, every run after it would carry the
    // 2016 average and threshold on, a wrong threshold for each later quarter.
    {"TASSO_03", "C/C con apertura di credito oltre 5.000 €", 1, true, nullptr},
    {"TASSO_19", "Soglia di Usura - C/C con apertura di credito oltre 5.000 €", 1, true, "TASSO_03"},
    {"TASSO_05", "C/C con apertura di credito fino a 5.000 €", 1, true, nullptr},
    {"TASSO_20", "Soglia di Usura - C/C con apertura di credito fino a 5.000 €", 1, true, "TASSO_05"},
    {"TASSO_02", "Ant.,Sconti,Fin. Imprese oltre 5.000 e fino a 100.000 €", 1, true, nullptr},
    {"TASSO_21", "Soglia di Usura - Ant.,Sconti,Fin. Imprese da 5.000 a 100.000 €", 1, true, "TASSO_02"},
    {"TASSO_18", "Ant.,Sconti,Fin. Imprese oltre 100.000 €", 1, true, nullptr},
    {"TASSO_22", "Soglia di Usura - Ant.,Sconti,Fin. Imprese oltre 100.000 €", 1, true, "TASSO_18"},
    {"TASSO_04", "Ant.,Sconti,Fin.Imprese fino a 5.000 €", 1, true, nullptr},
    {"TASSO_23", "Soglia di Usura - Antic.,Sconti,Finanz.Imprese fino a 5.000 €", 1, true, "TASSO_04"},
    {"TASSO_01", "Crediti personali alle famiglie", 1, false, nullptr},
    {"TASSO_06", "TEG medio Mutui tasso fisso", 1, false, nullptr},
    {"TASSO_07", "TEG medio Mutui tasso variabile", 1, false, nullptr},
    // The legal and the discount rate run past 2013 in the data file, each later value the
    // one published, its source beside it: ended at 2013, every run after it would carry
    // the 2013 rate on (a legal rate of 2.5 % for 2023, when the decree gave 5 %).
    {"TASSO_08", "Tasso Legale", 2, true, nullptr},
    {"TASSO_09", "Tasso Prime Rate ABI", 2, true, nullptr},
    {"TASSO_10", "Tasso Ufficiale di Sconto TUS/TUR", 2, true, nullptr},
    {"TASSO_11", "Tassi Ribor", 2, true, nullptr},
    {"TASSO_12", "Tassi EuRibor 1 mese (coef. 365)", 2, true, nullptr},
    {"TASSO_13", "Tassi EuRibor 2 mesi (coef. 365)", 2, true, nullptr},
    {"TASSO_14", "Tassi EuRibor 3 mesi (coef. 365)", 2, true, nullptr},
    {"TASSO_15", "Tassi EuRibor 6 mesi (coef. 365)", 2, true, nullptr},
    {"TASSO_16", "Tasso nom. Min. BOT a 12 mesi", 2, true, nullptr},
    {"TASSO_24", "Tasso nom. Min. BOT a 12 mesi Anno Precedente", 2, true, nullptr},
    {"TASSO_17", "Tasso nom. Max. BOT a 12 mesi", 2, true, nullptr},
    {"TASSO_25", "Tasso nom. Max. BOT a 12 mesi Anno Precedente", 2, true, nullptr},
};

constexpr long kBadLine = vb::ErrorCode::TypeMismatch;

[[noreturn]] void fault(const QString& file, int line, const QString& what) {
    throw vb::Error(kBadLine, QStringLiteral("Tabelle Tassi Standard: file %1, riga %2: %3")
                                  .arg(QDir::toNativeSeparators(file))
                                  .arg(line)
                                  .arg(what));
}

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// u'0' in digits() would give a wrong number.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits of text[from, from + count) as a number; -1 when one is not a digit.
int digits(QStringView text, qsizetype from, qsizetype count) {
    // The caller must make sure the range lies inside the text; parseDate does so by testing the
    // length first. With at most four digits asked for, n cannot overflow.
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        n = n * 10 + (text[i].unicode() - u'0');
    }
    return n;
}

// Exactly "dd/mm/yyyy", a calendar day.
std::optional<vb::Date> parseDate(QStringView text) {
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    const int day = digits(text, 0, 2), month = digits(text, 3, 2), year = digits(text, 6, 4);
    if (day < 0 || month < 0 || year < 0 || !vb::Date::isValidYmd(year, month, day))
        return std::nullopt;
    return vb::Date::fromYmd(year, month, day);
}

// Digits with an optional sign and decimal point: "-0.125", "5", never "5." or "5,5".
bool isNumber(QStringView text) {
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype integral = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == integral)
        return false;
    if (i == text.size())
        return true;
    // "5,5" stops here at the comma and "5." at the missing decimals.
    if (text[i] != u'.' || i + 1 == text.size())
        return false;
    for (++i; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

}  // namespace

std::span<const SeriesHeader> standardSeries() { return kSeries; }

int seriesIndex(QStringView codice) {
    for (std::size_t i = 0; i < std::size(kSeries); ++i)
        if (codice.compare(QLatin1String(kSeries[i].codice), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

vb::Date lastRaisedThreshold() { return vb::Date::fromYmd(2011, 4, 1); }

std::optional<double> SeriesRow::tasso() const {
    if (!valore)
        return std::nullopt;
    // The value is narrowed to single precision before the sum and the result again after it,
    // while the sum itself runs in double. An average of 9.0 with increase 50 gives 9 + 9 x 50 /
    // 100 = 13.5; with increase 0 the value comes back merely rounded to single.
    const double v = vb::Single(*valore);
    return vb::Single(v + v * maggiorazione / 100.0);
}

const std::vector<SeriesRow>& SeriesData::of(QStringView codice) const {
    // An unknown code, or a SeriesData that readSeriesFile has not filled, yields this shared
    // empty list, so there is a valid reference to return. Otherwise the reference points into
    // rows and lasts only as long as they do.
    static const std::vector<SeriesRow> none;
    const int i = seriesIndex(codice);
    return i < 0 || i >= static_cast<int>(rows.size()) ? none : rows[i];
}

SeriesData readSeriesFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(vb::ErrorCode::FileNotFound,
                        QStringLiteral("Tabelle Tassi Standard: impossibile leggere il file %1")
                            .arg(QDir::toNativeSeparators(path)));
    // The raw bytes are kept for the checksum, which therefore changes with a comment or a line
    // ending even when the rates are the same.
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    SeriesData data;
    data.file = path;
    data.checksum = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // One list per series from the start, so a series without lines has an empty list and each
    // position in kSeries is a valid index.
    data.rows.resize(std::size(kSeries));
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the carriage return that a file with CRLF line ends leaves after the
        // split.
        const QString line = lines[n].trimmed();
        const int number = n + 1;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Code, date, value, increase and source, with empty fields kept:
        // "TASSO_19;01/04/2011;;50;" splits into five, the value and the source being empty.
        QStringList fields = line.split(u';');
        if (fields.size() != 5)
            fault(path, number,
                  QStringLiteral("attesi 5 campi separati da \";\", trovati %1").arg(fields.size()));
        for (QString& field : fields)
            field = field.trimmed();

        const int series = seriesIndex(fields[0]);
        if (series < 0)
            fault(path, number, QStringLiteral("codice di serie sconosciuto \"%1\"").arg(fields[0]));
        const SeriesHeader& header = kSeries[series];

        SeriesRow row;
        row.line = number;
        const std::optional<vb::Date> day = parseDate(fields[1]);
        if (!day)
            fault(path, number, QStringLiteral("data non valida \"%1\" (gg/mm/aaaa)").arg(fields[1]));
        row.data = *day;
        std::vector<SeriesRow>& rows = data.rows[series];
        // Only the last row of the same series is compared, so the series may be interleaved in
        // the file; >= refuses a repeated date as well as an earlier one.
        if (!rows.empty() && rows.back().data >= row.data)
            fault(path, number,
                  QStringLiteral("la data %1 di %2 non segue la precedente (%3)")
                      .arg(row.data.toString(), QLatin1String(header.codice), rows.back().data.toString()));

        row.testo = fields[2];
        if (!row.testo.isEmpty()) {
            if (!isNumber(row.testo))
                fault(path, number,
                      QStringLiteral("valore non numerico \"%1\" (cifre e punto decimale)").arg(row.testo));
            row.valore = row.testo.toDouble();
        }

        // TASSO_19 must say 50 at 01/04/2011 and 0 at 01/07/2011, while TASSO_03 must say 0 at
        // both. The field is compared as text, so "50.0" or an empty field is refused too.
        const bool raised = header.media && row.data <= lastRaisedThreshold();
        const QString expected = raised ? QStringLiteral("50") : QStringLiteral("0");
        if (fields[3] != expected)
            fault(path, number,
                  QStringLiteral("maggiorazione \"%1\" errata: per %2 al %3 è %4")
                      .arg(fields[3], QLatin1String(header.codice), row.data.toString(), expected));
        row.maggiorazione = raised ? 50 : 0;
        if (raised && !row.testo.isEmpty())
            fault(path, number,
                  QStringLiteral("il valore va lasciato vuoto: la soglia è il tasso di %1 alla stessa data")
                      .arg(QLatin1String(header.media)));

        if (fields[4] == QLatin1String("G") || fields[4] == QLatin1String("D"))
            row.fonte = fields[4].at(0).toLatin1();
        else if (!fields[4].isEmpty())
            fault(path, number, QStringLiteral("fonte \"%1\" non valida (G, D o vuota)").arg(fields[4]));
        rows.push_back(row);
    }

    // Raised thresholds take the value of their category's average of the same day.
    for (std::size_t s = 0; s < std::size(kSeries); ++s) {
        // This needs its own pass over the finished lists, since a threshold's line may stand
        // before its average's in the file. Averages have no media and are not changed here, so
        // the order of the series does not matter.
        if (!kSeries[s].media)
            continue;
        const std::vector<SeriesRow>& averages = data.rows[seriesIndex(QString::fromLatin1(kSeries[s].media))];
        for (SeriesRow& row : data.rows[s]) {
            if (row.maggiorazione == 0)
                continue;
            const auto it = std::find_if(averages.begin(), averages.end(),
                                         [&](const SeriesRow& a) { return a.data == row.data; });
            if (it == averages.end())
                fault(path, row.line,
                      QStringLiteral("%1 non ha la data %2 da cui la soglia prende il tasso")
                          .arg(QLatin1String(kSeries[s].media), row.data.toString()));
            // The average may itself lack a value; the threshold then has none either and tasso()
            // returns nothing. testo stays empty, so valore, not testo, tells whether a row has a
            // value.
            row.valore = it->valore;
        }
    }
    return data;
}

QString standardDataFile(const QString& programFolder) {
    // Only builds the path; a missing file shows up when readSeriesFile tries to open it.
    return QDir(programFolder).filePath(QStringLiteral("data/TASSI_STANDARD.CSV"));
}

QString standardDataFile() { return standardDataFile(support::Ambiente().PathProgramma()); }

}  // namespace modVORTabelle
