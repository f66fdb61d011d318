#pragma once
// The program's help window: the help pages shown by the program itself, with their links,
// back and forward, so that F1 works without a web browser.

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace zborn {

class THelpWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpWindow)

public:
    THelpWindow(const QUrl& page, QWidget* parent = nullptr);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

}  // namespace zborn
