#pragma once
// Card maintenance wherever a card number is stored: giving a card a new number, removing a card
// that has never moved, and the removal of all discontinued cards.

#include <QString>
#include <vector>

namespace zborn {

class TData;

// A stored field that holds a card number.
struct CardNumberField {
    const char* prefix;
    QString field;
};

// Every card-number field of the declared tables, the catalogue first.
const std::vector<CardNumberField>& cardNumberFields();

// Gives card `oldKav` the number `newKav` in every table, in one transaction: all or nothing.
// Refused with a message when the new number already has an item.
bool ZmenaCisla(TData& d, const QString& newKav, const QString& oldKav);

// Removes a card with its variants and every line that names it; refused with a message when a
// journal names it. False without a message when the card is not in the catalogue.
bool KartaDelete(TData& d, const QString& kav);

// The numbers of the discontinued cards, in card order.
QStringList discontinuedCards(TData& d);
// Asks, then removes every discontinued card with KartaDelete; returns how many were removed.
int OdstraneniVyrazenychKaret(TData& d);

}  // namespace zborn
