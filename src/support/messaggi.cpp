/*
 * Turns an area and a numeric code into a message box, and returns the prompt's answer. The short
 * overload supplies the current prompt and the other does the work: it searches the catalogue for
 * area "MG", fills in the caller's texts and shows the result under the object's title.
 */
#include "support/messaggi.h"

#include "platform/prompt.h"

namespace support {

namespace {

struct Entry {
    long code;
    prompt::Icon icon;
    prompt::Buttons buttons;
    int defaultButton;
    // UTF-8, decoded when shown. Each text carries all three markers, even those its callers leave
    // empty, because the three-argument arg() expects a place for each one.
    const char* text;  // %1 %2 %3: the caller's three texts
};

// Texts of area "MG".
constexpr Entry Catalogue[] = {
    {15, prompt::Icon::Question, prompt::Buttons::OKCancel, 1,
     "Si conferma l'eliminazione di %1 da %2 ?%3"},
    {1009, prompt::Icon::Critical, prompt::Buttons::OK, 0,
     "Impossibile aprire il DataBase %1%2%3"},
    {1012, prompt::Icon::Critical, prompt::Buttons::OK, 0,
     "Errore nella barra dei pulsanti (%1):\r\ncomando non disponibile per la finestra attiva.\r\n%2%3"},
    {2025, prompt::Icon::Critical, prompt::Buttons::OK, 0,
     "Si è verificato un errore in %1Errore: %2%3"},
    {2035, prompt::Icon::Question, prompt::Buttons::YesNo, 0,
     "Si conferma la stampa su file ?%1%2%3"},
    {2041, prompt::Icon::Critical, prompt::Buttons::OK, 0,
     "Errore nel DataBase:%1%2%3"},
    {2081, prompt::Icon::Question, prompt::Buttons::YesNo, 0,
     "Si conferma la stampa sulla stampante %1 ?%2%3"},
    // Cancel keeps the window open: the user may still look at the changes.
    {2100, prompt::Icon::Question, prompt::Buttons::YesNoCancel, 0,
     "I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?%1%2%3"},
};

}  // namespace

int Messaggi::Messaggio(const QString& area, long code, const QString& text1, const QString& text2,
                        const QString& text3) const {
    return Messaggio(prompt::current(), area, code, text1, text2, text3);
}

// The area is compared without regard to case. Code 1009 with text 1 "CONTO" and the others empty
// gives "Impossibile aprire il DataBase CONTO". The texts are put in by a single arg() call, so a
// "%2" inside a caller's text is shown as it is and not replaced in turn.
int Messaggi::Messaggio(prompt::Prompt& prompt, const QString& area, long code, const QString& text1,
                        const QString& text2, const QString& text3) const {
    if (area.compare(QLatin1String("MG"), Qt::CaseInsensitive) == 0) {
        for (const Entry& e : Catalogue)
            if (e.code == code)
                return prompt.message(e.icon, e.buttons, m_titolo,
                                      QString::fromUtf8(e.text).arg(text1, text2, text3), e.defaultButton);
    }
    // A code the catalogue does not hold still reaches the user with its texts.
    return prompt.message(prompt::Icon::Information, prompt::Buttons::OK, m_titolo,
                          QStringLiteral("Messaggio %1 %2\r\n%3%4%5")
                              .arg(area, QString::number(code), text1, text2, text3));
}

}  // namespace support
