#pragma once
// "Obnova dat": the unit of this station replaced by one of its backups (the newest first), or by
// a backup file chosen elsewhere. The state before is backed up first and the result is checked.

#include <QDialog>

class QListWidget;

namespace zborn {

class TData;

class TObnovaDat final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TObnovaDat)

public:
    explicit TObnovaDat(TData& data, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Confirms, restores and tells the outcome; true when the unit was restored.
    bool restoreFrom(const QString& file);

private:
    void fill();

    TData& data_;
    QListWidget* list_ = nullptr;
};

}  // namespace zborn
