#pragma once

// A printout's text against its reviewed copy (pdftotext -layout); VOR_UPDATE_GOLDEN=1
// writes the copies anew instead. Where the spacing follows the machine's fonts, the
// lines are compared with their runs of blanks simplified and blank lines left out.

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace fixture {

enum class Spacing { Exact, Simplified };

inline QStringList simplifiedLines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.simplified().isEmpty()) out << l.simplified();
    return out;
}

inline void expectGolden(const QString& path, const QString& text, Spacing spacing = Spacing::Exact) {
    QFile file(path);
    if (qEnvironmentVariableIntValue("VOR_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString want = QString::fromUtf8(file.readAll());
    if (spacing == Spacing::Exact) {
        EXPECT_EQ(text.toStdString(), want.toStdString()) << path.toStdString();
        return;
    }
    const QStringList wanted = simplifiedLines(want);
    const QStringList got = simplifiedLines(text);
    for (qsizetype i = 0; i < std::max(wanted.size(), got.size()); ++i)
        ASSERT_EQ(got.value(i), wanted.value(i)) << path.toStdString() << ", line " << i + 1 << "\n"
                                                 << text.toStdString();
}

}  // namespace fixture
