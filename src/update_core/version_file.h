#pragma once

// The version file the update-list program fetches: its first line names the newest
// update archive, 10 characters: "KX", the major and the minor version digit, and the
// date as yymmdd (KX16170315 is version 1.6 of 15/03/2017). The name goes into a file
// name and an address, so a line holding anything but letters and digits names nothing.

#include "platform/vb.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace update {

struct Announcement {
    QString name;      // the 10 characters
    int major = 0;     // a character that is no digit counts as 0
    int minor = 0;
    vb::Date date;
    QString dateText;  // dd/mm/yyyy
};

// The first line of the file's content (its line end dropped); empty for none.
QString firstLine(const QByteArray& content);

// The archive the line announces; none for a line of another length, without the
// "KX" prefix, with a character other than a letter or digit, or with no calendar date.
std::optional<Announcement> readVersionLine(const QString& line);

// Newer than the given program version: a higher major, the same major and a higher
// minor, or the same version dated later.
bool newerThan(const Announcement& a, int major, int minor, vb::Date date);

}  // namespace update
