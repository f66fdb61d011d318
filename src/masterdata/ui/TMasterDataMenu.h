#pragma once
// Wires the master-data screens into the main window's menu and gives the desktop's user seam
// the real catalogue pick list.

#include <functional>

class QWidget;

namespace zborn {

class TData;

// `wire`(menu caption, action) enables a menu item and connects it.
void registerMasterDataScreens(TData& d, QWidget* mainWindow,
                               const std::function<void(const char*, std::function<void()>)>& wire);

}  // namespace zborn
