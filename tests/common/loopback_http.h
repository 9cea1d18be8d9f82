#pragma once

// A small HTTP server on a free port of 127.0.0.1, run on a thread of the test, for the
// answers a real site rarely gives on demand: an error page, a body cut off, a server
// that takes the connection and never answers. Each path is given its answer; any other
// path gets 404. The server stops when the object goes.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

class LoopbackHttp {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // Bytes of the body sent before the server falls silent; -1 sends it whole.
        qsizetype stallAfter = -1;
        // Takes the connection and never answers.
        bool silent = false;
        // Sends the body over and over, no length given, until the client hangs up.
        bool endless = false;
    };

    LoopbackHttp() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackHttp() {
        m_stop = true;
        m_thread.join();
        for (int fd : m_open)
            ::close(fd);
        ::close(m_listener);
    }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    void answer(const std::string& path, Answer a) {
        std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(a);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    int port() const { return m_port; }
    int requests() const { return m_requests; }

private:
    bool waitReadable(int fd) {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void run() {
        while (waitReadable(m_listener)) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            m_open.push_back(fd);
            serve(fd);
        }
    }

    void serve(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(fd)) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            request.append(buf, static_cast<size_t>(n));
        }
        ++m_requests;
        const size_t s1 = request.find(' ');
        const size_t s2 = request.find(' ', s1 + 1);
        const std::string path = s1 == std::string::npos ? std::string() : request.substr(s1 + 1, s2 - s1 - 1);
        Answer a;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_answers.find(path);
            if (it != m_answers.end())
                a = it->second;
            else
                a = Answer{404, "<html>not found</html>"};
        }
        if (a.silent)
            return;  // left open until the server goes
        if (a.endless) {
            sendEndlessly(fd, a.body.isEmpty() ? QByteArray(64 * 1024, 'x') : a.body);
            return;
        }
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: " +
                                QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        const QByteArray sent = a.stallAfter < 0 ? a.body : a.body.left(a.stallAfter);
        const QByteArray all = head + sent;
        ::send(fd, all.constData(), static_cast<size_t>(all.size()), MSG_NOSIGNAL);
        if (a.stallAfter >= 0)
            return;  // the rest never comes
        ::shutdown(fd, SHUT_WR);
    }

    void sendEndlessly(int fd, const QByteArray& chunk) {
        const QByteArray head = "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n";
        ::send(fd, head.constData(), static_cast<size_t>(head.size()), MSG_NOSIGNAL);
        while (!m_stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            if (::send(fd, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL) < 0)
                return;  // the client hung up
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<int> m_open;
    std::thread m_thread;
};

}  // namespace fixture
