#pragma once
// The demo unit's repricings (single cards and an item group) and stocktakings (one closed with
// differences, one still open), made through the program's own operations.

namespace zborn {

class TData;

struct DemoInventoryCounts {
    int repricings = 0;
    int stocktakings = 0;
};

DemoInventoryCounts writeDemoInventory(TData& d);

}  // namespace zborn
