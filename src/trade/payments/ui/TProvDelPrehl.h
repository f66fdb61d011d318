#pragma once
// Sales representatives "Přehled obchodních zástupců" (also the pick list of every
// representative-code field) with their editor, and the commission split of an invoice
// "Přehled rozdělení provizí " with its share editor.

#include <optional>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"

class QLabel;

namespace zborn {

class TPrehledObchZas final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledObchZas)

public:
    explicit TPrehledObchZas(TData& d, QWidget* parent = nullptr);
    void newRepresentative();
    void editRepresentative();
};

// "Editace položky obchodníka"; `rowId` 0 for a new representative.
class TObchEditForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TObchEditForm)

public:
    TObchEditForm(TData& d, qint64 rowId, const QSqlRecord& current, QWidget* parent = nullptr);
};

// The representatives list in selection mode; the chosen code, nothing on Esc.
std::optional<QString> pickRepresentative(TData& d, QWidget* parent, const QString& start);

class TProvDelPrehl final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TProvDelPrehl)

public:
    TProvDelPrehl(TData& d, const QString& invoice, QWidget* parent = nullptr);
    void newShare();
    void editShare();

private:
    QString invoice_;
};

// "Dělení provize editace"; `rowId` 0 for a new share.
class TDelProvFormEdit final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDelProvFormEdit)

public:
    TDelProvFormEdit(TData& d, const QString& invoice, qint64 rowId, const QSqlRecord& current,
                     QWidget* parent = nullptr);

private:
    QLabel* name_ = nullptr;
};

}  // namespace zborn
