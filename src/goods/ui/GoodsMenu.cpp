#include "goods/ui/GoodsMenu.h"

#include "core/config/TData.h"
#include "goods/GoodsDocuments.h"
#include "goods/ui/GoodsScreens.h"

namespace zborn {

namespace {

// A screen's store error reaches the user instead of ending the program.
std::function<void()> overview(TData& d, QWidget* parent, const DocumentKind& kind) {
    return [&d, parent, &kind]() {
        try {
            GoodsOverview screen(d, kind, parent);
            screen.exec();
        } catch (const StoreError& e) {
            d.user().message(e.userMessage());
        }
    };
}

}  // namespace

void registerGoodsScreens(TData& d, QWidget* mainWindow,
                          const std::function<void(const char*, std::function<void()>)>& wire) {
    wire("Příjem od dodavatele", overview(d, mainWindow, supplierReceiptKind()));
    wire("Vratky dodavateli", overview(d, mainWindow, supplierReturnKind()));
    wire("Výdejky meziskladové", overview(d, mainWindow, issueSlipKind()));
    wire("Příjemky meziskladové", overview(d, mainWindow, unitReceiptKind()));
}

}  // namespace zborn
