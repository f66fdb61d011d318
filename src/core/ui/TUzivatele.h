#pragma once
// Users, their groups and rights: the users overview with its editor, the groups overview (also
// the groups' pick list) and the rights screen of a user or a group.

#include <QStandardItemModel>

#include "core/ui/OverviewDialog.h"
#include "core/ui/RecordEditor.h"

namespace zborn {

class TUzivatele final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TUzivatele)

public:
    explicit TUzivatele(TData& data, QWidget* parent = nullptr);
    void newUser();
    void editUser();
    void showRights();
};

class TUzivatelForm final : public RecordEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TUzivatelForm)

public:
    // An empty code edits a new user.
    TUzivatelForm(TData& data, const QString& userCode, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TSkupinyUzivatelu final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSkupinyUzivatelu)

public:
    explicit TSkupinyUzivatelu(TData& data, QWidget* parent = nullptr);
    // The groups in pick mode, positioned at `code`; the picked UGR_KOD.
    static std::optional<QString> pickGroup(TData& data, const QString& code, QWidget* parent);
};

class TPravaUzivatele final : public OverviewDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPravaUzivatele)

public:
    // `userCode` empty: the rights of the group.
    TPravaUzivatele(TData& data, const QString& userCode, const QString& groupCode,
                    QWidget* parent = nullptr);
    void toggle();
    void deriveFromGroup();

private:
    void rebuild();

    QString userCode_;
    QString groupCode_;
    QStandardItemModel model_;
};

}  // namespace zborn
