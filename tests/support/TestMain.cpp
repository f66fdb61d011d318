// The tests run inside a Qt application object, like the programs they test. Widget tests drive
// modal dialogs through the modal driver and check after each test that nothing was left open.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/PrintBuilders.h"
#ifdef ZBORN_WIDGET_TESTS
#include <QApplication>

#include "support/Fixture.h"
#include "support/ModalDriver.h"
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests print through the same registrations as the programs.
    zborn::registerProgramPrints();
#ifdef ZBORN_WIDGET_TESTS
    QApplication app(argc, argv);
    zborn::test::installModalDriver();
    zborn::test::afterEachTest() = zborn::test::expectNothingLeftOpen;
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
