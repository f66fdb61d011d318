#pragma once
// "Přehled výčetek prodeje za hotové": the cash counts on the shared document overview, with a new
// count prepared from the open receipts, a count rebuilt and shown, printed, and the receipts of
// a count.

#include "counter/CashCount.h"
#include "documents/ui/DocumentEditor.h"
#include "documents/ui/DocumentOverview.h"

class QLabel;
class QProgressBar;

namespace zborn {

class TPrehledVycetek final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledVycetek)

public:
    explicit TPrehledVycetek(TData& d, QWidget* parent = nullptr);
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

// "Výčetka denního prodeje": the count's number, takings and lines as they were built; "F8 Tisk"
// prints and the screen stays open.
class TDokladVycetka final : public DocumentEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDokladVycetka)

public:
    TDokladVycetka(TData& d, const CashCountHeader& h, const DokladObsah& lines,
                   QWidget* parent = nullptr);

    void closeEditor() override;
    void printFromEditor(bool preview) override;

protected:
    bool load(const QString& number) override;

private:
    CashCountHeader count_;
    DokladObsah built_;
};

// "Příprava výčetky prodejny": the receipt being added to the new count and the share of the
// receipts done, in percent.
class TVycetkaPripravaProcenta final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVycetkaPripravaProcenta)

public:
    explicit TVycetkaPripravaProcenta(QWidget* parent = nullptr);
    void receiptDone(const QString& receipt, int done, int total);
    QLabel* receiptLabel() const { return receipt_; }
    QProgressBar* bar() const { return bar_; }

private:
    QLabel* receipt_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

// Prints a count: on the receipt printer (MatrixPrinter), otherwise as report kind 39.
bool printCashCount(TData& d, QWidget* parent, const QString& number);

}  // namespace zborn
