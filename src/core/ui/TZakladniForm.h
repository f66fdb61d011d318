#pragma once
// The main window: caption with the owner record, the menus, the status bar with the user and
// station, clock and key states; it returns to its start-up position and saves it on close.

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
    // Opens the list of local warehouses and switches to the chosen one.
    void chooseWarehouse();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void refreshCaption();
    void refreshStatus();

    TData& data_;
    QLabel* userPane_ = nullptr;
    QLabel* clockPane_ = nullptr;
    QLabel* capsPane_ = nullptr;
    QLabel* numPane_ = nullptr;
};

}  // namespace zborn
