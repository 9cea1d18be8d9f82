#pragma once

// Runs part of a test in a child process and kills it with SIGKILL part way, for
// tests of what a save or a file creation leaves behind when the program dies.
//
// The child is this test program again, running only the test named, with
// VOR_KILL_CHILD set; that test begins with
//   if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
// calls test::childReady() once its set-up is done, and then works until killed.
//
//   for (int run = 0; run < 10; ++run) {
//       test::killChildAfter("Suite.Child", 10 + 37 * run, {{"FOLDER", dir.path()}});
//       ... check the files ...
//   }

#include <QString>

namespace db {
class Connection;
}

#include <utility>
#include <vector>

namespace test {

// Starts the child, waits for its childReady(), lets it work for afterMs and kills
// it. Returns false (with a test failure) when the child ended by itself or could not
// start. The extra variables are set in the child's environment.
bool killChildAfter(const QString& childTest, int afterMs,
                    const std::vector<std::pair<QString, QString>>& environment = {});

bool isKillChild();

// When to kill the run-th child of a work that takes about runMs in the test process:
// spread over 0 to 1.5 times that; while no kill has yet fallen after the work ended
// (a child starts slower than the test's own run on a loaded machine), later runs wait
// longer, the last ones long enough to let the work end.
inline int killDelayMs(long long runMs, int run, bool sawAfter) {
    const long long spread = (runMs * 3 / 2) * ((run * 7) % 11) / 10;
    if (sawAfter || run < 11)
        return static_cast<int>(spread);
    return static_cast<int>(run < 25 ? spread * (1 + run / 11) : runMs * 20 + 5000);
}
// In the child: tells the parent that the work begins now.
void childReady();

// A save killed while it is held part way. In the child: once `condition` holds after
// an insert into `table`, the inserting statement marks the moment (the file named by
// VOR_KILL_MARKER) and waits there for the kill; false when it cannot be set up.
bool holdAfterInsert(db::Connection& conn, const QString& table, const QString& condition);
// In the parent: runs childTest on the account file (VOR_KILL_ACCOUNT in its
// environment, the marker in markerFolder, besides `environment`) and kills it while
// held; fails the test and returns false when the kill did not fall inside the save.
// Then checks the file passes SQLite's integrity check.
bool killHeldSave(const QString& childTest, const QString& accountPath, const QString& markerFolder,
                  const std::vector<std::pair<QString, QString>>& environment = {});

}  // namespace test
