#pragma once

// The utilities object: the Lire/Euro conversion (platform/currency.h), the readers
// of numbers and dates typed by the user, and the focus highlight of input controls
// (utilita_focus.cpp, in the UI part of the library).
//
// Typed numbers use the Italian separators ("1.234,5"; a "." only groups thousands);
// a text that is not a number raises vb::Error(TypeMismatch) naming it. Grid and window set-up (GrigliaImposta, GrigliaFormatta, FormImposta)
// belong to the grid component.

#include "platform/currency.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace support {

class Utilita {
public:
    static constexpr double LireEuro = currency::LireEuro;

    double LireInEuro(double lire) const { return currency::LireInEuro(lire); }
    double EuroInLire(double euro) const { return currency::EuroInLire(euro); }

    // Raises vb::Error(TypeMismatch) when the text is not a number (a blank text included).
    double TestoInDouble(const QString& text) const;
    // Rounded halves to even; a number beyond 16 bits raises vb::Error(Overflow).
    std::int16_t TestoInInteger(const QString& text) const;
    // The number as a SINGLE column keeps it.
    double TestoInSingle(const QString& text) const;

    // False when the text holds nothing but blanks.
    bool TestoValido(const QString& text) const;
    // 0 when the text is a date (dd/mm/yyyy and the short forms), nonzero otherwise.
    int DataNonValida(const QString& text) const;

    // Highlights the window's control that has the focus (background colour1, text
    // colour2, as 0xRRGGBB); FocusRipristina takes the highlight away again.
    void FocusEvidenzia(QWidget* window, long colour1, long colour2);
    void FocusRipristina(QWidget* window);
};

}  // namespace support
