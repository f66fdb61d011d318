#pragma once
// The editor of the number series: every document counter holds a ten-digit number. Saving
// writes only the counters the user changed, and only while nobody has moved them meanwhile.

#include "core/numbering/Numbering.h"
#include "core/ui/RecordEditor.h"

namespace zborn {

class TCiselneRady final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCiselneRady)

public:
    explicit TCiselneRady(TData& data, QWidget* parent = nullptr);

private:
    SeriesValues opened_;  // as read when the screen opened (or last refreshed)
};

}  // namespace zborn
