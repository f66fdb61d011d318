#pragma once
// The editor of the number series: every document counter holds a ten-digit number.

#include "core/ui/RecordEditor.h"

namespace zborn {

class TCiselneRady final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCiselneRady)

public:
    explicit TCiselneRady(TData& data, QWidget* parent = nullptr);
};

}  // namespace zborn
