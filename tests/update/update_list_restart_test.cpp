#include "platform/process.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "update/nubex.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder holding the update-list program and a newer copy beside it.
class UpdateListRestart : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
        support::Ambiente().setPathProgramma(folder.path());
        write("NUBEX.EXE", "old");
        write("NUBEX.NEW", "new");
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
    // Every running copy of the folder's program, by its executable.
    bool stopAsked() const {
        return starter.stoppedPrograms() == std::vector<QString>({folder.filePath("NUBEX.EXE")});
    }

    QTemporaryDir folder;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer use{starter};
};

}  // namespace

// At a fresh start of the program the update-list program still running from the last
// run is stopped before its file is replaced, though this run never started it.
TEST_F(UpdateListRestart, TheProgramLeftRunningByTheLastRunIsStopped) {
    modVORVersione::Nubex_Rurirido();
    EXPECT_TRUE(stopAsked());
}

// Control: a copy this run started is stopped.
TEST_F(UpdateListRestart, TheProgramStartedByThisRunIsStopped) {
    ASSERT_TRUE(process::startDetached(folder.filePath("NUBEX.EXE")));
    modVORVersione::Nubex_Rurirido();
    EXPECT_TRUE(stopAsked());
}
