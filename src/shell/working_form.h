#pragma once

// The kit every working window of the bank side is built on. It owns what each of
// them would otherwise repeat:
//  - its openers in the main window off while it is loaded, and its open flag and
//    reference of the shared state cleared when it unloads (the main window sets
//    them when it opens it, and opens one instance per key);
//  - the rows read at the first activation only (firstActivation), and a window
//    whose load or first read failed closed again, unless the read asked to stay open
//    and read again at the next activation (readAgainAtActivation);
//  - geometry and one grid's column widths kept in the settings store, under the
//    window's own sub-key (GrigliaImposta, FormImposta);
//  - the modified flag and the closing question, which a value still typed (or written
//    and refused by its cell's check) counts as a change: Yes saves through Update and a
//    save that fails with a box (the flag still set afterwards) keeps the window open,
//    while a value its check refuses with no message goes and the rest is saved; No
//    closes dropping what is typed, Cancel keeps the window open. A window with no save
//    asks nothing and closes without what is typed;
//  - the modified flag and the save state put back as they were when Esc puts back a
//    written cell of its grids, unless the window changed since that write (a later
//    edit elsewhere keeps its flag);
//  - what the save button shows while it is active (setSaveState);
//  - Esc and F10 taken once for the whole window, wherever the focus is in it
//    (functionKey; a window that handles no keys does nothing with them), and the focus
//    given back to it when it becomes active.
//
//   class frmVORCausali : public shell::WorkingForm {
//       frmVORCausali(QWidget* parent) : WorkingForm(kDesign, parent) {
//           ...build the grid...
//           GrigliaImposta(grid, designWidths);  FormImposta();   // in a try: loadFailed(e)
//       }
//       bool firstActivation() override { return Carica(); }
//   };

#include "platform/focus_watch.h"
#include "shell/window_frame.h"
#include "shell/working_window.h"

#include <QWidget>

#include <memory>
#include <vector>

class WindowGeometry;

namespace grid {
class DataGrid;
}
namespace vb {
class Error;
}
namespace db {
class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;
}

namespace shell {

class WorkingForm : public QWidget, public WorkingWindow {
    Q_OBJECT

public:
    struct Design {
        const char* key;          // the window table's key
        const char* name;         // the window's name, for its error boxes
        const char* settingsKey;  // sub-key of its geometry and widths ("VOR_CAUSALI")
        // Its frame; the size is the one it opens at with no stored geometry. Kept: the
        // stored geometry, else centred over the main window; Maximised: the same, then
        // maximised; AsOpened: the window places itself.
        WindowFrame frame;
        const char* boxTitle = "VOR";  // its questions' title ("ZEL" on the mortgage side)
        bool handlesKeys = true;  // false: Esc and F10 do nothing in it
        // false: its width is the design's whatever width is kept (a window as wide as its
        // heading); a kept height still applies when both kept sides are set.
        bool keptWidth = true;
    };

    WorkingForm(const Design& design, QWidget* parent);
    ~WorkingForm() override;

    void activated() override;

    bool modified() const { return m_modified; }
    void setModified(bool modified) {
        if (m_modified && !modified)
            ++m_cleared;
        m_modified = modified;
        ++m_changes;
    }
    // What the save button shows while the window is active; shown at once. False leaves
    // it on while an editor is open; resetSaveState turns it off whatever is open.
    void setSaveState(bool enabled);
    void resetSaveState();
    bool saveState() const { return m_saveState; }

    const QString& formName() const { return m_name; }

    // Esc or F10 pressed in the window (or in the main window with this one active).
    void pressFunctionKey(int key) { functionKey(key); }
    // Gives the focus back to the control that had it last, or to the first that takes
    // it, unless a control of the window has it.
    void takeFocus();

protected:
    // One-time set-up of the window's grid: the kept column widths (design widths in
    // twips where none is kept), written back when the window unloads. Raises vb::Error.
    void GrigliaImposta(grid::DataGrid* grid, const std::vector<int>& designWidthsTwips);
    // Set-up of the window: its geometry key (the stored geometry is applied once the
    // window is shown in its frame, else centred) and the focus highlight of its
    // input boxes. Raises vb::Error.
    void FormImposta();
    // The focus highlight of its input boxes alone, for a window that keeps no geometry
    // (FormImposta includes it).
    void highlightInputBoxes();
    // Gives the grid's columns shown their kept widths again, after the columns were set
    // anew: the width the user set, else the design width widened to its whole heading.
    void applyKeptWidths();
    // The load failed: shows the box and closes the window at its activation.
    void loadFailed(const vb::Error& e);

    // An editor's rows belong to the database open when they were read: the read binds
    // it, and a save goes only there. boundConnection gives it while it is still the
    // one open and raises vb::Error (DatabaseOpen) once another one, or none, is open.
    void bindConnection(db::ConnectionPtr conn);
    db::ConnectionPtr boundConnection() const;

    // Reads the window's rows at its first activation; false closes it (the window
    // has shown its box), unless it called readAgainAtActivation.
    virtual bool firstActivation() = 0;
    // Called by a firstActivation about to give false: the window stays open as the
    // failed read left it, active, and its next activation reads again.
    void readAgainAtActivation() { m_readAgain = true; }
    // The window's own last words before it unloads.
    virtual void unloading() {}

    // Esc and F10 (Qt::Key_Escape, Qt::Key_F10). In the main window's area they are its
    // Fine and Update (each while its button is enabled); a window of its own takes Esc
    // as its Fine (or closes) and F10 as its Update where it offers them; a window that
    // handles no keys does nothing. A window with panels to hide first replaces it.
    virtual void functionKey(int key);

    // The closing question while the window is modified; true to go on closing. A
    // window with a question of its own replaces it.
    virtual bool askToSave();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keeps the change flag and the save button as each grid's first pending cell found
    // them, for Esc to put back; once, for a window that loads on its own activation.
    void watchGrids();

private:
    void Form_Unload();
    bool readyToClose();
    // The window's save, from the closing question; true when it went through.
    bool saveToClose();
    void closeLater();
    void focusChanged(QWidget* now);
    void showSaveState();

    QString m_key;
    QString m_name;
    QString m_settingsKey;
    WindowFrame m_frame;
    QString m_boxTitle;
    bool m_handlesKeys;
    bool m_keptWidth;

    std::unique_ptr<WindowGeometry> m_geometry;
    grid::DataGrid* m_grid = nullptr;
    std::vector<int> m_keptWidths;  // twips; 0: not kept
    std::vector<bool> m_resizable;
    std::vector<bool> m_usersWidth;  // stored, or set by the user since the window opened

    db::ConnectionPtr m_bound;  // the database the rows came from
    bool m_modified = false;
    bool m_saveState = false;
    bool m_saveOff = false;  // resetSaveState's: off whatever editors are open
    bool m_loadFailed = false;
    bool m_readAgain = false;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_centreWhenLoaded = false;
    bool m_unloaded = false;
    bool m_activating = false;
    // Counts the window's changes of state: Esc puts back what a grid's first pending cell
    // found only while nothing else changed it since that cell's write.
    unsigned m_changes = 0;
    // Counts the times the change flag was cleared: a save that went through clears it.
    unsigned m_cleared = 0;
    struct Kept {
        bool modified, saveState, saveOff;
        unsigned changes = 0;  // the count once the write and what the window derived from it were over
    };
    std::vector<std::pair<grid::DataGrid*, Kept>> m_kept;  // by grid, from its first pending cell
    focuswatch::Watch m_focusWatch;  // the input boxes' highlight
};

}  // namespace shell
