#pragma once
// "Přehled účtenek  ": the cash receipts, newest last, on the shared document overview; new
// receipt, open, reprint, search by receipt, count or date, the drawer and the repair of a
// receipt's header from the journal.

#include "documents/ui/DocumentOverview.h"

namespace zborn {

class TPrehledUctenek final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledUctenek)

public:
    explicit TPrehledUctenek(TData& d, QWidget* parent = nullptr);

    // 0 receipt number, 1 count number, 2 date ("dd.mm.yyyy").
    void searchBy(int choice, const QString& text) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The counter's screens in the main window's menu.
void registerCounterScreens(TData& d, QWidget* mainWindow,
                            const std::function<void(const char*, std::function<void()>)>& wire);

}  // namespace zborn
