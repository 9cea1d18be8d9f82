#pragma once

// Hears the warning sound of the boxes while it lives: each beep is recorded with the
// number of boxes the scripted prompt had shown by then (0 before the first box), and
// the real beep is put back at the end.

#include "platform/prompt_double.h"
#include "shell/beep_prompt.h"

#include <functional>
#include <utility>
#include <vector>

namespace fixture {

class WarningSounds {
public:
    explicit WarningSounds(const prompt::ScriptedPrompt& p) : m_saved(shell::warningSound()) {
        shell::warningSound() = [this, &p] { m_at.push_back(p.messages().size()); };
    }
    ~WarningSounds() { shell::warningSound() = m_saved; }
    WarningSounds(const WarningSounds&) = delete;
    WarningSounds& operator=(const WarningSounds&) = delete;

    // The beeps heard since the last call, each with the boxes shown before it.
    std::vector<std::size_t> take() { return std::exchange(m_at, {}); }

private:
    std::function<void()> m_saved;
    std::vector<std::size_t> m_at;
};

}  // namespace fixture
