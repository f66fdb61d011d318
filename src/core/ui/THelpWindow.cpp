/*
 * Shows a help page in a QTextBrowser with back, forward and close buttons. Back and forward start
 * disabled. After that, the browser's backwardAvailable and forwardAvailable signals switch them
 * on and off, so they follow its history. Close accepts the dialog.
 */
#include "core/ui/THelpWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zborn {

THelpWindow::THelpWindow(const QUrl& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THelpWindow"));
    setWindowTitle(QStringLiteral("Nápověda"));
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("help"));
    // Links between help pages are followed inside the browser itself.
    browser_->setOpenLinks(true);
    // Pages outside the help (web addresses) are not followed.
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_, 1);

    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    auto* forward = new QPushButton(QStringLiteral("Vpřed"), this);
    auto* close = new QPushButton(QStringLiteral("Zavřít"), this);
    for (QPushButton* b : {back, forward, close}) {
        // With autoDefault off, no button becomes the default when focused, so Enter does not
        // press back, forward or close.
        b->setAutoDefault(false);
    }
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The source is set after the connections, so history signals from loading the first page
    // already reach the buttons.
    browser_->setSource(page);
    browser_->setFocus();
    resize(720, 560);
}

}  // namespace zborn
