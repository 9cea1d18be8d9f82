#pragma once

// One download on a thread of its own, for a file the program only looks at later (the
// version file): starting it never blocks, its failure is silent, and it stops when the
// object goes, so the program never waits for a slow site when it ends.

#include <QString>

#include <atomic>
#include <thread>

namespace update {

class BackgroundDownload {
public:
    BackgroundDownload() = default;
    ~BackgroundDownload();
    BackgroundDownload(const BackgroundDownload&) = delete;
    BackgroundDownload& operator=(const BackgroundDownload&) = delete;

    // Starts storing url at path (whole or not at all); false, and nothing started,
    // while the previous download still runs.
    bool start(const QString& url, const QString& path);
    // Waits for the download under way, if any.
    void wait();
    bool running() const { return m_running; }

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
};

}  // namespace update
