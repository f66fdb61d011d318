#include "app/LockKeys.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status) clash with Qt's names: it comes after every Qt header.
#include <X11/XKBlib.h>

namespace zborn {

namespace {

bool indicator(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    int on = 0;
    if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != 0;
}

}  // namespace

std::optional<LockKeys> windowSystemLockKeys() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return std::nullopt;
    }
    return LockKeys{indicator(display, "Caps Lock"), indicator(display, "Num Lock")};
}

}  // namespace zborn
