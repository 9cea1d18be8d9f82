#pragma once

#include <QString>

#include <stdexcept>

namespace vb {

// The one exception type of the program: a run-time error with its number and
// description, caught by each window's handler and shown in the standard box.
class Error : public std::runtime_error {
public:
    Error(long number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

    long number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};

// Stable numbers for failures that do not come from the language's own run-time errors.
namespace ErrorCode {
inline constexpr long TypeMismatch = 13;
inline constexpr long Overflow = 6;
inline constexpr long DivisionByZero = 11;
inline constexpr long InvalidUseOfNull = 94;
inline constexpr long InvalidArgument = 5;
inline constexpr long FileNotFound = 53;
inline constexpr long PathNotFound = 76;
inline constexpr long DatabaseOpen = 0x80004005;   // file missing, not a database, or damaged
inline constexpr long DatabaseQuery = 0x80040E14;  // statement refused by the database
inline constexpr long DatabaseNoRow = 3021;        // no current record
inline constexpr long DatabaseConstraint = 0x80040E2F;
inline constexpr long DatabaseChanged = 0x80040E38;  // rows changed by another copy since they were read
}  // namespace ErrorCode

}  // namespace vb
