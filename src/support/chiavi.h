#pragma once

// The key reader: the text of a key of the key store VOR_TabKeys. It reads the open
// account database's key store when one is open, otherwise the internal database's.

#include <QString>

namespace support {

class Chiavi {
public:
    // The key's text; empty when there is no row for the code or its text is Null.
    // A key store that cannot be read raises vb::Error.
    QString LeggiChiave(const QString& code) const;
};

}  // namespace support
