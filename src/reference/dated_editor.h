#pragma once

// The editor of one dated table of the open account (credit lines, conditions, CMS
// bands), on the working-window kit: one grid over the store's work area with the
// state column and double-click toggle of dated::GridFrame, the rows read at the first
// activation, a first row appended when the table is empty, Update through the store
// in one transaction, Stampa of the window's report group.
//
// The editor keeps the account connection it read from and writes only into it: an
// account closed or changed under it refuses the save instead of writing one client's
// rows into another's database.
//
// A failed save keeps the grid's rows, their states and the modified flag; the table
// is read again only after a save that committed (where the window's settings say so).

#include "platform/db.h"
#include "shell/working_form.h"

#include <QString>

#include <memory>
#include <vector>

namespace grid {
class DataGrid;
struct Column;
}  // namespace grid
namespace wa {
class WorkArea;
}

namespace dated {

class GridFrame;

class DatedEditor : public shell::WorkingForm {
    Q_OBJECT

public:
    struct Settings {
        shell::WorkingForm::Design design;
        const char* caption;
        const char* reportGroup;
        // Operation texts of the reading and saving failures.
        const char* readOperation;
        const char* saveOperation;
        bool readAgainAfterSave = true;
        // Its width from its columns: the load's is the frame's width (the design widths of
        // its columns) and two record selectors, each reading's exactly its visible columns.
        // Otherwise the window keeps its width.
        bool widthFromColumnsAtRead = false;
    };

    DatedEditor(const Settings& settings, QWidget* parent);
    ~DatedEditor() override;

    shell::Verbs offeredVerbs() const override;
    void Stampa() override;
    void AddNew() override;
    void Edit() override;
    void Delete() override {}
    void Fine() override;
    void Update() override;
    void Valuta() override;

    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& workArea() const { return m_area; }
    // The currency amounts are entered in (taken at the load and by Valuta).
    bool entryLire() const { return m_lire; }
    // The table's rows again into a new work area; false when they could not be read.
    bool Leggi();

protected:
    // Called from the subclass's constructor, after the columns are set.
    // stateTips: the state column shows the rate rows' tips.
    void setUp(std::vector<grid::Column> columns, int stateColumn, const std::vector<int>& designWidthsTwips,
               bool keepStatusWhileEdited, bool stateTips = false);

    virtual std::shared_ptr<wa::WorkArea> loadArea(db::Connection& conto) = 0;
    virtual void saveArea(db::Connection& conto, wa::WorkArea& area) = 0;
    // Appends a row (the first one, or the one after the last completed).
    virtual void appendRow() = 0;
    // Shows the failure of a read or a save in the window's own words.
    virtual void readFailed(const vb::Error& e);
    virtual void saveFailed(const vb::Error& e);
    // After every (re)binding of the grid.
    virtual void bound() {}

    bool firstActivation() override;
    void unloading() override;
    void showEvent(QShowEvent* event) override;

    GridFrame* frame() const { return m_frame; }
    // Widens the window to show every visible column.
    void fitWidth();
    int scrollBarRoom() const;
    void widthToColumns();
    // A row appended by the window: it marks the window modified where its rules say.
    void rowAppended();
    bool m_appendMarksModified = false;

    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_area;
    bool m_lire = true;
    bool m_loaded = false;

private:
    Settings m_settings;
    GridFrame* m_frame = nullptr;
    bool m_centred = false;
};

}  // namespace dated
