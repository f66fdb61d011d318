#pragma once
// The main window: caption with the owner record, the menus, toolbar and tray icon that open the
// screens, the status bar with the user and station, clock and key states; it returns to its
// start-up position and saves it on close.

#include <QHash>
#include <QLabel>
#include <QMainWindow>

namespace zborn {

class TData;

class TZakladniForm final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZakladniForm)

public:
    explicit TZakladniForm(TData& data, QWidget* parent = nullptr);

    QString statusUserText() const;
    // The menu item with this caption (as the menu table spells it).
    QAction* menuAction(const QString& caption) const { return actions_.value(caption); }
    // Opens the list of local warehouses and switches to the chosen one.
    void chooseWarehouse();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildTray();
    void openHelp();
    // Shows a screen modally; it opens what it needs and closes it again.
    void refreshCaption();
    void refreshStatus();

    TData& data_;
    QHash<QString, QAction*> actions_;
    QLabel* userPane_ = nullptr;
    QLabel* clockPane_ = nullptr;
    QLabel* capsPane_ = nullptr;
    QLabel* numPane_ = nullptr;
};

}  // namespace zborn
