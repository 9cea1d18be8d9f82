#pragma once

// The folder and database chooser. In file mode it lists the files of a folder that
// match a pattern and previews the heading of the database selected (holder, address,
// town, bank, account number, number of movements); in folder mode it picks a folder
// and can create a new one inside the current folder.
//
// The caller makes an instance, sets the public fields, shows it modal (exec()) and,
// when bSelected is True, reads Path and (file mode) File. The chooser opens nothing
// for its caller and judges nothing of what is picked; the preview reads the file on
// a read-only connection of its own.
//
// Drives: the list offers the file-system roots and the user's home folder; the
// folder list shows the chain from the drive's root down to the current folder and
// the current folder's sub-folders (a click or Enter opens one). File patterns
// use "*" and "?" and match without regard to case; "*.*" and a trailing ".*" also
// match names without an extension, as users of such patterns expect.

#include "platform/db.h"
#include "shell/services.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmVORDriveDir : public QDialog {
public:
    explicit frmVORDriveDir(QWidget* parent = nullptr);
    ~frmVORDriveDir() override;

    // ---- set by the caller before showing; Disk, Path, File given back ----
    QString Titolo;         // caption text; empty keeps "VOR - Selezione Database"
    QString Disk;           // drive to show first; given back: the drive shown (its path)
    QString Path;           // folder to show first; given back: the folder shown
    QString File;           // file mode: name part of the pattern; given back: the file chosen
    QString Fext;           // file mode: extension part of the pattern, no full stop
    bool dbW5 = false;      // preview the heading of a selected database
    bool bFile = false;     // file mode (else folder mode)
    bool bSelected = false;  // given back: the user confirmed a choice
    db::ConnectionPtr dbConnection;  // the last preview's connection, still open

    // The file list's pattern as load builds it from File and Fext ("VOR_*" and "MDB"
    // give "VOR_*.MDB").
    static QString pattern(const QString& file, const QString& ext);
    // Whether a file name matches the pattern, without regard to case.
    static bool matches(const QString& pattern, const QString& name);
    // The folder to create from the text typed in the path box: the trimmed text, taken
    // inside the current folder when it is not a full path, with its last level in
    // upper case.
    static QString newFolderPath(const QString& typed, const QString& currentFolder);

    // ---- the controls, for the callers' tests ----
    QComboBox* Drive1() const { return m_drive1; }
    QTreeWidget* Dir1() const { return m_dir1; }
    QListWidget* File1() const { return m_file1; }
    QLabel* lblPath() const { return m_lblPath; }
    QLineEdit* txtPath() const { return m_txtPath; }
    QToolButton* cmdOK() const { return m_cmdOK; }
    QToolButton* cmdCerca() const { return m_cmdCerca; }
    QToolButton* cmdCrea() const { return m_cmdCrea; }
    QToolButton* cmdAnnulla() const { return m_cmdAnnulla; }
    QToolButton* cmdConferma() const { return m_cmdConferma; }
    QLabel* lblDescrizione() const { return m_lblDescrizione; }
    QLabel* lblIndirizzo() const { return m_lblIndirizzo; }
    QLabel* lblLocalita() const { return m_lblLocalita; }
    QLabel* lblBanca() const { return m_lblBanca; }
    QLabel* lblCC() const { return m_lblCC; }
    QLabel* lblMovimenti() const { return m_lblMovimenti; }
    // The folder the folder list shows.
    QString currentFolder() const { return m_folder; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void applyLayout();

    // Shows folder in the folder list; false, with *error set, when it cannot be read.
    bool showFolder(const QString& folder, QString* error);
    // Moves to a folder the user picked; a folder that cannot be read shows its box
    // and leaves the list where it was.
    void changeFolder(const QString& folder);
    void Dir1_Change();
    void Drive1_Change(int index);
    int driveOf(const QString& folder) const;
    QString drivePath() const;

    void File1_Click();
    void File1_DblClick();
    void cmdOK_Click();
    void cmdCerca_Click();
    void cmdCrea_Click();
    void cmdConferma_Click();
    void cmdAnnulla_Click();
    void txtPath_Change();
    void confirm();

    QComboBox* m_drive1 = nullptr;
    QTreeWidget* m_dir1 = nullptr;
    QListWidget* m_file1 = nullptr;
    QLabel* m_lblPath = nullptr;
    QLineEdit* m_txtPath = nullptr;
    QToolButton* m_cmdOK = nullptr;
    QToolButton* m_cmdCerca = nullptr;
    QToolButton* m_cmdCrea = nullptr;
    QToolButton* m_cmdAnnulla = nullptr;
    QToolButton* m_cmdConferma = nullptr;
    QFrame* m_preview = nullptr;
    QLabel* m_lblDescrizione = nullptr;
    QLabel* m_lblIndirizzo = nullptr;
    QLabel* m_lblLocalita = nullptr;
    QLabel* m_lblBanca = nullptr;
    QLabel* m_lblCC = nullptr;
    QLabel* m_lblMovimenti = nullptr;

    bool m_loaded = false;
    QString m_pattern;
    QString m_folder;                   // the folder list's folder
    int m_drive = -1;                   // the drive list's drive
    QMap<int, QString> m_driveFolders;  // current folder of each drive
};

namespace database {

// The database search the search button opens: given the drive and folder shown, it
// returns the file name chosen there, or an empty text when closed without a choice.
// Until one is provided the search button stays disabled.
inline shell::Service<QString(const QString& disk, const QString& path)> DatabaseSearch;

// Shows the chooser modally: the shell's chooser service.
shell::DriveDirResult chooseDriveDir(const shell::DriveDirRequest& request);

}  // namespace database
