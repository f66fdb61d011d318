#pragma once
// How a write meets the store: one transaction whose refusal or store error rolls it
// back, with the message shown only after the transaction has ended.

#include <QString>
#include <functional>

namespace zborn {

class TData;

// Runs `work` in one transaction. `work` returns a refusal text (rolled back, then shown) or an
// empty text (committed). A store error is rolled back and shown. True when committed.
bool inTransaction(TData& d, const std::function<QString()>& work);

// Runs a single write; a store error is shown and gives false.
bool storeChecked(TData& d, const std::function<bool()>& work);

}  // namespace zborn
