#pragma once

// A file layer for SQLite that makes the disk fail on purpose, for tests of what a
// save leaves behind when a write, a sync or a truncate fails half way.
//
//   test::FaultVfs faults;            // becomes SQLite's default file layer
//   faults.failAt(3);                 // the 3rd write, sync or truncate from now fails
//   ... run the save, expect its error ...
//   faults.failAt(0);                 // no more failures
//
// Only connections opened while it is installed go through it. The failure is a
// one-off (a full disk for a write, an I/O error for a sync or a truncate): the
// operations after it succeed, so SQLite can roll back. Operations are counted
// across every file of every such connection (databases and journals).

#include "platform/db.h"

#include <QString>

#include <functional>

namespace test {

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Restarts the count; the k-th operation from now fails (0: none).
    void failAt(int k);
    // Writes, syncs and truncates counted since the last failAt.
    int operations() const;
    // Whether the failure asked for has happened.
    bool failed() const;
};

// The all-or-nothing check of a save under failing disks. For k = 1, 2, ... a fresh
// copy of `original` is opened as `work` (with a normal and then a tiny page cache,
// which makes SQLite write pages into the file before the commit), `arm` prepares the
// save on that connection, and the save runs with the k-th write, sync or truncate
// failing. Every failed run must raise vb::Error and leave exactly `before` (also seen
// from a new connection); the same save retried must give exactly `after` and a sound
// file. The loop ends at the first run that meets no fault, which must give `after`.
using Contents = std::function<QString(db::Connection&)>;
using ArmedSave = std::function<void()>;
void expectAllOrNothingAtEveryFault(const QString& original, const QString& work, const QString& before,
                                    const QString& after, const Contents& contents,
                                    const std::function<ArmedSave(db::Connection&)>& arm);

}  // namespace test
