#include "core/store/Guarded.h"

#include "core/config/TData.h"

namespace zborn {

bool inTransaction(TData& d, const std::function<QString()>& work) {
    QString failure;
    try {
        Transaction tx(d.db);
        failure = work();
        if (failure.isEmpty()) {
            tx.commit();
        }
    } catch (const StoreError& e) {
        failure = e.userMessage();
    }
    if (!failure.isEmpty()) {
        d.user().message(failure);
        return false;
    }
    return true;
}

bool storeChecked(TData& d, const std::function<bool()>& work) {
    try {
        return work();
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return false;
    }
}

}  // namespace zborn
