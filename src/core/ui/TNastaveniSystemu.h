#pragma once
// The choice of printers: the main printer and the receipt printer, kept by their position in the
// system's printer list.

#include <QDialog>

class QComboBox;

namespace zborn {

class TData;

class TNastaveniSystemu final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNastaveniSystemu)

public:
    explicit TNastaveniSystemu(TData& data, QWidget* parent = nullptr);

private:
    void save();

    TData& data_;
    QComboBox* mainPrinter_ = nullptr;
    QComboBox* receiptPrinter_ = nullptr;
};

}  // namespace zborn
