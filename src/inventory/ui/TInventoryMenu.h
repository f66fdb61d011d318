#pragma once
// Wires the repricing and stocktaking overviews into the main window's menu.

#include <functional>

class QWidget;

namespace zborn {

class TData;

// `wire`(menu caption, action) enables a menu item and connects it.
void registerInventoryScreens(TData& d, QWidget* mainWindow,
                              const std::function<void(const char*, std::function<void()>)>& wire);

}  // namespace zborn
