#pragma once

// Starting another program without waiting for it (the updater, the update-list
// program, the remote-assistance program, a web page through the desktop). The
// application uses QProcess::startDetached; tests install the recording double.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace process {

class Starter {
public:
    virtual ~Starter() = default;
    // True when the program was started; its process id then goes to *pid when given.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder, qint64* pid) = 0;
    // Ends at once the process of that id, one this program started (its id kept from
    // the start). True when it was signalled.
    virtual bool stop(qint64 pid) = 0;
    // Ends at once every running process of this user whose executable is that file,
    // whoever started it (a copy left by an earlier run too); never this program itself.
    // The number of processes signalled.
    virtual int stopAll(const QString& program) = 0;
    // Asks the desktop to open the address (its webAddress) with its usual program.
    // True when the request was accepted; false when no opener is set (process_desktop.h)
    // or the address is not a web address.
    virtual bool openUrl(const QString& address);
};

// The web page the desktop may be asked to open for an address: the address itself when
// http or https with a host; "http://" before it when written without a scheme
// ("www.example.org/page"), as the desktop's open takes it. Empty for any other (a path, a
// file or a program's scheme would open or run something local).
QString webAddress(const QString& address);
// True when webAddress(address) is not empty. The real starter opens no other address.
bool isWebAddress(const QString& address);

// What the real starter hands addresses to: the desktop, in the program with windows.
using UrlOpener = std::function<bool(const QString&)>;
void setUrlOpener(UrlOpener opener);

// The starter in use; the real one unless a test installed another.
Starter& current();
// Installs s (not owned); nullptr restores the real starter.
void setCurrent(Starter* s);

inline bool startDetached(const QString& program, const QStringList& arguments = {},
                          const QString& workingFolder = {}, qint64* pid = nullptr) {
    return current().startDetached(program, arguments, workingFolder, pid);
}

inline bool stop(qint64 pid) {
    return current().stop(pid);
}

inline int stopAll(const QString& program) {
    return current().stopAll(program);
}

inline bool openUrl(const QString& address) {
    return current().openUrl(address);
}

// Records every start and stop and starts nothing; answers `result` (true unless set).
// Each start is given the next id from 1001.
class RecordingStarter : public Starter {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingFolder;
        qint64 pid = 0;
    };

    // Installs the double for a scope; restores the previous starter on destruction.
    class Installer {
    public:
        explicit Installer(RecordingStarter& s) : m_previous(&current()) { setCurrent(&s); }
        ~Installer() { setCurrent(m_previous); }
        Installer(const Installer&) = delete;
        Installer& operator=(const Installer&) = delete;

    private:
        Starter* m_previous;
    };

    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       qint64* pid) override {
        m_calls.push_back({program, arguments, workingFolder, 1001 + static_cast<qint64>(m_calls.size())});
        if (result && pid)
            *pid = m_calls.back().pid;
        return result;
    }

    bool stop(qint64 pid) override {
        m_stopped.push_back(pid);
        return result;
    }

    int stopAll(const QString& program) override {
        m_stoppedPrograms.push_back(program);
        return result ? 1 : 0;
    }

    bool openUrl(const QString& address) override {
        m_urls.push_back(address);
        return result;
    }

    const std::vector<Call>& calls() const { return m_calls; }
    const std::vector<QString>& urls() const { return m_urls; }
    const std::vector<qint64>& stopped() const { return m_stopped; }
    const std::vector<QString>& stoppedPrograms() const { return m_stoppedPrograms; }
    bool result = true;

private:
    std::vector<Call> m_calls;
    std::vector<QString> m_urls;
    std::vector<qint64> m_stopped;
    std::vector<QString> m_stoppedPrograms;
};

}  // namespace process
