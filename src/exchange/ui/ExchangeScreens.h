#pragma once
// The exchange on the screens: the file dialogs, the issue slip's export, mail and transfer, the
// F9 imports of the receipts and the repricing overview, and the main window's exports and
// assortment import.

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace zborn {

class TData;
struct DocumentHeader;
struct ImportResult;

// "Uložení XML File" in CestaExport (overwrite asked for); empty when cancelled.
QString chooseSaveFile(TData& d, QWidget* parent, const QString& suggestedName,
                       const QString& filter);
// An XML file to import from CestaImport; empty when cancelled.
QString chooseImportFile(TData& d, QWidget* parent);

// Reads the chosen file and imports it; the summary is shown on success. True when imported.
bool importChosenFile(TData& d, QWidget* parent, ImportResult (*import)(TData&, const QByteArray&));

// The issue slips overview's entries on the selected slip.
void exportIssueSlipToFile(TData& d, const QString& number, QWidget* parent);
void transferIssueSlipFromScreen(TData& d, const QString& number);
void mailIssueSlipFromScreen(TData& d, const QString& number, QWidget* parent);

// "Kalkulace cen": asks for "Číslo dokladu  podkladů dodávky" and takes that basis's lines of
// Pod0000.dbf into the new supplier receipt `h`. True when the receipt was numbered with them.
bool importDeliveryBasisFromScreen(TData& d, DocumentHeader& h, QWidget* parent);

// The dialog itself.
class TImportPodkladu final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TImportPodkladu)

public:
    explicit TImportPodkladu(QWidget* parent = nullptr);
    QString number() const;
    QLineEdit* numberField() const { return number_; }

private:
    QLineEdit* number_ = nullptr;
};

// The main window's entries "Export stavu skladu jako výdejka", "Export sortimentu" and
// "Import sortimentu".
void registerExchangeScreens(TData& d, QWidget* mainWindow,
                             const std::function<void(const char*, std::function<void()>)>& wire);

}  // namespace zborn
