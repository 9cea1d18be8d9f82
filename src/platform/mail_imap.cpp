// Reading INBOX through libcurl's IMAP. The list is one command for every message, with
// its flags, arrival date, structure and the two header fields the list shows: libcurl
// connects and signs on, the command and its answer go over that connection (libcurl's
// own custom commands cap their answer at 300 KB, a few thousand messages).

#include "platform/mail.h"
#include "platform/mail_curl.h"
#include "platform/net.h"

#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <poll.h>

#include <atomic>
#include <limits>
#include <optional>

namespace mail {

namespace {

std::atomic<qint64> g_listingBytes{Limits().listingBytes};
std::atomic<qint64> g_messageBytes{Limits().messageBytes};

Result tooLarge(const QString& what, qint64 limit) {
    return {TooLarge, what + QStringLiteral(" supera il limite di %1 MB").arg(limit >> 20)};
}

// The size of a literal "{n}" from its digits: none when they are not a size at all, and
// a size above any ceiling when there are more digits than a 64-bit size can hold.
std::optional<qint64> literalSize(QByteArrayView digits) {
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    if (digits.size() > 18)
        return std::numeric_limits<qint64>::max();
    qint64 n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

constexpr char ListCommand[] =
    "UID FETCH 1:* (UID FLAGS INTERNALDATE BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])";

// A message as it arrives, stopped at its ceiling: the size the server announces is
// checked before the first byte is kept and reserved at once, so a large message does
// not grow by doubling.
struct Download {
    CURL* curl = nullptr;
    QByteArray* mime = nullptr;
    qint64 limit = 0;
    bool tooLarge = false;
};

size_t append(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    if (d->mime->isEmpty()) {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0) {
            if (announced > d->limit) {
                d->tooLarge = true;
                return 0;
            }
            d->mime->reserve(static_cast<qsizetype>(announced));
        }
    }
    if (n > d->limit - d->mime->size()) {
        d->tooLarge = true;
        return 0;
    }
    d->mime->append(data, static_cast<qsizetype>(n));
    return size * count;
}

// A value of an IMAP response: an atom, a string (quoted or literal), NIL or a list.
struct Node {
    bool list = false;
    bool nil = false;
    QByteArray text;
    std::vector<Node> items;
};

class Reader {
public:
    explicit Reader(const QByteArray& s) : m_s(s) {}

    bool atEnd() const { return m_p >= m_s.size(); }
    void skipSpaces() {
        while (m_p < m_s.size() && m_s[m_p] == ' ')
            ++m_p;
    }
    void skipLine() {
        const qsizetype nl = m_s.indexOf('\n', m_p);
        m_p = nl < 0 ? m_s.size() : nl + 1;
    }
    bool startsWith(const char* prefix) const {
        return QByteArrayView(m_s).sliced(m_p).startsWith(QByteArrayView(prefix));
    }
    void advance(qsizetype n) { m_p += n; }

    // False when the text breaks off or is malformed; depth bounds hostile nesting.
    bool value(Node& out, int depth = 0) {
        skipSpaces();
        if (atEnd() || depth > 64)
            return false;
        const char c = m_s[m_p];
        if (c == '(') {
            out.list = true;
            ++m_p;
            for (;;) {
                skipSpaces();
                if (atEnd())
                    return false;
                if (m_s[m_p] == ')') {
                    ++m_p;
                    return true;
                }
                Node item;
                if (!value(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
            }
        }
        if (c == '"') {
            ++m_p;
            while (m_p < m_s.size() && m_s[m_p] != '"') {
                if (m_s[m_p] == '\\' && m_p + 1 < m_s.size())
                    ++m_p;
                // up to the next quote or backslash at once
                qsizetype run = m_p + 1;
                while (run < m_s.size() && m_s[run] != '"' && m_s[run] != '\\')
                    ++run;
                out.text += QByteArrayView(m_s).sliced(m_p, run - m_p);
                m_p = run;
            }
            if (atEnd())
                return false;
            ++m_p;
            return true;
        }
        if (c == '{') {
            const qsizetype close = m_s.indexOf('}', m_p);
            if (close < 0)
                return false;
            const std::optional<qint64> n = literalSize(QByteArrayView(m_s).sliced(m_p + 1, close - m_p - 1));
            qsizetype start = close + 1;
            if (m_s.mid(start, 2) == "\r\n")
                start += 2;
            else if (m_s.mid(start, 1) == "\n")
                start += 1;
            if (!n || *n > m_s.size() - start)
                return false;
            out.text = m_s.mid(start, static_cast<qsizetype>(*n));
            m_p = start + static_cast<qsizetype>(*n);
            return true;
        }
        if (c == ')' || c == '\r' || c == '\n')
            return false;
        int brackets = 0;
        const qsizetype start = m_p;
        while (m_p < m_s.size()) {
            const char d = m_s[m_p];
            if (d == '[')
                ++brackets;
            else if (d == ']')
                --brackets;
            else if (brackets == 0 && (d == ' ' || d == '(' || d == ')' || d == '\r' || d == '\n'))
                break;
            ++m_p;
        }
        out.text = m_s.mid(start, m_p - start);
        out.nil = out.text.compare("NIL", Qt::CaseInsensitive) == 0;
        return true;
    }

private:
    const QByteArray& m_s;
    qsizetype m_p = 0;
};

bool hasAttachment(const Node& n, int depth = 0) {
    if (!n.list || depth > 64)
        return false;
    for (size_t i = 0; i < n.items.size(); ++i) {
        const Node& it = n.items[i];
        if (it.list) {
            if (hasAttachment(it, depth + 1))
                return true;
            continue;
        }
        // A disposition ("attachment" (...)) or a part that carries a file name.
        if (it.text.compare("attachment", Qt::CaseInsensitive) == 0 && i + 1 < n.items.size() && n.items[i + 1].list)
            return true;
        if ((it.text.compare("filename", Qt::CaseInsensitive) == 0 || it.text.compare("name", Qt::CaseInsensitive) == 0)
            && i % 2 == 0 && i + 1 < n.items.size() && !n.items[i + 1].list)
            return true;
    }
    return false;
}

// "17-Jul-1996 02:44:25 -0700"
QDateTime internalDate(const QByteArray& text) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QList<QByteArray> parts = text.trimmed().split(' ');
    if (parts.size() != 3)
        return {};
    const QList<QByteArray> d = parts[0].split('-');
    const QList<QByteArray> t = parts[1].split(':');
    if (d.size() != 3 || t.size() != 3 || parts[2].size() != 5)
        return {};
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (d[1].toLower() == months[m])
            month = m + 1;
    const QDate date(d[2].toInt(), month, d[0].trimmed().toInt());
    const QTime time(t[0].toInt(), t[1].toInt(), t[2].toInt());
    const int sign = parts[2][0] == '-' ? -1 : 1;
    const int offset = sign * (parts[2].mid(1, 2).toInt() * 3600 + parts[2].mid(3, 2).toInt() * 60);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

void readFetch(const Node& items, Summary& s) {
    for (size_t i = 0; i + 1 < items.items.size(); i += 2) {
        const QByteArray key = items.items[i].text.toUpper();
        const Node& v = items.items[i + 1];
        if (key == "UID")
            s.uid = v.text.toLongLong();
        else if (key == "FLAGS")
            for (const Node& f : v.items)
                s.read = s.read || f.text.compare("\\Seen", Qt::CaseInsensitive) == 0;
        else if (key == "INTERNALDATE")
            s.received = internalDate(v.text);
        else if (key == "BODYSTRUCTURE")
            s.attachments = hasAttachment(v);
        else if (key.startsWith("BODY[HEADER.FIELDS"))
            parseHeaders(v.text, s.from, s.subject, &s.address);
    }
}

struct Transfer {
    CURL* curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    QByteArray user, password, url;
    ~Transfer() {
        if (curl)
            curl_easy_cleanup(curl);
        password.fill('\0');
    }
};

// The transfer set up for the account's INBOX (path appended), or a failure.
Result open(const Account& account, const QByteArray& path, Transfer& t) {
    const QUrl u(account.imap);
    const Transport transport = transportFor(account.imap);
    if (transport == Transport::Refused || !u.scheme().toLower().startsWith(QLatin1String("imap")))
        return {NotSecure, QStringLiteral("Indirizzo del server di posta in arrivo non valido: ") + account.imap};
    detail::initialiseCurl();
    t.curl = curl_easy_init();
    if (!t.curl)
        return {Failure, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};
    QUrl box(u);
    box.setPath(QStringLiteral("/INBOX"));
    t.url = box.toEncoded(QUrl::RemoveUserInfo) + path;
    t.user = account.user.toUtf8();
    t.password = account.password.toUtf8();
    curl_easy_setopt(t.curl, CURLOPT_URL, t.url.constData());
    detail::setCommonOptions(t.curl, "imap,imaps", transport, t.error, t.user, t.password);
    return {};
}

// Waits until the transfer's socket can be read (or written); false after the stall limit.
bool waitSocket(CURL* curl, bool forWrite, int stallSeconds) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return false;
    pollfd fd{static_cast<int>(socket), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    return ::poll(&fd, 1, stallSeconds * 1000) > 0;
}

// How far the search for the end of an answer has gone, so that each read is scanned
// once: the start of the first response not yet complete, the start of the piece of it
// still to be read (past its literals; beyond what has arrived while a literal is still
// coming), and where to look on for its line end.
struct AnswerScan {
    qsizetype from = 0;
    qsizetype piece = 0;
    qsizetype scanned = 0;
};

enum class Scanned { Incomplete, Complete, TooLarge };

// Complete once the tagged line that ends the answer has arrived: end is then the
// position after it and at.from its start. TooLarge when a literal would take the answer
// beyond limit bytes (s itself is never longer).
Scanned scanAnswer(const QByteArray& s, const QByteArray& tag, qint64 limit, AnswerScan& at, qsizetype& end) {
    for (;;) {
        if (at.piece > s.size())
            return Scanned::Incomplete;  // inside a literal
        const qsizetype nl = s.indexOf('\n', std::max(at.piece, at.scanned));
        if (nl < 0) {
            at.scanned = s.size();
            return Scanned::Incomplete;
        }
        qsizetype lineEnd = nl;
        if (lineEnd > at.piece && s[lineEnd - 1] == '\r')
            --lineEnd;
        // A line ending in {n} goes on after n bytes of literal.
        if (lineEnd > at.piece && s[lineEnd - 1] == '}') {
            const QByteArrayView line = QByteArrayView(s).sliced(at.piece, lineEnd - 1 - at.piece);
            const qsizetype open = line.lastIndexOf('{');
            if (open >= 0) {
                if (const std::optional<qint64> n = literalSize(line.sliced(open + 1))) {
                    if (*n > limit - (nl + 1))
                        return Scanned::TooLarge;
                    at.piece = at.scanned = nl + 1 + static_cast<qsizetype>(*n);
                    continue;
                }
            }
        }
        if (s.mid(at.from, tag.size() + 1) == tag + ' ') {
            end = nl + 1;
            return Scanned::Complete;
        }
        at.from = at.piece = at.scanned = nl + 1;
    }
}

// Sends one command and reads its whole answer; the tagged line must say OK.
Result exchange(CURL* curl, const QByteArray& tag, const QByteArray& command, QByteArray& answer) {
    const int stall = net::defaultLimits().stallSeconds;
    const QByteArray line = tag + ' ' + command + "\r\n";
    qsizetype sent = 0;
    while (sent < line.size()) {
        size_t n = 0;
        const CURLcode code = curl_easy_send(curl, line.constData() + sent, size_t(line.size() - sent), &n);
        if (code == CURLE_AGAIN) {
            if (!waitSocket(curl, true, stall))
                return {Unreachable, QStringLiteral("Il server di posta non risponde")};
            continue;
        }
        if (code != CURLE_OK)
            return {detail::numberFor(code), QString::fromUtf8(curl_easy_strerror(code))};
        sent += qsizetype(n);
    }
    answer.clear();
    const qint64 limit = g_listingBytes.load();
    AnswerScan at;
    char buffer[65536];
    for (;;) {
        size_t n = 0;
        const CURLcode code = curl_easy_recv(curl, buffer, sizeof buffer, &n);
        if (code == CURLE_AGAIN) {
            if (!waitSocket(curl, false, stall))
                return {Unreachable, QStringLiteral("Il server di posta non risponde")};
            continue;
        }
        if (code != CURLE_OK)
            return {detail::numberFor(code), QString::fromUtf8(curl_easy_strerror(code))};
        if (n == 0)
            return {Unreachable, QStringLiteral("Il server di posta ha chiuso la connessione")};
        qsizetype end = 0;
        Scanned scanned = Scanned::TooLarge;
        if (qint64(n) <= limit - answer.size()) {
            answer.append(buffer, qsizetype(n));
            scanned = scanAnswer(answer, tag, limit, at, end);
        }
        if (scanned == Scanned::TooLarge) {
            answer = QByteArray();
            return tooLarge(QStringLiteral("La risposta del server di posta"), limit);
        }
        if (scanned == Scanned::Incomplete)
            continue;
        const QByteArray status = answer.mid(at.from + tag.size() + 1, end - at.from - tag.size() - 1).trimmed();
        if (!status.startsWith("OK"))
            return {Failure, QString::fromUtf8(status)};
        return {};
    }
}

}  // namespace

Limits limits() { return {g_listingBytes.load(), g_messageBytes.load()}; }

void setLimits(const Limits& l) {
    g_listingBytes = l.listingBytes;
    g_messageBytes = l.messageBytes;
}

Result listInbox(const Account& account, bool unreadOnly, std::vector<Summary>& messages) {
    messages.clear();
    Transfer t;
    if (const Result r = open(account, QByteArray(), t); !r.ok())
        return r;
    // Connected and signed on; the commands are ours.
    curl_easy_setopt(t.curl, CURLOPT_CONNECT_ONLY, 1L);
    if (const CURLcode code = curl_easy_perform(t.curl); code != CURLE_OK)
        return detail::failure(code, t.error);
    QByteArray lines;
    if (const Result r = exchange(t.curl, "V1", "EXAMINE INBOX", lines); !r.ok())
        return r;
    if (const Result r = exchange(t.curl, "V2", ListCommand, lines); !r.ok())
        return r;
    QByteArray bye;
    exchange(t.curl, "V3", "LOGOUT", bye);

    Reader reader(lines);
    while (!reader.atEnd()) {
        if (!reader.startsWith("* ")) {
            reader.skipLine();
            continue;
        }
        reader.advance(2);
        Node number, word, items;
        if (!reader.value(number) || number.list || !reader.value(word)
            || word.text.compare("FETCH", Qt::CaseInsensitive) != 0) {
            reader.skipLine();
            continue;
        }
        if (!reader.value(items) || !items.list)
            return {Failure, QStringLiteral("Risposta del server di posta non valida")};
        reader.skipLine();
        Summary s;
        readFetch(items, s);
        if (s.uid > 0 && (!unreadOnly || !s.read))
            messages.push_back(std::move(s));
    }
    return {};
}

Result fetchMessage(const Account& account, qint64 uid, QByteArray& mime) {
    mime.clear();
    Transfer t;
    if (const Result r = open(account, ";UID=" + QByteArray::number(uid), t); !r.ok())
        return r;
    Download download{t.curl, &mime, g_messageBytes.load()};
    curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &download);
    const CURLcode code = curl_easy_perform(t.curl);
    if (code != CURLE_OK) {
        mime = QByteArray();
        if (download.tooLarge)
            return tooLarge(QStringLiteral("Il messaggio"), download.limit);
        return detail::failure(code, t.error);
    }
    return {};
}

}  // namespace mail
