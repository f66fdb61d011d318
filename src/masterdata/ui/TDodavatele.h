#pragma once
// The supplier screens: the overview and the pick list "Přehled dodavatelů" with the supplier
// editor and search; a new supplier takes its code from the counter shared with customers.

#include <QString>
#include <optional>

#include "core/ui/OverviewDialog.h"

namespace zborn {

class TDodavatele final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDodavatele)

public:
    TDodavatele(TData& data, QWidget* parent = nullptr, bool pickList = false);

protected:
    void done(int result) override;

private:
    void edit(bool isNew);
    void search();

    bool pickList_;
};

// The supplier pick list on `start`; the picked supplier's code.
std::optional<QString> pickSupplier(TData& d, QWidget* parent, const QString& start);

}  // namespace zborn
