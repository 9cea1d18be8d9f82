#include "platform/process.h"
#include "support/ambiente.h"
#include "update/nubex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UpdateListProgram : public ::testing::Test {
protected:
    void SetUp() override {
        support::Ambiente::resetState();
        support::Ambiente().setPathProgramma(folder.path());
    }
    void TearDown() override { support::Ambiente::resetState(); }

    void write(const QString& name, const QByteArray& content) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read(const QString& name) {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer use{starter};
};

}  // namespace

TEST_F(UpdateListProgram, ANewCopyReplacesTheProgramAfterStoppingIt) {
    modVORVersione::Nubex_Rurirido();
    EXPECT_TRUE(starter.calls().empty());  // nothing to replace

    write("NUBEX.EXE", "old");
    write("nubex.new", "new");
    modVORVersione::Nubex_Rurirido();
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, QStringLiteral("TASKKILL"));
    EXPECT_EQ(starter.calls()[0].arguments, QStringList({"/F", "/IM", "NUBEX.EXE"}));
    EXPECT_EQ(read("NUBEX.EXE"), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(folder.filePath("nubex.new")));
}

TEST_F(UpdateListProgram, AFailedCopyKeepsTheNewCopyForTheNextStart) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("NUBEX.EXE"));  // cannot be replaced by a file
    write("NUBEX.NEW", "new");
    modVORVersione::Nubex_Rurirido();
    EXPECT_EQ(read("NUBEX.NEW"), QByteArray("new"));
}
