/*
 * Keeps one process-wide State behind a stateless class, so that any Ambiente object reads and
 * changes the same folders, connections and currency. Folders left empty are worked out again at
 * each call, the data folder from the program folder. Both shared connections are opened through
 * DB_ApriFile, which turns exceptions into an error number. The getters hand out a connection only
 * while it is open, so callers test for null or use internalConnection, which raises instead.
 */
#include "support/ambiente.h"

#include "platform/error.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace support {

namespace {

struct State {
    QString pathProgramma;  // empty: the executable's folder
    QString pathDati;       // empty: PathProgramma + "/DATABASE"
    db::ConnectionPtr interno;
    db::ConnectionPtr conto;
    bool valutaLire = false;
};

State& state() {
    static State s;
    return s;
}

// Adds a "/" only where the folder doesn't already end in a separator: "C:/VOR" and "C:/VOR/" with
// "DATABASE" both give "C:/VOR/DATABASE". An empty folder gives the file name alone, not a path
// from the root.
QString join(const QString& folder, const QString& file) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + file;
    return folder + u'/' + file;
}

bool isOpen(const db::ConnectionPtr& c) {
    return c && c->isOpen();
}

}  // namespace

QString Ambiente::PathProgramma() const {
    const State& s = state();
    return s.pathProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : s.pathProgramma;
}

void Ambiente::setPathProgramma(const QString& folder) {
    state().pathProgramma = folder;
}

QString Ambiente::PathDati() const {
    const State& s = state();
    return s.pathDati.isEmpty() ? join(PathProgramma(), QStringLiteral("DATABASE")) : s.pathDati;
}

void Ambiente::setPathDati(const QString& folder) {
    state().pathDati = folder;
}

QString Ambiente::PathReports() const {
    return join(PathProgramma(), QStringLiteral("reports/"));
}

int Ambiente::DB_ApriInterno() {
    db::ConnectionPtr conn;
    long error = 0;
    DB_ApriFile(PathProgramma(), DB_NomeInterno(), conn, error);
    state().interno = conn;
    return static_cast<int>(error);
}

long Ambiente::DB_ApriConto(const QString& fileName, QString* cause) {
    return DB_ApriConto(PathDati(), fileName, cause);
}

long Ambiente::DB_ApriConto(const QString& folder, const QString& fileName, QString* cause) {
    // The old account database goes first, whatever comes next: DB_ApriFile leaves conn empty on
    // failure, so a failed open ends with conto null and not with the previous account still
    // bound.
    DB_ChiudiConto();
    db::ConnectionPtr conn;
    long error = 0;
    DB_ApriFile(folder, fileName, conn, error, cause);
    state().conto = conn;
    return error;
}

bool Ambiente::DB_ChiudiConto() {
    State& s = state();
    if (s.conto)
        s.conto->close();
    s.conto.reset();
    return true;
}

bool Ambiente::DB_ContoAperto() const {
    return isOpen(state().conto);
}

void Ambiente::DB_ApriFile(const QString& folder, const QString& fileName, db::ConnectionPtr& conn,
                           long& error, QString* cause) const {
    conn.reset();
    error = 0;
    try {
        conn = db::Connection::open(join(folder, fileName), db::Connection::Mode::ReadWrite);
    } catch (const db::OpenError& e) {
        error = e.number();
        if (cause) *cause = e.cause();
    } catch (const vb::Error& e) {
        // An error numbered 0 would read as success to callers that test only the number, so it is
        // replaced by DatabaseOpen.
        error = e.number() != 0 ? e.number() : vb::ErrorCode::DatabaseOpen;
        if (cause) *cause = e.description();
    } catch (const std::exception& e) {
        error = vb::ErrorCode::DatabaseOpen;
        if (cause) *cause = QString::fromLocal8Bit(e.what());
    }
}

db::ConnectionPtr Ambiente::ConnInterno() const {
    const State& s = state();
    // A connection can be closed while the shared pointer still holds it; such a one is reported
    // as null, the same as never opened.
    return isOpen(s.interno) ? s.interno : nullptr;
}

db::ConnectionPtr Ambiente::internalConnection() const {
    db::ConnectionPtr conn = ConnInterno();
    if (!conn)
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase interno non aperto"));
    return conn;
}

db::ConnectionPtr Ambiente::ConnConto() const {
    const State& s = state();
    return isOpen(s.conto) ? s.conto : nullptr;
}

void Ambiente::closeInternal() {
    State& s = state();
    if (s.interno)
        s.interno->close();
    s.interno.reset();
}

bool Ambiente::ValutaLire() const {
    return state().valutaLire;
}

void Ambiente::setValutaLire(bool lire) {
    state().valutaLire = lire;
}

QString Ambiente::NomeComputer() const {
    return QSysInfo::machineHostName();
}

void Ambiente::resetState() {
    Ambiente a;
    // The connections are closed before the state is overwritten: replacing the pointers alone
    // would leave a database open for as long as another holder kept its copy.
    a.DB_ChiudiConto();
    a.closeInternal();
    state() = State{};
}

}  // namespace support
