#pragma once

// "VOR - Stampe del Ricalcolo": the chooser of the recalculation's printouts, the annex
// rows of group BATABRICAL, four at most. OK hands back the chosen report code, its
// title and its annex number, and closes; the recalculation window prints it.

#include "shell/annex_chooser.h"

#include <QString>

#include <array>

class QPushButton;

class frmVORRicalcoloStampa : public shell::AnnexChooser {
    Q_OBJECT

public:
    explicit frmVORRicalcoloStampa(QWidget* parent = nullptr);

    bool ok = false;
    int iReport = 0;
    QString Titolo;
    QString Allegato;
    QString Report;

    std::array<QPushButton*, 4> Option1{};
};
