#pragma once
// Driving screens as a user would: acting on the next modal dialog that a screen opens, and a
// unit fixture for the widget tests (SQLite only; the core tests cover both engines).

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/Fixture.h"

namespace zborn::test {

// Closes a dialog that a test left open, so that a failed step fails the test instead of leaving
// the program waiting in the dialog for ever.
inline void closeStuck(QWidget* w, const char* why) {
    if (!w || !w->isVisible()) {
        return;
    }
    ADD_FAILURE() << why << ": " << w->windowTitle().toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
    } else {
        w->close();
    }
}

// Runs `act` on the next modal dialog shown after this call (other than `current`).
inline void whenModal(std::function<void(QWidget*)> act, QWidget* currentModal = nullptr) {
    const QPointer<QWidget> current(currentModal);
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, current, waited]() {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != current && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            const QPointer<QWidget> shown(w);
            act(w);
            // Normally the step closes its dialog at once; one still open much later is stuck.
            QTimer::singleShot(
                30000, [shown]() { closeStuck(shown, "a dialog stayed open after its step"); });
        } else if (++*waited > 3000) {
            timer->stop();
            timer->deleteLater();
            closeStuck(QApplication::activeModalWidget(), "the expected dialog never came");
        }
    });
    timer->start();
}

// Activates a window again after a dialog it opened has closed (no window manager offscreen).
inline bool reactivate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

class UiFixture : public UnitFixture {};

}  // namespace zborn::test
