#include "support/utilita.h"

#include "platform/vb.h"

namespace support {

double Utilita::TestoInDouble(const QString& text) const {
    return vb::ParseNumber(text).value_or(0.0);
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
