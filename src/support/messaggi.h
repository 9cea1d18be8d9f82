#pragma once

// The message object: the program's catalogue of standard messages, shown through
// the prompt. Messaggio returns the button pressed (prompt::Answer: 1 OK, 2 Cancel,
// 6 Yes, 7 No).
//
// Area "MG":
//   15    delete confirmation (OK / Cancel): text 1 the code, text 2 the table
//   1009  account database not opened: text 1 the database name
//   1012  toolbar command not available to the active window: text 1 the caller, text 2 the folder
//   2025  run-time error in a procedure: text 1 the procedure and a line break,
//         text 2 the error number in hexadecimal, a line break and the description
//   2035  print to a file? (Yes / No)
//   2041  database error: text 1 a line break and the description
//   2081  print on the printer named by text 1? (Yes / No)
//   2100  save the changes? (Yes / No / Cancel)

#include <QString>

#include <utility>

namespace prompt {
class Prompt;
}

namespace support {

class Messaggi {
public:
    // The boxes' title: the program's, or the mortgage side's ("ZEL").
    explicit Messaggi(QString titolo = QStringLiteral("VOR")) : m_titolo(std::move(titolo)) {}

    int Messaggio(const QString& area, long code, const QString& text1 = {}, const QString& text2 = {},
                  const QString& text3 = {}) const;
    // The same through the given prompt, for code that is handed its own.
    int Messaggio(prompt::Prompt& prompt, const QString& area, long code, const QString& text1 = {},
                  const QString& text2 = {}, const QString& text3 = {}) const;

private:
    QString m_titolo;
};

}  // namespace support
