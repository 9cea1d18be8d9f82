#pragma once

// The 25 standard rate series of the internal database (TASSO_01 ... TASSO_25): their
// headers, kept here in the order the reload writes them, and their dated rows, read
// from the data file the program folder carries (data/TASSI_STANDARD.CSV).
//
// A row passes a value and a percentage increase; the stored rate is the value raised
// by that percentage of itself. Only the usury-threshold series raise: up to
// 01/04/2011 a threshold is one and a half times the average rate of its category on
// the same day, so those rows carry increase 50 and take their value from the
// average-rate series (the file leaves it empty); later thresholds are given whole.
// A date whose official value the file lacks has an empty value: it gets no row. The TEG
// runs read the listed dates themselves: for them such a date ends the rate before it.
// They take them only from the file the tables were loaded from (standard_data.h).

#include "platform/vb.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace modVORTabelle {

struct SeriesHeader {
    const char* codice;
    const char* descrizione;  // UTF-8
    short tipo;               // TIN_Tipo: 1 category series, 2 reference rates
    bool attivo;
    const char* media;  // threshold series: the average-rate series of its category
};

// In the order of the reload: each category's average followed by its threshold.
std::span<const SeriesHeader> standardSeries();
// Position in standardSeries(), or -1; codes compare without regard to case.
int seriesIndex(QStringView codice);

// The last day whose thresholds carry increase 50.
vb::Date lastRaisedThreshold();

struct SeriesRow {
    int line = 0;  // in the file, from 1
    vb::Date data;
    QString testo;     // the value as the file writes it; empty for none
    int maggiorazione = 0;  // 0 or 50
    char fonte = 0;    // 'G' published, 'D' derived from a known relation, 0 none
    // The value passed to the writer: the row's own, or for a raised threshold the
    // average's of that day; nothing when the official value is missing.
    std::optional<double> valore;

    // The rate stored for the row: value + value x increase / 100, in single precision.
    std::optional<double> tasso() const;
};

struct SeriesData {
    QString file;
    QString checksum;  // SHA-256 of the bytes read, in lower-case hex
    std::vector<std::vector<SeriesRow>> rows;  // by position in standardSeries()

    const std::vector<SeriesRow>& of(QStringView codice) const;
};

// Reads and checks the whole file: known codes, valid dates in strictly ascending
// order within each series, numbers with a decimal point, increase 50 exactly where
// the thresholds raise, and a dated row of the average series behind each raised
// threshold. The first fault raises vb::Error naming the file, the line and the fault.
SeriesData readSeriesFile(const QString& path);

// The data file of a program folder; without one, of the running program's folder.
QString standardDataFile(const QString& programFolder);
QString standardDataFile();

}  // namespace modVORTabelle
