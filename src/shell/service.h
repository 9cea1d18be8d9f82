#pragma once

// A service the shell calls but cannot link: the subsystem that offers it provides
// the function from app::wireSubsystems(), and the shell calls the service by name.
// A service nobody provides does nothing: its call returns the result type's zero
// value (false, 0, nullptr, an empty result), as if there were nothing to do.
//
//   // declared once where the shell uses it (shell/services.h):
//   inline Service<void()> Tabelle_Standard;
//   // app::wireSubsystems():
//   shell::services::Tabelle_Standard.provide(modVORTabelle::Tabelle_Standard);
//   // a test puts its own for its life, and the one before comes back however it ends:
//   const auto restore = shell::services::Tabelle_Standard.replace([] { ... });

#include <functional>
#include <type_traits>
#include <utility>

namespace shell {

template <typename Signature>
class Service;

template <typename R, typename... Args>
class Service<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    // Gives the previous function back to the service when it goes.
    class [[nodiscard]] Restore {
    public:
        Restore(Service& service, Function previous) : m_service(service), m_previous(std::move(previous)) {}
        ~Restore() { m_service.m_function = std::move(m_previous); }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;

    private:
        Service& m_service;
        Function m_previous;
    };

    // Provides (or, with an empty function, withdraws) the service.
    void provide(Function f) { m_function = std::move(f); }
    bool provided() const { return static_cast<bool>(m_function); }

    R operator()(Args... args) const {
        if (!m_function) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_function(std::forward<Args>(args)...);
    }

    // Provides f until the returned guard goes.
    Restore replace(Function f) { return Restore(*this, std::exchange(m_function, std::move(f))); }

private:
    Function m_function;
};

}  // namespace shell
