#pragma once

// "VOR - Stampa Allegati alla Relazione ": the annexes of a TEG analysis, the annex
// rows of group BATABTEG in 22 options over two columns. OK prints the chosen annex
// from the analysis that opened the window and leaves the window open for the next.

#include "shell/annex_chooser.h"
#include "teg_ui/annex_launchers.h"
#include "teg_ui/side_windows.h"

class frmVORAnalisiTEGStampa : public shell::AnnexChooser {
    Q_OBJECT

public:
    frmVORAnalisiTEGStampa(const tegui::TegSideRequest& request, QWidget* parent = nullptr);

    // Shows the window modally over the analysis window (the service of "&Stampa Allegati").
    static void open(QWidget* parent, const tegui::TegSideRequest& request);

    const tegui::TegSideRequest& request() const { return m_request; }

private:
    static shell::AnnexChooserSetup setup(frmVORAnalisiTEGStampa* self);
    tegui::TegSideRequest m_request;
};
