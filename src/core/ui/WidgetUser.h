#pragma once
// The desktop's side of the user seam: message boxes, questions, pick lists, the login dialog and
// a progress window that keeps the screen repainting during long work.

#include <QPointer>
#include <QProgressDialog>
#include <functional>

#include "core/UserSeam.h"

namespace zborn {

class WidgetUser final : public UserSeam {
public:
    void message(const QString& text) override;
    Button question(const QString& text, const QList<Button>& buttons) override;
    int pick(const QString& title, const QStringList& columns,
             const QList<QStringList>& rows) override;
    bool askLogin(QString* name, QString* password) override;
    void progressStart(const QString& title, int total) override;
    bool progressStep(int done) override;
    void progressEnd() override;
    bool pickCard(const QString& startKav, QString* kav) override;

    // The catalogue's pick list, supplied by the item screens once the session is open.
    using CardPicker = std::function<bool(const QString& startKav, QString* kav)>;
    void setCardPicker(CardPicker picker) { cardPicker_ = std::move(picker); }

private:
    QPointer<QProgressDialog> progress_;
    CardPicker cardPicker_;
};

}  // namespace zborn
