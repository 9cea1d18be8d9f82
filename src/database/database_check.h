#pragma once

// The alignment and the check of account databases, one file at a time, without the
// window: each gives the lamp the check window shows for the file.
//   0  not done (the alignment's upgrade failed or did not stamp the file);
//   1  aligned now (alignment); refused or in fault (check);
//   2  already current (alignment); sound (check).

#include "platform/vb.h"

#include <QString>

#include <optional>

namespace database {

// The structure version a file records (BADSI08): its text, and its date when it has
// one; none when the key is missing.
struct RecordedVersion {
    QString text;
    std::optional<vb::Date> date;
};
std::optional<RecordedVersion> recordedVersion(const QString& path);

// Older than the account structure 1.2 of 01/06/2012: a version without date counts
// as of 01/01/2005.
bool olderThanCurrent(const RecordedVersion& version);

// Upgrades the file when older (the upgrade shows its own boxes); an older file that
// holds a trigger or a view is refused with message 1009 and lamp 0. None when the file
// cannot be opened or records no version: its row stays as it was. Raises vb::Error
// when the key table cannot be read or the version row has no text.
std::optional<int> alignDatabase(const QString& folder, const QString& fileName);

// An error met in a table the check reads or repairs: its description and the table
// ("Tabella Chiavi", "Tabella Movimenti").
struct CheckFault {
    QString description;
    QString table;
};

// The key table and the movements: a file that may not be changed, a key table of
// fewer than 20 rows or an error in either table gives lamp 1; missing movement texts
// and reason texts become a blank, each as it is written. `refusal` gets why a file was
// refused, empty otherwise; `fault`, when given, the error met in a table (after one in
// the key table the movements are left alone), also for a refused file whose key table
// cannot be read.
int checkDatabase(const QString& path, QString& refusal, CheckFault* fault = nullptr);

}  // namespace database
