// The modal driver itself: a dialog that never comes, steps that leave their dialog open and a
// dialog nobody expected each fail the test at once, and nothing keeps the program waiting.
#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QPushButton>

#include "UiSupport.h"

namespace zborn::test {
namespace {

int execDialog(const QString& title) {
    QDialog dialog;
    dialog.setWindowTitle(title);
    return dialog.exec();
}

TEST(ModalDriver, StepsRunOnTheActiveDialogInsideItsLoop) {
    QString seen;
    int result = -1;
    whenModal(
        [&seen](QWidget* w) {
            seen = w->windowTitle();
            EXPECT_TRUE(w->isActiveWindow());
            static_cast<QDialog*>(w)->accept();
        },
        [&result] { result = execDialog(QStringLiteral("První")); });
    EXPECT_EQ(seen, QStringLiteral("První"));
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST(ModalDriver, FailuresAreReportedAndNothingIsLeftOpen) {
    // The action shows nothing.
    EXPECT_NONFATAL_FAILURE(whenModal([](QWidget*) {}, [] {}), "never came");
    // The steps forget to close: the dialog is rejected so that exec() returns.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        whenModal([](QWidget*) {}, [&result] { result = execDialog(QStringLiteral("Druhý")); }),
        "stayed open after its steps");
    EXPECT_EQ(result, QDialog::Rejected);
    // A dialog that no step expects is rejected as well.
    EXPECT_NONFATAL_FAILURE(result = execDialog(QStringLiteral("Třetí")), "no step expected");
    EXPECT_EQ(result, QDialog::Rejected);
    // Two dialogs of one action, in order.
    QStringList order;
    whenModals({[&order](QWidget* w) {
                    order << w->windowTitle();
                    static_cast<QDialog*>(w)->reject();
                },
                [&order](QWidget* w) {
                    order << w->windowTitle();
                    static_cast<QDialog*>(w)->accept();
                }},
               [] {
                   execDialog(QStringLiteral("A"));
                   execDialog(QStringLiteral("B"));
               });
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    expectNothingLeftOpen();
}

}  // namespace
}  // namespace zborn::test
