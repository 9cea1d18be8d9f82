#pragma once

// The verbs the bank side's main window calls on its active working window. A window
// offers a verb by overriding its hook and listing it in offeredVerbs(); the main window
// reports a verb the active window does not offer with message 1012.

#include <QString>

#include <cstdint>

namespace shell {

enum class Verb : std::uint16_t {
    Stampa = 1 << 0,
    AddNew = 1 << 1,
    Edit = 1 << 2,
    Delete = 1 << 3,
    Update = 1 << 4,
    Prossimo = 1 << 5,
    Precedente = 1 << 6,
    Cerca = 1 << 7,
    Fine = 1 << 8,
    Valuta = 1 << 9,
};

using Verbs = std::uint16_t;
constexpr Verbs operator|(Verb a, Verb b) { return static_cast<Verbs>(a) | static_cast<Verbs>(b); }
constexpr Verbs operator|(Verbs a, Verb b) { return a | static_cast<Verbs>(b); }
constexpr bool has(Verbs set, Verb v) { return (set & static_cast<Verbs>(v)) != 0; }

// The verb's name as the main window calls it ("Stampa", "AddNew", ...).
QString verbName(Verb v);

class WorkingWindow {
public:
    virtual ~WorkingWindow() = default;
    virtual Verbs offeredVerbs() const = 0;

    virtual void Stampa() {}
    virtual void AddNew() {}
    virtual void Edit() {}
    virtual void Delete() {}
    virtual void Update() {}
    virtual void Prossimo() {}
    virtual void Precedente() {}
    virtual void Cerca() {}
    virtual void Fine() {}
    virtual void Valuta() {}

    // Called by the main window each time the window becomes its active MDI child
    // (where a window does what its activation asks: the save button, closing a
    // window it replaces...). Not a verb: the toolbar never calls it.
    virtual void activated() {}

    // Calls the verb once what is typed in the window is taken (commit_step.h): a refusal
    // stops it, its box shown. Fine is called as it is: its closing question takes what is
    // typed on Yes. False when the window does not offer the verb.
    bool call(Verb v);
};

}  // namespace shell
