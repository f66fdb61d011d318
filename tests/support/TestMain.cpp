// The tests run inside a Qt application object, like the programs they test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef ZBORN_WIDGET_TESTS
#include <QApplication>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZBORN_WIDGET_TESTS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
