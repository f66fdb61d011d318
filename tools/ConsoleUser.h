#pragma once
// The user seam of the command line: messages go to standard error, questions take their safe
// default, nothing is picked and no login dialog exists.

#include "core/UserSeam.h"

namespace zborn {

class ConsoleUser final : public UserSeam {
public:
    void message(const QString& text) override;
    Button question(const QString& text, const QList<Button>& buttons) override;
    int pick(const QString& title, const QStringList& columns,
             const QList<QStringList>& rows) override;
    bool askLogin(QString* name, QString* password) override;
};

}  // namespace zborn
