// The shipped data file of the standard rate series, checked rule by rule against
// what is known of each series: its dates, the values published for some of them,
// and the relations between series (threshold and average, equal series, the BOT
// series of the year before).

#include "platform/error.h"
#include "reference/standard_series.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using modVORTabelle::SeriesData;
using modVORTabelle::SeriesRow;

namespace {

vb::Date d(const char* text) {
    int day = 0, month = 0, year = 0;
    std::sscanf(text, "%d/%d/%d", &day, &month, &year);
    return vb::Date::fromYmd(year, month, day);
}

const SeriesData& shipped() {
    static const SeriesData data = modVORTabelle::readSeriesFile(QStringLiteral(VOR_SOURCE_DIR "/data/TASSI_STANDARD.CSV"));
    return data;
}

const std::vector<SeriesRow>& rowsOf(const char* code) { return shipped().of(QString::fromLatin1(code)); }

const SeriesRow* rowAt(const char* code, vb::Date day) {
    for (const SeriesRow& r : rowsOf(code))
        if (r.data == day)
            return &r;
    return nullptr;
}

vb::Date addMonths(vb::Date day, int months) {
    const int m = day.month() - 1 + months;
    return vb::Date::fromYmd(day.year() + m / 12, m % 12 + 1, day.day());
}

int decimals(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// A threshold from 01/07/2011 is the average plus a quarter of it plus 4 points, at most
// 8 points above the average, to four decimals; the one decree that gave averages with
// four decimals (first quarter of 2018) cut the thresholds there.
bool isThresholdOf(double threshold, double average) {
    const long long a = std::llround(average * 10000);                             // ten-thousandths
    const long long exact = std::min(a * 125 + 4000000, a * 100 + 8000000);        // millionths
    const long long given = std::llround(threshold * 10000);
    return given * 100 == exact || given == exact / 100;
}

constexpr double kTolerance = 1e-5;  // single precision at these magnitudes

TEST(StandardSeriesFile, DatesCountsAndEndsOfEverySeries) {
    enum Cadence { Quarter = 3, Month = 1, Year = 12, Irregular = 0 };
    const struct {
        const char* code;
        int rows;
        const char* first;
        double firstRate;
        const char* last;
        double lastRate;
        Cadence cadence;
        std::vector<const char*> missing;
    } cases[] = {
        {"TASSO_03", 118, "01/04/1997", 13.19, "01/07/2026", 8.90, Quarter, {}},
        {"TASSO_19", 118, "01/04/1997", 19.785, "01/07/2026", 15.125, Quarter, {}},
        {"TASSO_05", 117, "01/04/1997", 16.18, "01/07/2026", 10.57, Quarter, {"01/04/2002"}},
        {"TASSO_20", 117, "01/04/1997", 24.27, "01/07/2026", 17.2125, Quarter, {"01/04/2002"}},
        {"TASSO_02", 80, "01/04/1997", 11.25, "01/01/2017", 7.21, Quarter, {}},
        {"TASSO_21", 80, "01/04/1997", 16.875, "01/01/2017", 13.0125, Quarter, {}},
        {"TASSO_18", 80, "01/04/1997", 11.25, "01/01/2017", 4.30, Quarter, {}},
        {"TASSO_22", 80, "01/04/1997", 16.875, "01/01/2017", 9.375, Quarter, {}},
        {"TASSO_04", 79, "01/04/1997", 12.90, "01/01/2017", 8.74, Quarter, {"01/04/2002"}},
        {"TASSO_23", 79, "01/04/1997", 19.35, "01/01/2017", 14.925, Quarter, {"01/04/2002"}},
        {"TASSO_01", 118, "01/04/1997", 16.12, "01/07/2026", 11.68, Quarter, {}},
        {"TASSO_06", 119, "01/01/1997", 10.289, "01/07/2026", 4.21, Quarter, {}},
        {"TASSO_07", 89, "01/07/2004", 3.87, "01/07/2026", 4.07, Quarter, {}},
        {"TASSO_08", 25, "21/04/1942", 5, "01/01/2026", 1.6, Irregular, {}},
        {"TASSO_09", 96, "01/10/1984", 18, "01/07/2003", 7.125, Irregular, {}},
        {"TASSO_10", 95, "01/01/1985", 15.5, "11/06/2025", 2.15, Irregular, {}},
        {"TASSO_11", 166, "01/01/1985", 16.12, "01/12/1998", 3.43, Month, {"01/03/1985", "01/08/1988"}},
        {"TASSO_12", 167, "01/01/2000", 3.182, "01/11/2013", 0.131, Month, {}},
        {"TASSO_13", 164, "01/01/2000", 3.276, "01/11/2013", 0.179, Month, {"01/09/2003", "01/11/2003", "01/05/2004"}},
        {"TASSO_14", 178, "01/01/1999", 3.193, "01/11/2013", 0.226, Month, {"01/04/2004"}},
        {"TASSO_15", 177, "01/01/1999", 3.157, "01/11/2013", 0.333, Month, {"01/02/1999", "01/07/1999"}},
        {"TASSO_16", 34, "01/01/1980", 13.64, "01/01/2013", 0.688, Year, {}},
        {"TASSO_24", 33, "01/01/1981", 13.64, "01/01/2013", 1.41, Year, {}},
        {"TASSO_17", 34, "01/01/1980", 16.55, "01/01/2013", 1.34, Year, {}},
        {"TASSO_25", 33, "01/01/1981", 16.55, "01/01/2013", 3.972, Year, {}},
    };
    ASSERT_EQ(std::size(cases), modVORTabelle::standardSeries().size());
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<SeriesRow>& rows = rowsOf(c.code);
        total += static_cast<int>(rows.size());
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
        EXPECT_EQ(rows.front().data, d(c.first));
        EXPECT_EQ(rows.back().data, d(c.last));
        ASSERT_TRUE(rows.front().tasso() && rows.back().tasso());
        EXPECT_NEAR(*rows.front().tasso(), c.firstRate, kTolerance);
        EXPECT_NEAR(*rows.back().tasso(), c.lastRate, kTolerance);
        if (c.cadence == Irregular)
            continue;
        // Every step of the cadence from the first date to the last is present but the
        // missing ones, and nothing else is.
        std::vector<vb::Date> expected;
        for (vb::Date day = d(c.first); day <= d(c.last); day = addMonths(day, c.cadence))
            if (std::none_of(c.missing.begin(), c.missing.end(), [&](const char* m) { return d(m) == day; }))
                expected.push_back(day);
        std::vector<vb::Date> actual;
        for (const SeriesRow& r : rows)
            actual.push_back(r.data);
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(total, 2476);
}

TEST(StandardSeriesFile, TheIrregularSeriesHaveTheirRowsInPlace) {
    // Row number (from 1), date and value of the rows published for the prime and the
    // discount rate, and the whole legal rate.
    const struct {
        const char* code;
        int row;
        const char* date;
        double value;
    } cases[] = {
        {"TASSO_08", 1, "21/04/1942", 5},      {"TASSO_08", 2, "16/12/1990", 10},
        {"TASSO_08", 3, "01/01/1997", 5},      {"TASSO_08", 4, "01/01/1999", 2.5},
        {"TASSO_08", 5, "01/01/2001", 3.5},    {"TASSO_08", 6, "01/01/2002", 3},
        {"TASSO_08", 7, "01/01/2004", 2.5},    {"TASSO_08", 8, "01/01/2008", 3},
        {"TASSO_08", 9, "01/01/2010", 1},      {"TASSO_08", 10, "01/01/2011", 1.5},
        {"TASSO_08", 11, "01/01/2012", 2.5},   {"TASSO_08", 12, "01/01/2013", 2.5},
        {"TASSO_08", 13, "01/01/2014", 1},     {"TASSO_08", 14, "01/01/2015", 0.5},
        {"TASSO_08", 15, "01/01/2016", 0.2},   {"TASSO_08", 16, "01/01/2017", 0.1},
        {"TASSO_08", 17, "01/01/2018", 0.3},   {"TASSO_08", 18, "01/01/2019", 0.8},
        {"TASSO_08", 19, "01/01/2020", 0.05},  {"TASSO_08", 20, "01/01/2021", 0.01},
        {"TASSO_08", 21, "01/01/2022", 1.25},  {"TASSO_08", 22, "01/01/2023", 5},
        {"TASSO_08", 23, "01/01/2024", 2.5},   {"TASSO_08", 24, "01/01/2025", 2},
        {"TASSO_08", 25, "01/01/2026", 1.6},
        {"TASSO_09", 1, "01/10/1984", 18},     {"TASSO_09", 4, "01/12/1985", 15.875},
        {"TASSO_09", 18, "01/04/1989", 14},    {"TASSO_09", 19, "01/06/1990", 13.25},
        {"TASSO_09", 20, "16/06/1990", 13},    {"TASSO_09", 34, "16/08/1992", 15.375},
        {"TASSO_09", 35, "16/09/1992", 17},    {"TASSO_09", 82, "01/05/1999", 5.75},
        {"TASSO_09", 94, "16/07/2002", 7.375}, {"TASSO_09", 95, "16/06/2003", 7.25},
        {"TASSO_10", 3, "01/04/1986", 14},     {"TASSO_10", 14, "01/08/1992", 13.25},
        {"TASSO_10", 15, "01/09/1992", 15},    {"TASSO_10", 16, "01/11/1992", 13},
        {"TASSO_10", 33, "01/12/1997", 5.5},   {"TASSO_10", 34, "01/01/1998", 5.5},
        {"TASSO_10", 51, "01/06/2003", 2},     {"TASSO_10", 52, "06/12/2005", 2.25},
        {"TASSO_10", 67, "13/05/2009", 1},     {"TASSO_10", 68, "13/04/2011", 1.25},
        {"TASSO_10", 72, "11/07/2012", 0.75},  {"TASSO_10", 73, "08/05/2013", 0.5},
        {"TASSO_10", 74, "13/11/2013", 0.25},  {"TASSO_10", 75, "11/06/2014", 0.15},
        {"TASSO_10", 77, "16/03/2016", 0},     {"TASSO_10", 78, "27/07/2022", 0.5},
        {"TASSO_10", 89, "18/09/2024", 3.65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " row " + std::to_string(c.row));
        const SeriesRow& r = rowsOf(c.code).at(c.row - 1);
        EXPECT_EQ(r.data, d(c.date));
        ASSERT_TRUE(r.tasso());
        EXPECT_NEAR(*r.tasso(), c.value, kTolerance);
    }
    // The prime rate moves on the 1st, and from 16/06/1990 also on the 16th; the discount
    // rate on the 1st up to 01/06/2003.
    for (const SeriesRow& r : rowsOf("TASSO_09"))
        EXPECT_TRUE(r.data.day() == 1 || (r.data.day() == 16 && r.data >= d("16/06/1990"))) << r.data;
    for (const SeriesRow& r : rowsOf("TASSO_10"))
        EXPECT_TRUE(r.data.day() == 1 || r.data > d("01/06/2003")) << r.data;
    // The discount rate moved in steps of a quarter point up to 13/11/2013; the ECB's later
    // rates in steps of 0.05 (0.15, 0.05, then 3.65 when the corridor narrowed in 2024).
    for (const SeriesRow& r : rowsOf("TASSO_10"))
        if (r.valore) {
            const long hundredths = std::lround(*r.valore * 100);
            EXPECT_DOUBLE_EQ(hundredths / 100.0, *r.valore) << r.data;
            EXPECT_EQ(hundredths % (r.data <= d("13/11/2013") ? 25 : 5), 0) << r.data;
        }
}

TEST(StandardSeriesFile, ValuesKnownPerSeriesAndTheirDecimals) {
    const struct {
        const char* code;
        int known;
        int minDecimals, maxDecimals;  // of the values the file writes
        double step;                   // 0: any
    } cases[] = {
        {"TASSO_03", 118, 2, 4, 0}, {"TASSO_19", 118, 1, 4, 0}, {"TASSO_05", 117, 2, 4, 0},
        {"TASSO_20", 117, 1, 4, 0}, {"TASSO_02", 80, 2, 2, 0},  {"TASSO_21", 80, 1, 4, 0},
        {"TASSO_18", 80, 2, 2, 0},  {"TASSO_22", 80, 1, 4, 0},  {"TASSO_04", 79, 2, 2, 0},
        {"TASSO_23", 79, 1, 4, 0},  {"TASSO_01", 118, 2, 4, 0}, {"TASSO_06", 119, 2, 4, 0},
        {"TASSO_07", 89, 2, 4, 0},  {"TASSO_08", 25, 0, 2, 0},  {"TASSO_09", 13, 0, 3, 0.125},
        {"TASSO_10", 79, 0, 2, 0}, {"TASSO_11", 11, 2, 2, 0}, {"TASSO_12", 11, 3, 3, 0},
        {"TASSO_13", 16, 3, 3, 0}, {"TASSO_14", 10, 3, 3, 0}, {"TASSO_15", 10, 3, 3, 0},
        {"TASSO_16", 34, 0, 3, 0}, {"TASSO_24", 33, 0, 3, 0}, {"TASSO_17", 34, 0, 3, 0},
        {"TASSO_25", 33, 0, 3, 0},
    };
    int total = 0, derived = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int known = 0;
        for (const SeriesRow& r : rowsOf(c.code)) {
            known += r.valore.has_value();
            derived += r.fonte == 'D';
            if (r.testo.isEmpty())
                continue;
            EXPECT_GE(decimals(r.testo), c.minDecimals) << r.data;
            EXPECT_LE(decimals(r.testo), c.maxDecimals) << r.data;
            if (c.step > 0) {
                EXPECT_DOUBLE_EQ(std::fmod(*r.valore, c.step), 0.0) << r.data;
            }
        }
        EXPECT_EQ(known, c.known);
        total += known;
    }
    EXPECT_EQ(total, 1583);
    EXPECT_EQ(derived, 165);  // thresholds from 01/07/2011 computed from their average
    // The one average with three decimals, and the quarter whose decree gave four: every
    // other average has two.
    EXPECT_EQ(rowsOf("TASSO_06").front().testo, QStringLiteral("10.289"));
    for (const char* code : {"TASSO_01", "TASSO_03", "TASSO_05", "TASSO_06", "TASSO_07"})
        for (const SeriesRow& r : rowsOf(code))
            if (r.data != d("01/01/2018") && r.data != d("01/01/1997")) {
                EXPECT_EQ(decimals(r.testo), 2) << code << " " << r.data;
            }
    // The average series give two decimals, their thresholds up to 01/04/2011 pass them.
    for (const SeriesRow& r : rowsOf("TASSO_19"))
        if (r.data <= modVORTabelle::lastRaisedThreshold()) {
            EXPECT_TRUE(r.testo.isEmpty() && r.maggiorazione == 50) << r.data;
        }
}

TEST(StandardSeriesFile, LowestAndHighestStoredRateOfEverySeries) {
    const struct {
        const char* code;
        double lowest;
        const char* lowDate;
        double highest;
        const char* highDate;
    } cases[] = {
        {"TASSO_01", 8.68, "01/10/2020", 16.12, "01/04/1997"},  {"TASSO_02", 5.19, "01/07/2009", 11.25, "01/04/1997"},
        {"TASSO_03", 7.56, "01/07/2022", 13.19, "01/04/1997"},  {"TASSO_04", 5.58, "01/10/2010", 12.90, "01/04/1997"},
        {"TASSO_05", 10.17, "01/01/2025", 16.18, "01/04/1997"}, {"TASSO_06", 1.80, "01/04/2021", 10.60, "01/04/1997"},
        {"TASSO_07", 2.18, "01/10/2021", 6.30, "01/10/2008"},   {"TASSO_18", 3.78, "01/10/2010", 11.25, "01/04/1997"},
        {"TASSO_19", 12.48, "01/07/2009", 19.785, "01/04/1997"}, {"TASSO_20", 16.65, "01/04/2011", 24.27, "01/04/1997"},
        {"TASSO_21", 7.785, "01/07/2009", 16.875, "01/04/1997"}, {"TASSO_22", 5.67, "01/10/2010", 16.875, "01/04/1997"},
        {"TASSO_23", 8.37, "01/10/2010", 19.35, "01/04/1997"},  {"TASSO_11", 3.43, "01/12/1998", 18.55, "01/09/1992"},
        {"TASSO_12", 0.110, "01/11/2012", 5.036, "01/12/2000"}, {"TASSO_13", 0.147, "01/11/2012", 5.059, "01/10/2008"},
        {"TASSO_14", 0.189, "01/12/2012", 5.226, "01/10/2008"}, {"TASSO_15", 0.305, "01/05/2013", 5.296, "01/10/2008"},
        {"TASSO_08", 0.01, "01/01/2021", 10, "16/12/1990"},     {"TASSO_09", 5.75, "01/05/1999", 18, "01/10/1984"},
        {"TASSO_10", 0, "16/03/2016", 15.5, "01/01/1985"},   {"TASSO_16", 0.688, "01/01/2013", 18.55, "01/01/1982"},
        {"TASSO_17", 1.34, "01/01/2013", 19.98, "01/01/1981"},  {"TASSO_24", 0.741, "01/01/2010", 18.55, "01/01/1983"},
        {"TASSO_25", 1.84, "01/01/2010", 19.98, "01/01/1982"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const SeriesRow* low = rowAt(c.code, d(c.lowDate));
        const SeriesRow* high = rowAt(c.code, d(c.highDate));
        ASSERT_TRUE(low && low->tasso() && high && high->tasso());
        EXPECT_NEAR(*low->tasso(), c.lowest, kTolerance);
        EXPECT_NEAR(*high->tasso(), c.highest, kTolerance);
        for (const SeriesRow& r : rowsOf(c.code))
            if (r.tasso()) {
                EXPECT_GE(*r.tasso(), c.lowest - kTolerance) << r.data;
                EXPECT_LE(*r.tasso(), c.highest + kTolerance) << r.data;
            }
    }
}

TEST(StandardSeriesFile, ThresholdsFollowTheirAverages) {
    const std::pair<const char*, const char*> pairs[] = {
        {"TASSO_19", "TASSO_03"}, {"TASSO_20", "TASSO_05"}, {"TASSO_21", "TASSO_02"},
        {"TASSO_22", "TASSO_18"}, {"TASSO_23", "TASSO_04"},
    };
    int checked = 0;
    for (const auto& [threshold, average] : pairs) {
        SCOPED_TRACE(threshold);
        ASSERT_EQ(rowsOf(threshold).size(), rowsOf(average).size());
        for (const SeriesRow& t : rowsOf(threshold)) {
            const SeriesRow* a = rowAt(average, t.data);
            ASSERT_TRUE(a) << t.data;  // the same quarters
            if (!t.valore || !a->valore)
                continue;
            if (t.data <= modVORTabelle::lastRaisedThreshold()) {
                EXPECT_FLOAT_EQ(*t.tasso(), vb::Single(*a->valore) * 1.5) << t.data;
            } else {
                EXPECT_TRUE(isThresholdOf(*t.valore, *a->valore)) << t.data << " " << t.testo.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 191);
    // The rows published with the threshold tables, as stored.
    const struct {
        const char* code;
        const char* date;
        double stored;
    } anchors[] = {
        {"TASSO_19", "01/04/2011", 13.635}, {"TASSO_20", "01/04/2011", 16.65},   {"TASSO_21", "01/04/2011", 9.195},
        {"TASSO_22", "01/04/2011", 5.775},  {"TASSO_23", "01/04/2011", 8.94},    {"TASSO_20", "01/01/2002", 18.06},
        {"TASSO_23", "01/07/2002", 11.535}, {"TASSO_21", "01/04/2010", 9.465},   {"TASSO_22", "01/04/2010", 6.42},
        {"TASSO_20", "01/07/2011", 18.05},  {"TASSO_20", "01/04/2013", 18.2375}, {"TASSO_21", "01/04/2013", 14.025},
        {"TASSO_19", "01/07/2013", 16.7},   {"TASSO_20", "01/07/2016", 18.25},   {"TASSO_19", "01/01/2018", 15.0383},
        {"TASSO_20", "01/01/2018", 17.7692},
    };
    for (const auto& a : anchors) {
        const SeriesRow* r = rowAt(a.code, d(a.date));
        ASSERT_TRUE(r && r->tasso()) << a.code << " " << a.date;
        EXPECT_NEAR(*r->tasso(), a.stored, kTolerance) << a.code << " " << a.date;
    }
    // The cap: a threshold never lies more than 8 points above its average.
    EXPECT_TRUE(isThresholdOf(26.5, 18.5));
    EXPECT_FALSE(isThresholdOf(27.125, 18.5));
}

TEST(StandardSeriesFile, EveryValueIsPlausibleAndEverySeriesAscends) {
    // Plausible range of the stored rates of each family of series.
    const auto range = [](QStringView code) -> std::pair<double, double> {
        const int n = code.mid(6).toInt();
        if (n == 8)
            return {0.0, 15.0};  // legal rate
        if (n >= 19 && n <= 23)
            return {1.0, 40.0};  // usury thresholds
        if (n <= 7 || n == 18)
            return {0.5, 30.0};  // average rates of a loan category
        return {-1.0, 25.0};     // prime, discount, interbank rates and Treasury bills
    };
    for (const modVORTabelle::SeriesHeader& h : modVORTabelle::standardSeries()) {
        const QString code = QString::fromLatin1(h.codice);
        SCOPED_TRACE(h.codice);
        const auto [low, high] = range(code);
        const std::vector<SeriesRow>& rows = shipped().of(code);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(rows[i - 1].data, rows[i].data) << "line " << rows[i].line;
            }
            if (const std::optional<double> rate = rows[i].tasso()) {
                EXPECT_GE(*rate, low) << rows[i].data;
                EXPECT_LE(*rate, high) << rows[i].data;
            }
        }
    }
    // In the same decree the smaller credit lines cost more than the larger ones, and the
    // advances up to 100.000 euro no less than those above.
    const std::pair<const char*, const char*> dearer[] = {{"TASSO_05", "TASSO_03"}, {"TASSO_02", "TASSO_18"}};
    for (const auto& [small, large] : dearer)
        for (const SeriesRow& s : rowsOf(small)) {
            const SeriesRow* l = rowAt(large, s.data);
            if (l && s.valore && l->valore) {
                EXPECT_GE(*s.valore, *l->valore) << small << " " << s.data;
            }
        }
}

TEST(StandardSeriesFile, EverySeriesThatEqualsAnotherDoesSo) {
    // TASSO_02 and TASSO_18 share every rate up to 01/01/2010 and part from 01/04/2010.
    int same = 0, apart = 0;
    for (const SeriesRow& a : rowsOf("TASSO_02")) {
        const SeriesRow* b = rowAt("TASSO_18", a.data);
        ASSERT_TRUE(b);
        if (!a.valore || !b->valore)
            continue;
        if (a.data <= d("01/01/2010")) {
            EXPECT_EQ(*a.valore, *b->valore) << a.data;
            ++same;
        } else {
            EXPECT_NE(*a.valore, *b->valore) << a.data;
            ++apart;
        }
    }
    EXPECT_EQ(same, 52);
    EXPECT_GT(apart, 0);
    // The fixed-rate mortgages' rate of 01/10/2008 is the variable rate's highest.
    EXPECT_EQ(rowAt("TASSO_06", d("01/10/2008"))->testo, rowAt("TASSO_07", d("01/10/2008"))->testo);
    // The BOT rates of the year before: each row of TASSO_24/25 is that of TASSO_16/17
    // one year earlier.
    const std::pair<const char*, const char*> previousYear[] = {{"TASSO_24", "TASSO_16"}, {"TASSO_25", "TASSO_17"}};
    for (const auto& [late, source] : previousYear) {
        const std::vector<SeriesRow>& rows = rowsOf(late);
        ASSERT_EQ(rows.size() + 1, rowsOf(source).size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].data, addMonths(rowsOf(source)[i].data, 12)) << late;
            EXPECT_EQ(rows[i].testo, rowsOf(source)[i].testo) << late << " " << rows[i].data;
        }
    }
}

TEST(StandardSeriesFile, ABadLineIsNamedWithItsFault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TASSI.CSV"));
    const QString good = QStringLiteral("# commento\nTASSO_03;01/04/1997;13.19;0;G\n\nTASSO_19;01/04/1997;;50;\n");
    const struct {
        const char* line;  // appended as line 5
        const char* fault;
    } cases[] = {
        {"TASSO_99;01/07/1997;1;0;G", "codice di serie sconosciuto \"TASSO_99\""},
        {"TASSO_03;31/06/1997;1;0;G", "data non valida \"31/06/1997\""},
        {"TASSO_03;1/7/1997;1;0;G", "data non valida \"1/7/1997\""},
        {"TASSO_03;01/04/1997;1;0;G", "la data 01/04/1997 di TASSO_03 non segue la precedente (01/04/1997)"},
        {"TASSO_03;01/07/1997;13,12;0;G", "valore non numerico \"13,12\""},
        {"TASSO_03;01/07/1997;13.12;50;G", "maggiorazione \"50\" errata: per TASSO_03 al 01/07/1997 è 0"},
        {"TASSO_19;01/07/1997;;0;", "maggiorazione \"0\" errata: per TASSO_19 al 01/07/1997 è 50"},
        {"TASSO_19;01/07/2011;15.5875;50;G", "maggiorazione \"50\" errata: per TASSO_19 al 01/07/2011 è 0"},
        {"TASSO_19;01/07/1997;19.68;50;G", "il valore va lasciato vuoto"},
        {"TASSO_19;01/07/1997;;50;", "TASSO_03 non ha la data 01/07/1997"},
        {"TASSO_03;01/07/1997;13.12;0", "attesi 5 campi"},
        {"TASSO_03;01/07/1997;13.12;0;X", "fonte \"X\" non valida"},
    };
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((good + QString::fromUtf8(c.line) + u'\n').toUtf8());
        f.close();
        try {
            modVORTabelle::readSeriesFile(path);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const vb::Error& e) {
            const QString expected = QStringLiteral("file %1, riga 5: ").arg(QDir::toNativeSeparators(path));
            EXPECT_TRUE(e.description().contains(expected)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.fault))) << e.description().toStdString();
        }
    }
    // The good lines alone are read, the threshold taking its average's value.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(good.toUtf8());
    f.close();
    const SeriesData data = modVORTabelle::readSeriesFile(path);
    ASSERT_EQ(data.of(u"TASSO_19").size(), 1u);
    EXPECT_EQ(*data.of(u"TASSO_19")[0].valore, 13.19);
    EXPECT_EQ(data.of(u"TASSO_19")[0].line, 4);
    EXPECT_THROW(modVORTabelle::readSeriesFile(dir.filePath(QStringLiteral("NONE.CSV"))), vb::Error);
}

}  // namespace
