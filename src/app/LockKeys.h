#pragma once
// The Caps Lock and Num Lock state as the window system keeps it, so that the status bar follows
// the keyboard whatever the kernel's keyboard lights say.

#include <optional>

namespace zborn {

struct LockKeys {
    bool caps = false;
    bool num = false;
};

// The state from the X server the program runs on; nothing under another window system.
std::optional<LockKeys> windowSystemLockKeys();

}  // namespace zborn
