#pragma once
// The units of the owner (shops and warehouses): their overview and editor, the unit list used as
// a pick list, and the list of local warehouses offered by the change of warehouse.

#include "core/store/Warehouse.h"
#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"

namespace zborn {

class TJednotky final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TJednotky)

public:
    explicit TJednotky(TData& data, QWidget* parent = nullptr);
    void newUnit();
    void editUnit();
};

class TJednotkaForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TJednotkaForm)

public:
    TJednotkaForm(TData& data, bool isNew, QWidget* parent = nullptr);
};

// "Přehled vnitřních poboček" in pick mode, positioned at `code`; the picked ORG_KOD.
std::optional<QString> pickUnit(TData& data, const QString& code, QWidget* parent);

// "Přehled  lokálních skladů": the units that may be switched to; the chosen one.
std::optional<LocalUnit> pickLocalWarehouse(TData& data, QWidget* parent);

}  // namespace zborn
