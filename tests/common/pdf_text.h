#pragma once

// The text of a PDF file as pdftotext lays it out (pages end with a form feed), and the
// line of a text that holds given fragments, for tests of printouts.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace fixture {

// Empty when pdftotext fails.
inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The one line holding every fragment in order, empty when none does.
inline QString lineWith(const QString& text, const QStringList& fragments) {
    QStringList escaped;
    for (const QString& f : fragments) escaped << QRegularExpression::escape(f);
    const QRegularExpression re(QStringLiteral("^.*") + escaped.join(QStringLiteral(".*")) + QStringLiteral(".*$"),
                                QRegularExpression::MultilineOption);
    return re.match(text).captured(0);
}

}  // namespace fixture
