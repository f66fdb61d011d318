#pragma once
// "Import faktury ISDOC" of the supplier receipts: the file's lines with the cards they go to;
// a line without a card gets one picked (F2) or is dropped (Del); "Přijmout" only when none is
// left without either.

#include <QDialog>

#include "goods/IsdocImport.h"

class QPushButton;
class QTableWidget;

namespace zborn {

class TData;

class IsdocImportDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IsdocImportDialog)

public:
    IsdocImportDialog(TData& d, IsdocInvoice& invoice, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pickCard();
    void toggleDrop();
    void refresh();

    TData& d_;
    IsdocInvoice& invoice_;
    QTableWidget* grid_ = nullptr;
    QPushButton* accept_ = nullptr;
};

// Asks for the file, shows its lines and posts the receipt; tells the receipt's number.
void importIsdocFromScreen(TData& d, QWidget* parent);

}  // namespace zborn
