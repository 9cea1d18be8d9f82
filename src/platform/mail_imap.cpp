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

#include <chrono>

namespace mail {

namespace {

constexpr char ListCommand[] =
    "UID FETCH 1:* (UID FLAGS INTERNALDATE BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])";

size_t append(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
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
                out.text += m_s[m_p++];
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
            bool ok = false;
            const qint64 n = m_s.mid(m_p + 1, close - m_p - 1).toLongLong(&ok);
            qsizetype start = close + 1;
            if (m_s.mid(start, 2) == "\r\n")
                start += 2;
            else if (m_s.mid(start, 1) == "\n")
                start += 1;
            if (!ok || n < 0 || start + n > m_s.size())
                return false;
            out.text = m_s.mid(start, static_cast<qsizetype>(n));
            m_p = start + static_cast<qsizetype>(n);
            return true;
        }
        if (c == ')' || c == '\r' || c == '\n')
            return false;
        int brackets = 0;
        while (m_p < m_s.size()) {
            const char d = m_s[m_p];
            if (d == '[')
                ++brackets;
            else if (d == ']')
                --brackets;
            else if (brackets == 0 && (d == ' ' || d == '(' || d == ')' || d == '\r' || d == '\n'))
                break;
            out.text += d;
            ++m_p;
        }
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

// The position after the tagged line that ends the answer, or -1 while it is incomplete.
// from is the start of the first line not yet seen whole; once the answer is complete it
// is the start of the tagged line.
qsizetype taggedEnd(const QByteArray& s, const QByteArray& tag, qsizetype& from) {
    for (;;) {
        qsizetype pos = from;
        qsizetype next = -1;
        for (;;) {
            const qsizetype nl = s.indexOf('\n', pos);
            if (nl < 0)
                return -1;
            qsizetype end = nl;
            if (end > pos && s[end - 1] == '\r')
                --end;
            // A line ending in {n} goes on after n bytes of literal.
            const qsizetype open = end > pos && s[end - 1] == '}' ? s.lastIndexOf('{', end - 1) : -1;
            bool ok = false;
            const qint64 n = open >= pos ? s.mid(open + 1, end - open - 2).toLongLong(&ok) : -1;
            if (!ok || n < 0) {
                next = nl + 1;
                break;
            }
            if (nl + 1 + n > s.size())
                return -1;
            pos = nl + 1 + static_cast<qsizetype>(n);
        }
        if (s.mid(from, tag.size() + 1) == tag + ' ')
            return next;
        from = next;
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
    qsizetype from = 0;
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
        answer.append(buffer, qsizetype(n));
        const qsizetype end = taggedEnd(answer, tag, from);
        if (end < 0)
            continue;
        const QByteArray status = answer.mid(from + tag.size() + 1, end - from - tag.size() - 1).trimmed();
        if (!status.startsWith("OK"))
            return {Failure, QString::fromUtf8(status)};
        return {};
    }
}

}  // namespace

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
    curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &mime);
    const CURLcode code = curl_easy_perform(t.curl);
    if (code != CURLE_OK) {
        mime.clear();
        return detail::failure(code, t.error);
    }
    return {};
}

}  // namespace mail
