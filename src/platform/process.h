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
    // True when the program was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Asks the desktop to open the address (a web page) with its usual program.
    // True when the request was accepted; false when no opener is set (process_desktop.h).
    virtual bool openUrl(const QString& address);
};

// What the real starter hands addresses to: the desktop, in the program with windows.
using UrlOpener = std::function<bool(const QString&)>;
void setUrlOpener(UrlOpener opener);

// The starter in use; the real one unless a test installed another.
Starter& current();
// Installs s (not owned); nullptr restores the real starter.
void setCurrent(Starter* s);

inline bool startDetached(const QString& program, const QStringList& arguments = {},
                          const QString& workingFolder = {}) {
    return current().startDetached(program, arguments, workingFolder);
}

inline bool openUrl(const QString& address) {
    return current().openUrl(address);
}

// Records every start and starts nothing; answers `result` (true unless set).
class RecordingStarter : public Starter {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingFolder;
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

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        m_calls.push_back({program, arguments, workingFolder});
        return result;
    }

    bool openUrl(const QString& address) override {
        m_urls.push_back(address);
        return result;
    }

    const std::vector<Call>& calls() const { return m_calls; }
    const std::vector<QString>& urls() const { return m_urls; }
    bool result = true;

private:
    std::vector<Call> m_calls;
    std::vector<QString> m_urls;
};

}  // namespace process
