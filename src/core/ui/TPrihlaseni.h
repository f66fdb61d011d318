#pragma once
// The login dialog, shown when the operating-system name is not a user of the system or when the
// configuration asks for it.

#include <QDialog>

class QLineEdit;

namespace zborn {

class TPrihlaseni final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPrihlaseni)

public:
    explicit TPrihlaseni(QWidget* parent = nullptr);
    QString name() const;
    QString password() const;

private:
    QLineEdit* name_ = nullptr;
    QLineEdit* password_ = nullptr;
};

}  // namespace zborn
