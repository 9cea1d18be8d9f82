#pragma once

// The packing of account databases into one zip archive, without the window. Each
// database goes in as a copy made through SQLite's backup (a file another program is
// writing is archived as last committed), under its own file name with its holder as
// the entry's description. The copies and the archive being written live in a private
// folder of the archive's folder (".VOR-archivio-<n>", readable by this user only, held
// by its lock file beside it while the run lasts) that every way out of the run removes;
// the archive, readable by this user only while written, takes its name and the mode of
// a new file only once complete, replacing an archive of that name.

#include <QString>
#include <QStringList>

#include <vector>

namespace engine {
struct ProgressSink;
}

namespace database {

struct ArchiveItem {
    QString fileName;     // in the databases' folder
    QString descrizione;  // the holder, the entry's description
};

struct ArchiveResult {
    // Where a run failed: making the archive folder, creating the archive, adding an item
    // (the run stops there), or closing it (written whole and put in its place).
    enum class Stage { None, Folder, Create, Add, Close };
    std::vector<bool> added;  // per item: in the written archive
    int count = 0;            // items added
    QString elenco;           // the list of the archived files, the mail's text
    QString failure;          // why the run failed; empty when it did not
    Stage stage = Stage::None;
    long failureNumber = 0;   // the error number of that failure
    int failedItem = -1;      // Add: the item that could not be packed
};

// Packs the databases of `folder` into archivePath. A missing archive folder is made
// (one level: its parent must exist); what killed runs left in it goes first
// (removeStaleArchives). progress gets the items done. A database that cannot be packed
// stops the run (Stage::Add): the archive is written with the ones before it, none when
// there are none (an archive of that name then stays as it was).
ArchiveResult archiveDatabases(const QString& folder, const std::vector<ArchiveItem>& items,
                               const QString& archivePath, engine::ProgressSink& progress);

// Removes from the folder the private folders of archive runs that no running archive
// holds: those of runs killed part way, with their copies and partial archives. A link
// is never followed: a leftover name that is a link or a file is unlinked, a folder of
// another user is never entered.
void removeStaleArchives(const QString& folder);

// "Archivo VOR: " and the lines for at most one file, else "Archivi VOR: " and a line
// break before them; each line a full path and a line break.
QString archiveList(const QStringList& paths);

}  // namespace database
