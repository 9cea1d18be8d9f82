#pragma once

// The deletion of one account database's movements by a range of days of their
// booking or value date, opened by the purge survey for the database picked there.
// It shows the first and last date of both kinds with the number of movements, counts
// the movements of the range set with the two pickers, and deletes them after a
// question (movement_purge.h: refused files, backup, one transaction).

#include "database/movement_purge.h"
#include "platform/db.h"

#include <QDialog>

#include <optional>

class QLabel;
class QRadioButton;
class QToolButton;
namespace datepicker {
class DTPicker;
}

class frmVORMoviDelete : public QDialog {
    Q_OBJECT

public:
    // dbName: the file name, with extension, of an account database of the data folder.
    explicit frmVORMoviDelete(const QString& dbName, QWidget* parent = nullptr);
    ~frmVORMoviDelete() override;

    // The controls, for the tests.
    QRadioButton* optData(int index) const { return index == 0 ? m_booking : m_value; }
    QLabel* lblDataCI() const { return m_first[0]; }
    QLabel* lblDataCF() const { return m_last[0]; }
    QLabel* lblCN() const { return m_count[0]; }
    QLabel* lblDataVI() const { return m_first[1]; }
    QLabel* lblDataVF() const { return m_last[1]; }
    QLabel* lblVN() const { return m_count[1]; }
    QLabel* lblMovimenti() const { return m_inRange; }
    datepicker::DTPicker* DTPicker1() const { return m_from; }
    datepicker::DTPicker* DTPicker2() const { return m_to; }
    QToolButton* cmdOK() const { return m_ok; }

private:
    void Form_Load();
    void Date_Leggi();  // the first and last dates and the counts, from the file
    void optData_Click(int index);
    void pickerChanged();
    // The movements in the range, shown; none when the count failed (its box shown).
    std::optional<long long> Movimenti_Conta();
    void cmdOK_Click();
    void nothingToDelete();
    database::DateKind kind() const;

    QString m_dbName;
    QString m_path;
    db::ConnectionPtr m_conn;  // the window's own, read-only, from load to unload
    database::DateSpan m_span[2];
    QRadioButton* m_booking = nullptr;
    QRadioButton* m_value = nullptr;
    QLabel* m_first[2]{};
    QLabel* m_last[2]{};
    QLabel* m_count[2]{};
    QLabel* m_inRange = nullptr;
    datepicker::DTPicker* m_from = nullptr;
    datepicker::DTPicker* m_to = nullptr;
    QToolButton* m_ok = nullptr;
};
