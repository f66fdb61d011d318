#pragma once
// The invoice overview "Přehled vydaných faktur" with its keys, rights and colours, the search
// "Hledej položku databáze", the supplementary data and the customer's unpaid invoices.

#include <QDialog>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"
#include "documents/ui/DocumentOverview.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zborn {

class TFakturyPrehled final : public DocumentOverview {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakturyPrehled)

public:
    explicit TFakturyPrehled(TData& d, QWidget* parent = nullptr);
};

// "Hledej položku databáze": the text and the choice of what it is.
class TFakHle : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakHle)

public:
    explicit TFakHle(QWidget* parent = nullptr);
    // The same dialog with another document's choices; the first is the default.
    TFakHle(const QStringList& choices, QWidget* parent);
    QString text() const;
    int choice() const;
    QLineEdit* textField() const { return text_; }
    QPushButton* searchButton() const { return search_; }

private:
    QLineEdit* text_ = nullptr;
    QPushButton* search_ = nullptr;
    QList<QRadioButton*> choices_;
};

// The supplementary data of a document: job number and the representative the commission goes
// to, in the header table `prefix`.
class DocumentSupplementaryForm : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSupplementaryForm)

protected:
    DocumentSupplementaryForm(TData& d, const QString& caption, const char* prefix,
                              const QString& number, QWidget* parent);
};

// "Doplňkové údaje faktury".
class TFakDoplForm final : public DocumentSupplementaryForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFakDoplForm)

public:
    TFakDoplForm(TData& d, const QString& number, QWidget* parent = nullptr);
};

// "Přehled nezaplacených faktur" of one customer's branch.
class TPrehledNezFak final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrehledNezFak)

public:
    TPrehledNezFak(TData& d, const QString& customer, const QString& branch,
                   QWidget* parent = nullptr);
    bool hasRows() const;
};

}  // namespace zborn
