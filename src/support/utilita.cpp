#include "support/utilita.h"

#include "platform/error.h"
#include "platform/vb.h"

namespace support {

double Utilita::TestoInDouble(const QString& text) const {
    // A silent 0 would be stored as if typed: the caller must hear of it.
    if (const auto number = vb::ParseNumber(text))
        return *number;
    throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("\"%1\" non è un numero").arg(text.trimmed()));
}

std::int16_t Utilita::TestoInInteger(const QString& text) const {
    return vb::CInt(TestoInDouble(text));
}

double Utilita::TestoInSingle(const QString& text) const {
    return vb::Single(TestoInDouble(text));
}

bool Utilita::TestoValido(const QString& text) const {
    return !text.trimmed().isEmpty();
}

int Utilita::DataNonValida(const QString& text) const {
    return vb::ParseDate(text) ? 0 : 1;
}

}  // namespace support
