#pragma once
// The service dialogs of the main menu for item cards: "Změna čísla sortimentu" and
// "Odstranění skladové karty", which run the card-number change and the card removal.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zborn {

class TData;

class TZmenaCislaForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZmenaCislaForm)

public:
    explicit TZmenaCislaForm(TData& data, QWidget* parent = nullptr);

private:
    void run();

    TData& d_;
    QLineEdit* old_;
    QLineEdit* new_;
};

class TKartaDelForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKartaDelForm)

public:
    explicit TKartaDelForm(TData& data, QWidget* parent = nullptr);

private:
    bool lookUp();
    void run();

    TData& d_;
    QLineEdit* card_;
    QLabel* name_;
};

}  // namespace zborn
