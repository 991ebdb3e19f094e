#pragma once
// Programmer errors that must stop the game in every build type (NDEBUG included): a scene built
// with a part missing, a manager used before its parts were set. The message names what is wrong.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes "zibbo: <what>" to standard error and aborts.
[[noreturn]] void FailCheck(std::string_view what);

// Aborts naming `what` when `part` is null.
inline void CheckWired(const void* part, std::string_view what) {
    if (!part) FailCheck(what);
}

// The references a scene builder gave a component, checked once, when the component wakes (a
// scene's objects wake together once its builder is done): the first one missing stops the
// program with "<component> woke without <what>". A reference is missing when it is null or
// empty (a pointer, a callback, a sprite), or for a list when it is empty or holds a missing one.
//   engine::Wiring("PlayPanel").Needs(m_scoreUI, "its score display (m_scoreUI)");
class Wiring {
public:
    explicit Wiring(std::string_view component) : m_component(component) {}

    template <class T> const Wiring& Needs(const T& reference, std::string_view what) const {
        if (!IsSet(reference)) FailCheck(std::string(m_component) + " woke without " + std::string(what));
        return *this;
    }

private:
    template <class T> static bool IsSet(const T& reference) { return static_cast<bool>(reference); }
    template <class T> static bool AllSet(const T& list) {
        if (list.empty()) return false;
        for (const auto& item : list)
            if (!IsSet(item)) return false;
        return true;
    }
    template <class T> static bool IsSet(const std::vector<T>& list) { return AllSet(list); }
    template <class T, std::size_t N> static bool IsSet(const std::array<T, N>& list) { return AllSet(list); }

    std::string_view m_component;
};

} // namespace engine
