#include "update_core/version_file.h"

namespace update {

namespace {

bool letterOrDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int digit(QChar c) {
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

}  // namespace

QString firstLine(const QByteArray& content) {
    // A line ends at a carriage return or a line feed, whichever comes first: CR LF, LF
    // and CR alone all end it.
    qsizetype end = 0;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
        ++end;
    return QString::fromLatin1(content.left(end));
}

std::optional<Announcement> readVersionLine(const QString& line) {
    if (line.size() != 10 || !line.startsWith(QLatin1String("KX")))
        return std::nullopt;
    // The line names the archive that is downloaded and written to disk: a separator or a
    // dot from outside would steer where it goes.
    for (QChar c : line)
        if (!letterOrDigit(c))
            return std::nullopt;
    Announcement a;
    a.name = line;
    a.major = digit(line[2]);
    a.minor = digit(line[3]);
    a.dateText = line.mid(8, 2) + u'/' + line.mid(6, 2) + QStringLiteral("/20") + line.mid(4, 2);
    const std::optional<vb::Date> date = vb::ParseDate(a.dateText);
    if (!date)
        return std::nullopt;
    a.date = *date;
    return a;
}

bool newerThan(const Announcement& a, int major, int minor, vb::Date date) {
    return a.major > major || (a.major == major && a.minor > minor) ||
           (a.major == major && a.minor == minor && a.date > date);
}

}  // namespace update
