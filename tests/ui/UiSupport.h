#pragma once
// Driving screens as a user would: acting on the next modal dialog that a screen opens, and a
// unit fixture for the widget tests (SQLite only; the core tests cover both engines).

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "support/Fixture.h"

namespace zborn::test {

// Runs `act` on the next modal dialog shown after this call (other than `current`).
inline void whenModal(std::function<void(QWidget*)> act, QWidget* currentModal = nullptr) {
    const QPointer<QWidget> current(currentModal);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, current]() {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != current && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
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
