#pragma once
// The main window's entries of goods in and out: supplier receipts, receipts from and issue slips
// to another unit, returns to suppliers.

#include <functional>

class QWidget;

namespace zborn {

class TData;

void registerGoodsScreens(TData& d, QWidget* mainWindow,
                          const std::function<void(const char*, std::function<void()>)>& wire);

}  // namespace zborn
