#include "trade/ui/TTradeMenu.h"

#include "core/config/TData.h"
#include "trade/creditnote/ui/TDobropisyPrehled.h"
#include "trade/invoice/ui/TFakturyPrehled.h"
#include "trade/order/ui/TPrehledObjed.h"
#include "trade/payments/ui/TProvDelPrehl.h"
#include "trade/proforma/ui/TProformyPrehled.h"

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

void registerTradeScreens(TData& d, QWidget* mainWindow,
                          const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Odběratelské faktury", modal<TFakturyPrehled>(d, mainWindow));
    wire("Dobropisy odběrateli", modal<TDobropisyPrehled>(d, mainWindow));
    wire("Odběratelské proformy", modal<TProformyPrehled>(d, mainWindow));
    wire("Objednávky přijaté", modal<TPrehledObjed>(d, mainWindow));
    wire("Obchodní zástupci", modal<TPrehledObchZas>(d, mainWindow));
}

}  // namespace zborn
