#include "trade/payments/ui/TPrehledUhrad.h"

#include <QApplication>
#include <QLineEdit>

#include "core/config/TData.h"
#include "documents/ui/TFakturaVybery.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString l1(const char* s) {
    return QString::fromLatin1(s);
}

}  // namespace

std::optional<QString> pickPaymentType(TData& d, QWidget* parent, const QString& start) {
    const auto r =
        invoiceui::pickRecord(d, parent, QStringLiteral("Přehled typu plateb"), "BPT",
                              {{l1("BPT_KOD"), {}}, {l1("BPT_NAC"), {}}},
                              QStringLiteral("ORDER BY BPT_KOD"), {}, l1("BPT_KOD"), start);
    if (!r) {
        return std::nullopt;
    }
    return r->value(l1("BPT_KOD")).toString();
}

TUhradaForm::TUhradaForm(TData& d, const Payment& p, std::function<bool(const Payment&)> store,
                         QWidget* parent)
    : RecordEditor(d, QStringLiteral("Uhrada dokladu"), "VYP", parent) {
    setObjectName(QStringLiteral("TUhradaForm"));
    CodeField* type = addCode(
        QStringLiteral("Typ úhrady"), l1("VYP_TYP"),
        [&d](const QString& text) { return paymentTypeExists(d, text); },
        [this, &d](const QString& text) { return pickPaymentType(d, this, text); }, true);
    type->setClearWhenRefused(true);
    addText(QStringLiteral("Číslo dokladu"), l1("VYP_DO2"));
    addDate(QStringLiteral("Vystaven dne"), l1("VYP_DVS"));
    addNumber(QStringLiteral("Hrazená částka"), l1("VYP_HOD"));
    setValues({{l1("VYP_TYP"), p.VYP_TYP},
               {l1("VYP_DO2"), p.VYP_DO2},
               {l1("VYP_DVS"), p.VYP_DVS},
               {l1("VYP_HOD"), p.VYP_HOD}});
    setSaver([this, store = std::move(store)](const QVariantMap&) { return store(payment()); });
    type->setFocus();
}

Payment TUhradaForm::payment() const {
    const QVariantMap v = values();
    Payment p;
    p.VYP_TYP = v.value(l1("VYP_TYP")).toString().trimmed();
    p.VYP_DO2 = v.value(l1("VYP_DO2")).toString();
    p.VYP_DVS = v.value(l1("VYP_DVS")).toDate();
    p.VYP_HOD = v.value(l1("VYP_HOD")).toDouble();
    return p;
}

TPrehledUhrad::TPrehledUhrad(TData& d, const DocumentKind& kind, const QString& number,
                             PaymentDefaults& defaults, QWidget* parent)
    : OverviewDialog(d, QStringLiteral("Přehled úhrad"), parent),
      kind_(kind),
      number_(number),
      defaults_(defaults) {
    setObjectName(kind.code == creditNoteKind().code ? QStringLiteral("TPrehledUhradDob")
                                                     : QStringLiteral("TPrehledUhrad"));
    setTable("VYP",
             {{l1("VYP_DO2"), {}},
              {l1("VYP_DVS"), {}},
              {l1("VYP_TYP"), {}},
              {l1("VYP_HOD"), {}},
              {l1("VYP_PRN"), {}},
              {l1("VYP_DO1"), {}},
              {l1("VYP_DAT"), {}}},
             QStringLiteral("WHERE VYP_DRU = ? AND VYP_DO1 = ? ORDER BY VYP_DO1"),
             {kind.code, number});
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("F2 Nový"), [this]() { newPayment(); });
    addKey(QKeySequence(Qt::Key_F4), QStringLiteral("F4 Oprava"), [this]() { editPayment(); });
    addKey(QKeySequence(Qt::Key_Escape), QStringLiteral("Esc"), [this]() { reject(); });
}

void TPrehledUhrad::newPayment() {
    Payment proposal;
    try {
        proposal = proposePayment(data(), kind_, number_, defaults_);
    } catch (const StoreError& e) {
        data().user().message(e.userMessage());
        return;
    }
    TUhradaForm form(
        data(), proposal,
        [this](const Payment& p) { return addPayment(data(), kind_, number_, p); }, this);
    if (form.exec() == QDialog::Accepted) {
        defaults_.remember(form.payment());
        reload();
        goLast();
    }
    grid()->setFocus();
}

void TPrehledUhrad::editPayment() {
    const QSqlRecord r = currentRecord();
    if (r.isEmpty()) {
        return;
    }
    const qint64 rowId = r.value(l1("ROW_ID")).toLongLong();
    Payment current;
    current.VYP_TYP = r.value(l1("VYP_TYP")).toString();
    current.VYP_DO2 = r.value(l1("VYP_DO2")).toString();
    current.VYP_DVS = variantToDate(r.value(l1("VYP_DVS")));
    current.VYP_HOD = r.value(l1("VYP_HOD")).toDouble();
    TUhradaForm form(
        data(), current,
        [this, rowId](const Payment& p) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = changePayment(data(), kind_, number_, rowId, p);
            QApplication::restoreOverrideCursor();
            return ok;
        },
        this);
    if (form.exec() == QDialog::Accepted) {
        reload(l1("ROW_ID"), rowId);
    }
    grid()->setFocus();
}

}  // namespace zborn
