// The layers: a file outside a ui/ folder and outside app/ never includes a widget header, so the
// core builds and runs without a screen. Widget tests drive dialogs without timers.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// Headers of Qt Widgets and Print Support (which pulls Widgets in).
const QRegularExpression& widgetInclude() {
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*#\s*include\s*<(QtWidgets/|QtPrintSupport/|QtCharts/|Q(Widget|Dialog|MainWindow|)"
            R"(TableView|LineEdit|PushButton|MessageBox|Label|Application|Abstract(Button|ItemView)|)"
            R"(CheckBox|ComboBox|Printer|PrintDialog|PrintPreviewDialog|PrinterInfo|Action|Menu|)"
            R"(MenuBar|ToolBar|StatusBar|Layout|FormLayout|[HV]BoxLayout|GridLayout|SpinBox|)"
            R"(DateEdit|ProgressDialog|RadioButton|GroupBox|HeaderView|TabWidget|Shortcut|)"
            R"(SystemTrayIcon|Chart|ChartView)>))"),
        QRegularExpression::MultilineOption);
    return re;
}

TEST(Layers, CoreFilesIncludeNoWidgetHeader) {
    const QString root = QStringLiteral(ZBORN_SOURCE_DIR "/src");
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
        if (widgetInclude().match(QString::fromUtf8(f.readAll())).hasMatch()) {
            offenders << rel;
        }
    }
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QStringLiteral(", ")));
}

// zborn-admin and zborn-bench run without a screen and link the core alone: their sources include
// neither a widget header nor a header of the screens (a ui/ folder).
TEST(Layers, AdminAndBenchIncludeNoScreens) {
    const QRegularExpression screenInclude(QStringLiteral(R"(^\s*#\s*include\s*"([^"]*/)?ui/)"),
                                           QRegularExpression::MultilineOption);
    QStringList offenders;
    int checked = 0;
    for (const char* folder : {"tools", "bench"}) {
        const QString root = QStringLiteral(ZBORN_SOURCE_DIR "/") + QLatin1String(folder);
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
            ++checked;
            const QString text = QString::fromUtf8(f.readAll());
            if (widgetInclude().match(text).hasMatch() || screenInclude.match(text).hasMatch()) {
                offenders << path.mid(QStringLiteral(ZBORN_SOURCE_DIR).size() + 1);
            }
        }
    }
    EXPECT_GT(checked, 10);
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
