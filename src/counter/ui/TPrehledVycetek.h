#pragma once
// "Přehled výčetek prodeje za hotové": the cash counts with a new count prepared from the open
// receipts, a count rebuilt and shown, printed, and the receipts of a count.

#include "core/ui/OverviewDialog.h"
#include "counter/CashCount.h"

class QLabel;

namespace zborn {

class TPrehledVycetek final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledVycetek)

public:
    explicit TPrehledVycetek(TData& d, QWidget* parent = nullptr);

    QString currentNumber() const;
    void newCount();
    void openCount();
    void printCount();
    void receiptsOfCount();
};

// "Příprava nové výčetky": the open receipts summed; "Pokračuj" accepts.
class TVycetkaPripravaAuto final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVycetkaPripravaAuto)

public:
    TVycetkaPripravaAuto(TData& d, const OpenReceipts& open, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TData& d_;
    const OpenReceipts& open_;
};

// "Výčetka denního prodeje": the count's number, takings and lines; "F8 Tisk" prints.
class TDokladVycetka final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDokladVycetka)

public:
    TDokladVycetka(TData& d, const CashCountHeader& h, const DokladObsah& lines,
                   QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TData& d_;
    CashCountHeader h_;
    DokladObsah lines_;
};

// Prints a count: on the receipt printer (MatrixPrinter), otherwise as report kind 39.
bool printCashCount(TData& d, QWidget* parent, const QString& number);

}  // namespace zborn
