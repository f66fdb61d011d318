#pragma once
// Item cards and their variants: the values a new card starts with, creating a card with its first
// variant (numbered from CIS_SOR when automatic), changing a card, and numbering new variants.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zborn {

class TData;

// The SOR_ fields the item editor edits, in the order of its tabs.
const QStringList& itemEditorFields();
// What a change of an existing card writes back: not the number, VAT, stock flag or prices.
const QStringList& itemChangeFields();

// The editor's values for a new card (with "SKL_SNC", the stock price of variant "01").
QVariantMap newCardDefaults(TData& d);

// The check made on leaving the card number of a new card; shows the message and returns false
// for a number that is not six characters or that already exists.
bool checkNewCardNumber(TData& d, const QString& text);

// Creates the card and its variant "01" in one transaction; the number comes from CIS_SOR when
// IsAutoCisSor is set. Returns the number, or empty when nothing was created (a number that is
// not six characters, an empty name or an existing card; a store error after its message).
QString NovaKarta(TData& d, const QVariantMap& values);

// Writes the changeable fields of an existing card.
bool ZmenaKarty(TData& d, const QString& kav, const QVariantMap& values);

// The next variant of a card: one more than its highest numbered variant, at least two digits.
QString nextVariantNumber(TData& d, const QString& kav);
// The values of a new variant as it is appended.
QVariantMap newVariantDefaults(const QString& kav, const QString& ind);
// Stores a new variant; false after a message when the number is not valid or already taken.
bool NovaVarianta(TData& d, const QVariantMap& values);

}  // namespace zborn
