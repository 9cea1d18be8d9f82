#pragma once

// A window's geometry and grid column widths kept in its sub-key of the installation
// key (HKEY_CURRENT_USER): TOP, LEFT, HEIGHT, WIDTH and one "<KEY>nn_WIDTH" per
// column, all REG_DWORD in twips (15 per pixel). A missing value reads as 0.
//
//   WindowGeometry geometry(QStringLiteral("VOR_CAUSALI"));     // at load: creates the sub-key
//   widths = geometry.columnWidths(designWidths);
//   geometry.restore(this, defaultWidth);
//   ...
//   geometry.save(this);  geometry.saveColumnWidths(widths);    // at unload

#include <QString>

#include <vector>

class QWidget;

class WindowGeometry {
public:
    struct Stored {
        int top = 0, left = 0, height = 0, width = 0;  // twips
    };

    // The sub-key installation key + "\" + windowKey, created now.
    explicit WindowGeometry(const QString& windowKey);

    const QString& keyPath() const { return m_keyPath; }
    // "<KEY>" + two-digit column + "_WIDTH".
    QString columnValueName(int column) const;

    // The kept width of each column: the stored one, or the design width when it is
    // missing or 0.
    std::vector<int> columnWidths(const std::vector<int>& designWidths) const;
    // Writes the width of every column whose kept width is above 0.
    void saveColumnWidths(const std::vector<int>& keptWidths) const;

    // The same for a grid whose column set may change: the column count is kept beside
    // the widths ("<KEY>_NCOL"), and stored widths apply only when it is the grid's.
    std::vector<int> countedColumnWidths(const std::vector<int>& designWidths) const;
    void saveCountedColumnWidths(const std::vector<int>& keptWidths) const;

    // How a window takes its kept geometry.
    struct Taking {
        bool width = true, height = true;  // the sides a stored size gives; the others stay as they are
        bool nonzeroTest = false;  // a stored size is one whose height and width are both nonzero
        bool centreOnScreen = false;  // with no kept place: centred on its screen, not in the main window
        // The size is kept by the sides taken alone: a window that takes only its kept height
        // takes it whatever width is kept beside it.
        bool bySidesTaken = false;
    };

    Stored stored() const;
    // Size: the stored one when height and width are both above 0 (both nonzero with
    // nonzeroTest; only the sides taken with bySidesTaken), else defaultWidth with the
    // window's present height.
    // Position: the stored one when top and left are both nonzero (both above 0 with
    // placeAboveZero), else centred in the main window. Then the window is moved inside the
    // area it is seen in (its MDI area, or its screen's available area), shrunk only where it
    // does not fit.
    void restore(QWidget* window, int defaultWidthTwips, bool nonzeroTest = false) const;
    void restore(QWidget* window, int defaultWidthTwips, const Taking& taking) const;
    // The position alone, by the same rule, then kept inside the area.
    void restorePlace(QWidget* window, bool centreOnScreen = false) const;
    // Whether a place is kept: top and left both nonzero, or both above 0 for a window whose
    // rule says so. A window left partly past the area's top or left edge keeps a negative
    // one, and comes back there.
    bool keptPlace() const;
    void setPlaceAboveZero(bool aboveZero) { m_placeAboveZero = aboveZero; }
    // TOP, LEFT, HEIGHT, WIDTH from the window's present geometry, maximised or not.
    void save(const QWidget* window) const;

    // Moves a window inside the area it is seen in, frame included, shrinking it only
    // where it does not fit: for a window that sizes itself to its contents.
    static void keepInside(QWidget* window);

private:
    int readDword(const QString& name) const;
    void writeDword(const QString& name, int value) const;

    QString m_windowKey;
    QString m_keyPath;
    bool m_placeAboveZero = false;
};
