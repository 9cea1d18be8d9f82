#pragma once

// Runs part of a test in a forked child whose address space may grow by no more than
// `headroomMb` beyond what it holds at the fork: a run that tried to build a table of a
// day for every day of millions of years fails there (the child ends on the
// allocation's exception) instead of taking the machine's memory. The child hands back
// the text `work` returns; assertions belong to the parent, on that text.
//
//   const test::ChildResult r = test::underMemoryLimit([&] { ...run...; return text; });
//   ASSERT_TRUE(r.finished);
//   EXPECT_EQ(r.text, "...");

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace test {

struct ChildResult {
    bool finished = false;  // work returned and the child exited normally
    std::string text;       // what work returned
};

inline ChildResult underMemoryLimit(const std::function<std::string()>& work, long headroomMb = 256) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        long pages = 0;
        {
            std::ifstream statm("/proc/self/statm");
            statm >> pages;
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                             (static_cast<rlim_t>(headroomMb) << 20);
        const rlimit lim{limit, limit};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
        std::string out;
        try {
            out = work();
        } catch (...) {
            _exit(2);
        }
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    ChildResult r;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) r.text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    r.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

}  // namespace test
