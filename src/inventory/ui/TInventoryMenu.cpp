#include "inventory/ui/TInventoryMenu.h"

#include "core/config/TData.h"
#include "core/ui/ModalScreen.h"
#include "inventory/repricing/ui/TDokladPrc.h"
#include "inventory/stocktaking/ui/TDokladInventura.h"

namespace zborn {

void registerInventoryScreens(TData& d, QWidget* mainWindow,
                              const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Doklady o přecenění", modalScreen<TPrehPrec>(d, mainWindow));
    wire("Inventury skladu", modalScreen<TPrehledInventur>(d, mainWindow));
}

}  // namespace zborn
