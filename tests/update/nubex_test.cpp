#include "platform/process.h"
#include "shell/shared_state.h"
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
        modVORMain::resetShared();
        support::Ambiente::resetState();
        support::Ambiente().setPathProgramma(folder.path());
    }
    void TearDown() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
    }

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
    write("NUBEX.EXE", "old");
    modVORVersione::Nubex_Rurirido();
    EXPECT_TRUE(starter.stoppedPrograms().empty());  // nothing to replace, nothing stopped

    // Every running copy of the folder's program is stopped, by its executable, and
    // nothing is started.
    write("nubex.new", "new");
    modVORVersione::Nubex_Rurirido();
    EXPECT_TRUE(starter.calls().empty());
    EXPECT_TRUE(starter.stopped().empty());
    EXPECT_EQ(starter.stoppedPrograms(), std::vector<QString>({folder.filePath("NUBEX.EXE")}));
    EXPECT_EQ(read("NUBEX.EXE"), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(folder.filePath("nubex.new")));
}

TEST_F(UpdateListProgram, AFailedCopyKeepsTheNewCopyForTheNextStart) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("NUBEX.EXE"));  // cannot be replaced by a file
    write("NUBEX.NEW", "new");
    modVORVersione::Nubex_Rurirido();
    EXPECT_EQ(read("NUBEX.NEW"), QByteArray("new"));
}

// The old program is deleted before the copy, so a copy that fails leaves none.
TEST_F(UpdateListProgram, TheOldProgramIsDeletedBeforeTheCopy) {
    write("NUBEX.EXE", "old");
    write("NUBEX.NEW", "new");
    ASSERT_TRUE(QDir(folder.path()).mkdir("NUBEX.EXE.copia"));  // the copy cannot be written
    modVORVersione::Nubex_Rurirido();
    EXPECT_FALSE(QFile::exists(folder.filePath("NUBEX.EXE")));
    EXPECT_EQ(read("NUBEX.NEW"), QByteArray("new"));
}
