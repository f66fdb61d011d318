#pragma once
// "Záloha dat": shows where the backups of the unit go and how many are kept, and writes one
// while the other stations go on working.

#include <QDialog>

namespace zborn {

class TData;

class TZalohaDat final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZalohaDat)

public:
    explicit TZalohaDat(TData& data, QWidget* parent = nullptr);

private:
    TData& data_;
};

}  // namespace zborn
