#pragma once

// The environment object: folders, the two shared connections, the masks and
// decimals of the program, the currency shown. Every Ambiente refers to one
// process-wide state, so a second instance sees the connections the first opened.
//
// Decisions kept here for the whole program:
//  - masks: dates "dd/mm/yyyy" (also the form dates are stored as text in), Euro
//    "#,##0.00", Lire "#,##0", rates "##0.###0"; Euro 2 decimals, Lire 0;
//  - folders: the program folder is the executable's until set; the data folder is
//    program folder + "/DATABASE" until set; reports are in program folder + "/reports/";
//    paths are joined with "/" and keep the case they were given in;
//  - files carry no password: DB_ApriFile takes no password or user.

#include "platform/db.h"

#include <QString>

namespace support {

class Ambiente {
public:
    Ambiente() = default;

    // ---- folders ----
    QString PathProgramma() const;  // no final separator
    void setPathProgramma(const QString& folder);
    QString PathDati() const;       // the account databases' folder
    void setPathDati(const QString& folder);
    QString PathReports() const;    // ends with "/"

    // ---- databases ----
    QString DB_NomeInterno() const { return QStringLiteral("VOR_DB.MDB"); }
    // Opens the internal database of PathProgramma into ConnInterno: 0 when open,
    // otherwise the error number (missing file, not a database, damaged).
    int DB_ApriInterno();
    // Binds ConnConto to that file of PathDati: 0 when bound, otherwise the error
    // number (and, when asked, why in the user's words); a failed open leaves no
    // account database open.
    long DB_ApriConto(const QString& fileName, QString* cause = nullptr);
    // The same for a file of another folder (PathDati unchanged).
    long DB_ApriConto(const QString& folder, const QString& fileName, QString* cause);
    // Closes ConnConto; an account database that is not open is fine. Always true.
    bool DB_ChiudiConto();
    bool DB_ContoAperto() const;
    // Opens folder/file into the caller's connection (replacing what it held):
    // error 0 when open, otherwise the error number and conn empty. Raises nothing.
    void DB_ApriFile(const QString& folder, const QString& fileName, db::ConnectionPtr& conn,
                     long& error, QString* cause = nullptr) const;
    // Null while not open: test DB_ContoAperto (or the pointer) before use.
    db::ConnectionPtr ConnInterno() const;
    // ConnInterno where it must be open: raises vb::Error (DatabaseOpen) when it is not.
    db::ConnectionPtr internalConnection() const;
    db::ConnectionPtr ConnConto() const;
    // Closes the internal database, at the program's end.
    void closeInternal();

    // ---- formats ----
    QString FormatoData() const { return QStringLiteral("dd/mm/yyyy"); }
    QString FormatoEuro() const { return QStringLiteral("#,##0.00"); }
    QString FormatoLire() const { return QStringLiteral("#,##0"); }
    QString FormatoTassi() const { return QStringLiteral("##0.###0"); }
    int DecimaliEuro() const { return 2; }
    int DecimaliLire() const { return 0; }

    // True while amounts are shown and entered in Lire.
    bool ValutaLire() const;
    void setValutaLire(bool lire);

    // ---- the rest ----
    // The two colours of the focus highlight, as 0xRRGGBB: background and text.
    long FocusColore1() const { return 0xFFFFC0; }
    long FocusColore2() const { return 0x000000; }
    QString NomeComputer() const;
    // Extra argument of the archive creation: none is needed.
    QString ParametroArchivio() const { return QString(); }

    // Back to the state of a fresh process: connections closed, folders and
    // currency as at start. For tests and the program's end.
    static void resetState();
};

}  // namespace support
