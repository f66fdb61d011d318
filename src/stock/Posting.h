#pragma once
// The stock journal's postings: every movement appends one journal record and moves the stock of
// the card variant and of the item in the same transaction; plus the stock checks and look-ups.

#include <QDate>
#include <QString>
#include <optional>

namespace zborn {

class TData;

// Posts one movement in its own transaction; false (nothing written) when the card or variant is
// missing, when a transaction is already open, or on a store error.
bool ZapisPohybuVar(TData& d, const QString& kav, const QString& ind, double quantity, double vat,
                    double unitPrice, const QString& operation, const QString& document);

// The movement valued at the reference price plus a value-only record for the difference to the
// sold price; joins the caller's open transaction (then neither commits nor rolls back).
bool ZapisPohybuVarProvize(TData& d, const QString& kav, const QString& ind, double referencePrice,
                           double quantity, double vat, double soldPrice,
                           const QString& differenceCode, const QString& operation,
                           const QString& document);

// The stock check a line posting makes under the posting's own lock, before anything is written:
// the variant's stock of an item that keeps stock, with `freeStock` also the item's stock less
// its reservations, with `everyItem` also for an item that keeps none.
struct StockGuard {
    bool freeStock = false;
    bool everyItem = false;
};

// The answer of a guarded posting: posted, or refused for want of stock (`shortOf` the stock
// found: the variant's, or the free stock when `free`), or failed (neither).
struct GuardedPosting {
    bool posted = false;
    bool shortOf = false;
    bool free = false;
    double available = 0;
};

// ZapisPohybuVarProvize with the stock check first, in the caller's open transaction; on
// PostgreSQL check and posting are one call of the server's posting.
GuardedPosting ZapisPohybuVarProvizeKontrola(TData& d, const QString& kav, const QString& ind,
                                             double referencePrice, double quantity, double vat,
                                             double soldPrice, const QString& differenceCode,
                                             const QString& operation, const QString& document,
                                             StockGuard guard);

// A value-only record (quantity 0); stock is not touched. Joins the caller's open transaction.
bool ZapisSleva(TData& d, const QString& kav, const QString& ind, double vat, double stockValue,
                double saleValue, const QString& operation, const QString& document);

// The stock of a card variant read for a posting that follows in the same transaction: on
// PostgreSQL the item row is locked first, in the order the posting locks it. Nothing when the
// card or the variant is missing; `tracked` false for an item that keeps no stock.
struct VariantStock {
    double stock = 0;
    bool tracked = true;
    double free = 0;  // the item's stock less its reservations
};
std::optional<VariantStock> stockUnderLock(TData& d, const QString& kav, const QString& ind);

// Stock checks before an outgoing posting; `shown` is added to the stock quoted in the refusal.
bool KontrolaStavu(TData& d, const QString& kav, const QString& ind, double shown, double change);
bool KontrolaStavuFree(TData& d, const QString& kav, const QString& ind, double shown,
                       double change);
bool KontrolaStavuKarta(TData& d, const QString& kav, double shown, double change);
double KartaZasoba(TData& d, const QString& kav);

// The card as typed, or one picked from the catalogue; false when none is chosen.
bool SorValid(TData& d, QString& kav);
// The variant as typed, or one picked from the card's variants (a cancel blanks the variant).
bool SklValid(TData& d, QString& kav, QString& ind);

// Stock at the end of a day, counted by the day movements were posted.
double GetStavKartaVarKDatu(TData& d, const QString& kav, const QString& ind, const QDate& date);
double GetStavKartaKDatu(TData& d, const QString& kav, const QDate& date);

// Recomputes the stock of every variant and of the item from the opening stock and the journal.
bool RekonstrukceKarty(TData& d, const QString& kav);

// The rental ledger's twins.
bool ZapisSlevaPuj(TData& d, const QString& kav, const QString& ind, double vat, double stockValue,
                   double saleValue, const QString& operation, const QString& document);
bool RekonstrukceKartyPuj(TData& d, const QString& kav);

// A movement inside the caller's open transaction, which commits or rolls it back: false when the
// card or variant is missing (nothing written); a store error is thrown.
bool ZapisPohybuVarVTransakci(TData& d, const QString& kav, const QString& ind, double quantity,
                              double vat, double unitPrice, const QString& operation,
                              const QString& document);

// A quantity as the messages quote it: the shortest decimal text, with the decimal comma.
QString quantityText(double value);

}  // namespace zborn
