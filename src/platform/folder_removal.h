#pragma once

// Removing what a killed run left in a folder that others may write to, without ever
// following a link: a link planted where a work folder was must not lead the removal
// into the folder it points to.

#include <QString>

namespace files {

// Removes the entry name of the folder open as parent: a link or a file is unlinked; a
// folder of this user, still the one looked at, is emptied the same way and removed; a
// folder of another user is never entered, only removed when empty. False when
// something stays.
bool removeEntryAt(int parent, const char* name);

// Empties the folder open as fd the same way, wherever it stands now.
bool emptyFolderAt(int fd);

// removeEntryAt for the entry at path (its parent folder is taken as it is named).
bool removeEntry(const QString& path);

}  // namespace files
