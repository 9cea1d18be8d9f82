#include "update_core/background_download.h"

#include "platform/net.h"

namespace update {

BackgroundDownload::~BackgroundDownload() {
    m_cancel = true;
    wait();
}

bool BackgroundDownload::start(const QString& url, const QString& path) {
    if (m_running)
        return false;
    wait();
    m_cancel = false;
    m_running = true;
    const net::Limits limits = net::defaultLimits();
    m_thread = std::thread([this, url, path, limits] {
        net::download(url, path, limits, &m_cancel);
        m_running = false;
    });
    return true;
}

void BackgroundDownload::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace update
