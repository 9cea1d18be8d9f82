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

#include <utility>
#include <vector>

namespace test {

// Starts the child, waits for its childReady(), lets it work for afterMs and kills
// it. Returns false (with a test failure) when the child ended by itself or could not
// start. The extra variables are set in the child's environment.
bool killChildAfter(const QString& childTest, int afterMs,
                    const std::vector<std::pair<QString, QString>>& environment = {});

bool isKillChild();
// In the child: tells the parent that the work begins now.
void childReady();

}  // namespace test
