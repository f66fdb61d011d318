#pragma once
// The repricing dialogs: one item ("Přecenění položky sortimentu") and an item group
// ("Přecenění skupiny sortimentu"), both with the calculation of prices from a base price and a
// calculation type.

#include <QDialog>
#include <QList>
#include <array>

#include "inventory/repricing/Repricing.h"

class QFormLayout;
class QLabel;
class QLineEdit;

namespace zborn {

class CodeField;
class TData;

// The base price, the calculation type and the new prices of both dialogs.
class RepricingDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RepricingDialog)

public:
    QLineEdit* basePriceEdit() const { return base_; }
    CodeField* typeEdit() const { return type_; }
    QLineEdit* priceEdit(int i) const { return prices_.value(i); }

protected:
    RepricingDialog(TData& d, const QString& title, QWidget* parent);
    // Adds the base price, the type and `count` price fields to the form.
    void addCalculation(QFormLayout* form, int count);
    // The VAT rate the calculation uses.
    virtual double calculationRate() const = 0;
    // "Zapiš": the typed prices, false after a message when one is not a number.
    bool readPrices(SalePrices* out) const;
    void keyPressEvent(QKeyEvent* event) override;

    TData& d_;

private:
    void calculate();

    QLineEdit* base_ = nullptr;
    CodeField* type_ = nullptr;
    QList<QLineEdit*> prices_;
};

class TPolPrc final : public RepricingDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPolPrc)

public:
    explicit TPolPrc(TData& d, QWidget* parent = nullptr);

    QLineEdit* cardEdit() const { return card_; }
    // After "Zapiš": the card and its new prices.
    const QString& card() const { return kav_; }
    const SalePrices& prices() const { return chosen_; }

protected:
    double calculationRate() const override { return rate_; }

private:
    bool takeCard();

    QLineEdit* card_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* stock_ = nullptr;
    QLabel* current_ = nullptr;
    QString kav_;
    double rate_ = 0;
    SalePrices chosen_{};
};

class TPolPrcSku final : public RepricingDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPolPrcSku)

public:
    explicit TPolPrcSku(TData& d, QWidget* parent = nullptr);

    CodeField* kindEdit() const { return kind_; }
    CodeField* subgroupEdit() const { return subgroup_; }
    CodeField* groupEdit() const { return group_; }
    // After "Zapiš".
    ItemGroupFilter filter() const;
    std::array<double, 5> prices() const;

protected:
    double calculationRate() const override;

private:
    CodeField* kind_ = nullptr;
    CodeField* subgroup_ = nullptr;
    CodeField* group_ = nullptr;
    SalePrices chosen_{};
};

}  // namespace zborn
