#pragma once
// The menu action that opens a screen modally: a store error the screen throws reaches the user
// instead of ending the program.

#include <functional>

#include "core/config/TData.h"

namespace zborn {

// `args` follow the session in the screen's constructor (the parent among them); they are copied
// into the action, so pass std::cref for a reference.
template <class Screen, class... Args>
std::function<void()> modalScreen(TData& d, Args... args) {
    return [&d, args...]() {
        try {
            Screen screen(d, args...);
            screen.exec();
        } catch (const StoreError& e) {
            d.user().message(e.userMessage());
        }
    };
}

}  // namespace zborn
