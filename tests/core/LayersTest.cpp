// The layers: a file outside a ui/ folder and outside app/ never includes a widget header, so the
// core builds and runs without a screen. Widget tests drive dialogs without timers.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(Layers, CoreFilesIncludeNoWidgetHeader) {
    const QString root = QStringLiteral(ZBORN_SOURCE_DIR "/src");
    // Headers of Qt Widgets and Print Support (which pulls Widgets in).
    const QRegularExpression widgetInclude(
        QStringLiteral(
            R"(^\s*#\s*include\s*<(QtWidgets/|QtPrintSupport/|Q(Widget|Dialog|MainWindow|TableView|)"
            R"(LineEdit|PushButton|MessageBox|Label|Application|Abstract(Button|ItemView)|CheckBox|)"
            R"(ComboBox|Printer|PrintDialog|PrintPreviewDialog|PrinterInfo|Action|Menu|MenuBar|)"
            R"(ToolBar|StatusBar|Layout|FormLayout|[HV]BoxLayout|GridLayout|SpinBox|DateEdit|)"
            R"(ProgressDialog|RadioButton|GroupBox|HeaderView|TabWidget|Shortcut|SystemTrayIcon)>))"),
        QRegularExpression::MultilineOption);
    QStringList offenders;
    int checked = 0;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (rel.startsWith(QStringLiteral("app/")) || rel.contains(QStringLiteral("ui/"))) {
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++checked;
        if (widgetInclude.match(QString::fromUtf8(f.readAll())).hasMatch()) {
            offenders << rel;
        }
    }
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QStringLiteral(", ")));
}

// A timer racing a dialog's event loop is what made widget tests depend on the machine's load;
// they drive dialogs through the modal driver instead.
TEST(Layers, WidgetTestsUseNoTimers) {
    const QString root = QStringLiteral(ZBORN_SOURCE_DIR "/tests");
    const QRegularExpression timer(QStringLiteral(R"(\bQTimer\b)"));
    QStringList offenders;
    int checked = 0;
    for (const char* area : {"ui", "masterdata", "trade", "reports", "orders"}) {
        QDirIterator it(root + u'/' + QLatin1String(area),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
            ++checked;
            if (timer.match(QString::fromUtf8(f.readAll())).hasMatch()) {
                offenders << path.mid(root.size() + 1);
            }
        }
    }
    EXPECT_GT(checked, 5);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QStringLiteral(", ")));
}

}  // namespace
