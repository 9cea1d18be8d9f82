#pragma once

// The utilities object: the Lire/Euro conversion, the readers of numbers and dates
// typed by the user, and the focus highlight of input controls.
//
// Conversions are exact, never rounded: the engines keep the Euro twin of a Lire
// amount to 4 decimals and derive the Lire figures from it, so rounding to cents
// here would make Lire-era balances drift. Callers round where their rule says.
//
// Typed numbers use the Italian separators ("1.234,5"; a "." only groups thousands);
// a text that is not a number raises vb::Error(TypeMismatch) naming it. Grid and window set-up (GrigliaImposta, GrigliaFormatta, FormImposta)
// belong to the grid component.

#include <QString>

#include <cstdint>

class QWidget;

namespace support {

class Utilita {
public:
    static constexpr double LireEuro = 1936.27;  // Lire for one Euro

    double LireInEuro(double lire) const { return lire / LireEuro; }
    double EuroInLire(double euro) const { return euro * LireEuro; }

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
