#pragma once
// The owner record: the company that runs the system, printed on its documents, and the unit
// number of this installation.

#include "core/ui/RecordEditor.h"

namespace zborn {

class TFirma final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFirma)

public:
    explicit TFirma(TData& data, QWidget* parent = nullptr);
};

}  // namespace zborn
