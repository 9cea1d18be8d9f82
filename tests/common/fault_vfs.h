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

}  // namespace test
