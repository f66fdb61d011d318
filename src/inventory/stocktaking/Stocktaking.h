#pragma once
// Stocktakings: counted quantities per card (IPL0001) against a snapshot of the book stock per
// variant (IPS0001), imports of whole item groups, refreshing the book side, and closing, which
// posts the differences over the variants as "010" movements.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "stock/Document.h"

namespace zborn {

class TData;

const DocumentKind& stocktakingKind();

struct StocktakingHeader {
    QString HLA_DO1, HLA_TYP, HLA_POP, HLA_REF;
    QDate HLA_DAT;
    double HLA_PCA = 0, HLA_NCA = 0;
    double HLA_Z22 = 0, HLA_D22 = 0, HLA_Z05 = 0, HLA_D05 = 0, HLA_Z00 = 0;
    bool HLA_EDT = false;  // closed
};

std::optional<StocktakingHeader> loadStocktaking(TData& d, const QString& number);

// Numbers a new stocktaking, the counter in the header's transaction; empty after the message.
QString numberStocktaking(TData& d, const QString& comment, const QString& type);

// Stores "Komentář" and "Typ inventury"; false after a message.
bool saveStocktakingHeader(TData& d, const QString& number, const QString& comment,
                           const QString& type);

// A card's line as the count dialog shows it.
struct CountLine {
    QString kav, name;
    double price = 0;    // IPO_PC1
    double vat = 0;      // IPO_DAN
    double book = 0;     // IPO_STA
    double counted = 0;  // IPO_SKL
};

std::optional<CountLine> countLine(TData& d, const QString& number, const QString& kav);

// Brings a card into the stocktaking (line, variant snapshots, header difference) unless it is a
// line already; false after a message when the card is missing or the stocktaking closed.
bool enterCard(TData& d, const QString& number, const QString& kav);

// Adds counted pieces in the database, so counts of several stations all count; the card enters
// first when it is not a line yet.
bool addCount(TData& d, const QString& number, const QString& kav, double pieces);

// Sets the counted quantity of a line.
bool setCount(TData& d, const QString& number, const QString& kav, double pieces);

// The card of a typed or scanned text: a card number, or the EAN of an item. Empty when none.
QString cardOfScan(TData& d, const QString& text);

enum class ImportScope { AllItems, Manufacturer, ItemKind };

// Brings every item of the scope that is not a line yet into the stocktaking, in one transaction
// with progress; a cancel leaves the stocktaking as it was. False after a message.
bool importItems(TData& d, const QString& number, ImportScope scope, const QString& code = {});

// The closing choices of "Ukončení inventury ".
enum class CloseChoice { RefreshOnly = 1, RefreshAndClose = 2, CloseAsCounted = 3 };

/*
 * Closes (or with choice 1 only refreshes) in one transaction under the header's lock: a failure
 * leaves the stocktaking open and unchanged, a second close is refused. `unresolved` gets the
 * differences that could not be posted, which the user is also told.
 */
bool closeStocktaking(TData& d, const QString& number, CloseChoice choice,
                      QStringList* unresolved = nullptr);

// The text of a difference left unposted on a card.
QString unresolvedText(const QString& kav, double difference);

}  // namespace zborn
