#pragma once

// The CMS band editor: the account's CMS bands by date (cms_store), typed from the
// keyboard through the band-row checker on the CMS layout. The whole table is rewritten
// at each save; rows keep their states while edited, and rows marked deleted stay on
// screen after a save. Leaving the grid with changes pending asks to save them.

#include "reference/band_rows.h"
#include "reference/dated_editor.h"

#include <optional>

class frmVORCms : public dated::DatedEditor {
    Q_OBJECT

public:
    explicit frmVORCms(QWidget* parent = nullptr);

    shell::Verbs offeredVerbs() const override;
    void AddNew() override {}
    void Edit() override {}
    void Prossimo() override {}
    void Precedente() override {}

protected:
    std::shared_ptr<wa::WorkArea> loadArea(db::Connection& conto) override;
    void saveArea(db::Connection& conto, wa::WorkArea& area) override;
    void appendRow() override;
    void bound() override;
    void readFailed(const vb::Error& e) override;
    void saveFailed(const vb::Error& e) override;
    bool firstActivation() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bandrows::BandRowChecker checker() const;
    void enterPressed(int& key);
    // A change of the bands: the window is modified and the save button offered again.
    void changed();

    // The frame whose width a resize puts back: dragging its border changes only its height.
    QWidget* m_sizedFrame = nullptr;
    bool m_widthBack = false;
    std::optional<vb::Date> m_dUltimaVariazione;
    int m_editedColumn = -1;
};
