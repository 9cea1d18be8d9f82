#pragma once

// The installation's progress text box: what the installer appends goes to the end of
// the box, which scrolls with it; between files the window repaints.

#include "updater/install.h"

class QPlainTextEdit;

namespace updater {

class TextBox : public Messaggi {
public:
    explicit TextBox(QPlainTextEdit* box) : m_box(box) {}
    QString testo() const override;
    void aggiungi(const QString& text) override;
    void attendi() override;

private:
    QPlainTextEdit* m_box;
};

}  // namespace updater
