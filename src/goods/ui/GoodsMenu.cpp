#include "goods/ui/GoodsMenu.h"

#include "core/config/TData.h"
#include "core/ui/ModalScreen.h"
#include "goods/GoodsDocuments.h"
#include "goods/ui/GoodsScreens.h"

namespace zborn {

void registerGoodsScreens(TData& d, QWidget* mainWindow,
                          const std::function<void(const char*, std::function<void()>)>& wire) {
    const auto overview = [&d, mainWindow](const DocumentKind& kind) {
        return modalScreen<GoodsOverview>(d, std::cref(kind), mainWindow);
    };
    wire("Příjem od dodavatele", overview(supplierReceiptKind()));
    wire("Vratky dodavateli", overview(supplierReturnKind()));
    wire("Výdejky meziskladové", overview(issueSlipKind()));
    wire("Příjemky meziskladové", overview(unitReceiptKind()));
}

}  // namespace zborn
