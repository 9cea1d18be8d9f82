/*
 * Wraps SQLite's default file layer so that one chosen write, sync or truncate fails, and runs a
 * save against a failure at each such step in turn. Opening a file builds a wrapper around the
 * real layer's file, and the wrapper's methods forward to the real ones. Writes, syncs and
 * truncates first pass through a shared counter, which decides whether to return an error instead.
 * The counter, the armed position and the real layer sit in a single static state, so one instance
 * can be installed at a time.
 */
#include "common/fault_vfs.h"

#include "platform/error.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace test {

namespace {

// Static because SQLite keeps a pointer to vfs while it is registered. A non-null real also marks
// the layer as installed.
struct State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    int failAt = 0;
    int count = 0;
    bool failed = false;
};

State& state() {
    static State s;
    return s;
}

// True when this operation is the one to fail.
bool strike() {
    // Counts even when nothing is armed. The test is for equality, so the failure happens once:
    // after failAt(3), calls 1 and 2 pass, call 3 fails and call 4 passes again.
    State& s = state();
    ++s.count;
    if (s.failAt > 0 && s.count == s.failAt) {
        s.failed = true;
        return true;
    }
    return false;
}

// base must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to
// File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real layer's file, allocated right after this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // The error is returned before the real layer is called, so a failed write leaves no bytes
    // behind, not even part of a page.
    if (strike()) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (strike()) return SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (strike()) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }

// No memory mapping: every page goes through xWrite, where the failures are.
const sqlite3_io_methods kMethods = {
    2,         xClose,      xRead,          xWrite,        xTruncate,
    xSync,     xFileSize,   xLock,          xUnlock,       xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
    xShmBarrier, xShmUnmap, nullptr,        nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // The room behind the struct exists because szOsFile asks SQLite for both sizes together.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so that the real file's pMethods starts null, which xClose tests.
    std::memset(file->real, 0, static_cast<std::size_t>(state().real->szOsFile));
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it stays
    // null until the real open succeeds.
    file->base.pMethods = nullptr;
    const int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}

// The real layer gets its own sqlite3_vfs, not the wrapper, because its functions may read their
// private data from it.
sqlite3_vfs* realVfs(sqlite3_vfs*) { return state().real; }

int xDelete(sqlite3_vfs* v, const char* name, int syncDir) { return realVfs(v)->xDelete(realVfs(v), name, syncDir); }
int xAccess(sqlite3_vfs* v, const char* name, int flags, int* out) { return realVfs(v)->xAccess(realVfs(v), name, flags, out); }
int xFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return realVfs(v)->xFullPathname(realVfs(v), name, n, out);
}
void* xDlOpen(sqlite3_vfs* v, const char* name) { return realVfs(v)->xDlOpen(realVfs(v), name); }
void xDlError(sqlite3_vfs* v, int n, char* out) { realVfs(v)->xDlError(realVfs(v), n, out); }
void (*xDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return realVfs(v)->xDlSym(realVfs(v), h, sym); }
void xDlClose(sqlite3_vfs* v, void* h) { realVfs(v)->xDlClose(realVfs(v), h); }
int xRandomness(sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xRandomness(realVfs(v), n, out); }
int xSleep(sqlite3_vfs* v, int us) { return realVfs(v)->xSleep(realVfs(v), us); }
int xCurrentTime(sqlite3_vfs* v, double* out) { return realVfs(v)->xCurrentTime(realVfs(v), out); }
int xGetLastError(sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xGetLastError(realVfs(v), n, out); }
int xCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return realVfs(v)->xCurrentTimeInt64(realVfs(v), out); }

}  // namespace

FaultVfs::FaultVfs() {
    State& s = state();
    if (s.real) throw std::logic_error("one FaultVfs at a time");
    s.real = sqlite3_vfs_find(nullptr);
    // Clears the list link left by an earlier registration.
    s.vfs = sqlite3_vfs{};
    // Version 2 ends at xCurrentTimeInt64, so the system-call members of version 3 may stay null.
    s.vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file: the wrapper, then the real layer's file.
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "vor_fault";
    s.vfs.xOpen = xOpen;
    s.vfs.xDelete = xDelete;
    s.vfs.xAccess = xAccess;
    s.vfs.xFullPathname = xFullPathname;
    s.vfs.xDlOpen = xDlOpen;
    s.vfs.xDlError = xDlError;
    s.vfs.xDlSym = xDlSym;
    s.vfs.xDlClose = xDlClose;
    s.vfs.xRandomness = xRandomness;
    s.vfs.xSleep = xSleep;
    s.vfs.xCurrentTime = xCurrentTime;
    s.vfs.xGetLastError = xGetLastError;
    s.vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    s.failAt = 0;
    s.count = 0;
    s.failed = false;
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultVfs::~FaultVfs() {
    State& s = state();
    // Connections opened through this layer must be closed by now: their later calls would reach a
    // null real. Registering the real layer again with 1 makes it the default once more.
    sqlite3_vfs_unregister(&s.vfs);
    sqlite3_vfs_register(s.real, 1);
    s.real = nullptr;
}

void FaultVfs::failAt(int k) {
    State& s = state();
    s.failAt = k;
    s.count = 0;
    s.failed = false;
}

int FaultVfs::operations() const { return state().count; }

bool FaultVfs::failed() const { return state().failed; }

void expectAllOrNothingAtEveryFault(const QString& original, const QString& work, const QString& before,
                                    const QString& after, const Contents& contents,
                                    const std::function<ArmedSave(db::Connection&)>& arm) {
    // Declared outside the loops so that it outlives the connections opened in them.
    FaultVfs faults;
    for (const int cachePages : {2000, 10}) {
        int failures = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE(testing::Message() << "cache " << cachePages << ", failing operation " << k);
            // QFile::copy does not overwrite, so the previous run's file has to go first.
            QFile::remove(work);
            ASSERT_TRUE(QFile::copy(original, work));
            auto c = db::Connection::open(work);
            c->exec(QStringLiteral("PRAGMA cache_size = %1").arg(cachePages));
            const ArmedSave save = arm(*c);
            faults.failAt(k);
            bool raised = false;
            try {
                save();
            } catch (const vb::Error&) {
                raised = true;
            }
            // Read before failAt(0), which clears the flag.
            const bool struck = faults.failed();
            faults.failAt(0);
            // No fault met means k is past the save's last operation. A save of 7 operations fails
            // for k = 1 to 7 and ends the loop at k = 8, with failures at 7.
            if (!struck) {
                EXPECT_FALSE(raised);
                EXPECT_EQ(contents(*c), after);
                break;
            }
            ++failures;
            ASSERT_TRUE(raised) << "a failed save was reported as done";
            ASSERT_EQ(contents(*c), before);
            // A new connection reads the file itself, where c could answer from its page cache.
            ASSERT_EQ(contents(*db::Connection::open(work)), before);
            save();  // the same save, retried
            ASSERT_EQ(contents(*c), after);
            ASSERT_EQ(c->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
        // Guards against an empty check: a save that wrote nothing would end at k = 1 with
        // failures at 0.
        EXPECT_GT(failures, 3);
    }
}

}  // namespace test
