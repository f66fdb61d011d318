#pragma once
// Driving modal dialogs from the widget tests without timers: a dialog shown through exec() is
// caught when it is shown, and the test's steps run on it inside its own event loop once it is
// the active window. Every wait is bounded and ends in a clear failure, never in a hang.

#include <QWidget>
#include <functional>
#include <vector>

namespace zborn::test {

// How long a window may take to become active: generous, so that a loaded machine is slower
// but never gives another result.
constexpr int kWindowWait = 30000;

// Runs `open`, which must show a modal dialog (and returns when it has closed), and `steps` on
// that dialog inside its event loop once it is active. Fails the test when no dialog came, when
// it never became active, or when the steps left it open; such a dialog is rejected so that
// `open` returns. Calls nest: steps may open the next dialog the same way.
void whenModal(const std::function<void(QWidget*)>& steps, const std::function<void()>& open);

// The same for an action that shows several dialogs one after another: `steps[i]` runs on the
// i-th of them.
void whenModals(const std::vector<std::function<void(QWidget*)>>& steps,
                const std::function<void()>& open);

// Activates a shown window (again, after a dialog it opened has closed: there is no window
// manager offscreen); false when it is hidden or not active in time.
bool reactivate(QWidget* window);

// Installs the watcher of modal dialogs; a dialog no step expects is reported and rejected.
void installModalDriver();

// After a test: no expected dialog and no step pending, no modal dialog, visible window or
// running timer left behind. What was left is reported and closed.
void expectNothingLeftOpen();

}  // namespace zborn::test
