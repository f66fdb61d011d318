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
    // Long work reports its progress on standard error in steps of ten per cent.
    void progressStart(const QString& title, int total) override;
    bool progressStep(int done) override;
    void progressEnd() override;

private:
    int total_ = 0;
    int shown_ = -1;
};

}  // namespace zborn
