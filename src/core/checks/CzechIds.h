#pragma once
// The checks of Czech identifiers a trading company types: IČO, DIČ, a bank account with its IBAN
// and an EAN bar code. Each check returns what is wrong in Czech, or an empty text when the value
// is good; an empty value is always good (the fields are optional).

#include <QString>
#include <optional>

namespace zborn::czid {

QString icoProblem(const QString& ico);
// A Czech DIČ is "CZ" and 8 to 10 digits, for a company "CZ" and its IČO; a DIČ of another
// country (two other letters first) is taken as typed.
QString dicProblem(const QString& dic, const QString& ico = {});

struct BankAccount {
    QString prefix;  // up to 6 digits, may be empty
    QString number;  // 2 to 10 digits
    QString bank;    // 4 digits
};
// "[prefix-]number/bank code" with the checks of prefix and number; nothing when not that form.
std::optional<BankAccount> parseAccount(const QString& text);
QString accountProblem(const QString& account);
// The Czech IBAN of a good account; empty when the account is not good.
QString ibanOf(const QString& account);
// The IBAN without blanks, upper case.
QString compactIban(const QString& iban);
// The mod 97 check and, for a Czech IBAN beside a good account, that both name the same account.
QString ibanProblem(const QString& iban, const QString& account = {});
QString eanProblem(const QString& ean);

}  // namespace zborn::czid
