#pragma once

// Esc and F10 on a mortgage working window, which the bank side's main window knows
// nothing of: Esc closes the window (its closing question first), F10 saves where the
// window saves. Keys an input leaves unused reach the window; a grid hands them over
// through its key hook, where Esc in a cell being edited only leaves the cell.

#include <QObject>

#include <functional>

class QWidget;

namespace grid {
class DataGrid;
}

namespace mortgage {

class WindowKeys : public QObject {
public:
    // save: what F10 does; empty for a window that saves nothing.
    WindowKeys(QWidget* window, std::function<void()> save);

    // The grid's part, for its key hook (dated::GridFrame's functionKeys or the grid's
    // keyPress): Esc and F10 acted on and swallowed.
    void gridKey(grid::DataGrid* grid, int& key);
    // Hooks a grid that has no dated::GridFrame.
    void attach(grid::DataGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(int key);

    QWidget* m_window;
    std::function<void()> m_save;
};

}  // namespace mortgage
