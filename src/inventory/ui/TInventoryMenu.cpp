#include "inventory/ui/TInventoryMenu.h"

#include "core/config/TData.h"
#include "inventory/repricing/ui/TDokladPrc.h"
#include "inventory/stocktaking/ui/TDokladInventura.h"

namespace zborn {

namespace {

// A screen's store error reaches the user instead of ending the program.
template <class Screen>
std::function<void()> modal(TData& d, QWidget* parent) {
    return [&d, parent]() {
        try {
            Screen screen(d, parent);
            screen.exec();
        } catch (const StoreError& e) {
            d.user().message(e.userMessage());
        }
    };
}

}  // namespace

void registerInventoryScreens(TData& d, QWidget* mainWindow,
                              const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Doklady o přecenění", modal<TPrehPrec>(d, mainWindow));
    wire("Inventury skladu", modal<TPrehledInventur>(d, mainWindow));
}

}  // namespace zborn
