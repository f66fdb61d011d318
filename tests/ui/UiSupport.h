#pragma once
// Driving screens as a user would: the modal dialogs a screen opens are driven through
// whenModal, and a unit fixture for the widget tests (SQLite only; the core tests cover both
// engines) that checks nothing was left open after each test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "support/Fixture.h"
#include "support/ModalDriver.h"

namespace zborn::test {

// Shows a screen the test drives itself and waits until it is the active window.
inline bool showActive(QWidget& w) {
    w.show();
    return reactivate(&w);
}

class UiFixture : public UnitFixture {};

}  // namespace zborn::test
