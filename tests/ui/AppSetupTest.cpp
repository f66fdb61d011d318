// The application object as the program sets it up: captions carry no appended program name and
// Qt's standard dialogs speak Czech.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "app/AppSetup.h"

namespace zborn::test {
namespace {

TEST(AppSetup, NoDisplayNameAndCzechStandardButtons) {
    const QString name = QCoreApplication::applicationName();
    QTranslator* czech = setUpApplication(*qApp);
    ASSERT_NE(czech, nullptr) << "Qt's Czech translations are not installed";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } buttons[] = {{QDialogButtonBox::Cancel, "Zrušit"},
                   {QDialogButtonBox::Yes, "Ano"},
                   {QDialogButtonBox::No, "Ne"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(box.button(b.button)->text().remove(u'&'), QString::fromUtf8(b.text)) << b.text;
    }
    // A display name set by the program would be appended to every caption by the window
    // system; unset, it follows whatever the application is called.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Zborn"));
    QCoreApplication::setApplicationName(QStringLiteral("Jiný název"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Jiný název"));

    QCoreApplication::setApplicationName(name);
    QCoreApplication::removeTranslator(czech);
    delete czech;
}

}  // namespace
}  // namespace zborn::test
