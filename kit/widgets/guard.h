#pragma once
// The one way event handlers run: nothing throws through the Qt event loop.
//
// An AppError raised inside is shown in a message box with its text; Abort ends the action
// silently; any other exception is shown with its description, so a fault never takes the booth
// down in the middle of a sale.
#include <functional>
#include <type_traits>
#include <utility>

namespace tavro::widgets {

// Runs `action` under the guard. True when it ran to its end, false when it raised.
bool guarded(const std::function<void()>& action);

// A slot for connect(): `handler` run under the guard. It gets the signal's arguments when it
// takes them, else none (most handlers ignore a button's "checked" flag).
template <typename F>
auto guard(F handler) {
    return [handler = std::move(handler)](auto&&... args) {
        if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
            guarded([&] { handler(std::forward<decltype(args)>(args)...); });
        else
            guarded([&] { handler(); });
    };
}

}  // namespace tavro::widgets
