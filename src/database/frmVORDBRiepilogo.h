#pragma once

// The count of the registrations of the open account database: its movements, its
// own rate tables with their dated rows, a fixed 14 for the database itself, and the
// total. A modal window without buttons, counted once at its opening.

#include "platform/db.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace database {

struct Registrazioni {
    long long movimenti = 0;
    long long interessi = 0;  // rate tables plus their rows
    long long database = 14;
    long long altre = 0;
    long long totale = 14;
};

// Counts on the account connection; raises vb::Error when it is not open or a table
// cannot be read, leaving in `into` what was counted until then.
void contaRegistrazioni(db::Connection* conto, Registrazioni& into);

}  // namespace database

class frmVORDBRiepilogo : public QDialog {
    Q_OBJECT

public:
    explicit frmVORDBRiepilogo(QWidget* parent = nullptr);

    // Text1 to Text5, for the tests.
    QLineEdit* Text(int index) const { return m_text.at(static_cast<std::size_t>(index - 1)); }

private:
    void Registrazioni_Conta();

    std::array<QLineEdit*, 5> m_text{};
};
