#include "trade/invoice/Invoice.h"

#include <cmath>

#include "core/auth/Login.h"
#include "core/config/Rounding.h"
#include "core/config/TData.h"
#include "core/numbering/Numbering.h"
#include "stock/DocumentLoaders.h"
#include "core/money/Money.h"
#include "stock/Posting.h"
#include "stock/Prices.h"
#include "stock/VatBands.h"

namespace zborn {

namespace {

const QString kListCodes = QStringLiteral("004");
const QString kDifferenceCodes = QStringLiteral("300");
const QString kQuantityCodes = QStringLiteral("204");
const QString kSpecialCodes = QStringLiteral("104,305,306,307,308,309,310,311,312,313,314");

QString s(const char* latin) {
    return QString::fromLatin1(latin);
}

HeaderChange deltaFor(TData& d, double quantity, double price, double purchase, double vat,
                      double lineVat) {
    HeaderChange delta;
    const bool gross = d.priceBasis == 2;
    const double amount = quantity * price;
    delta.cuh = gross ? amount : amount + lineVat;
    delta.pca = delta.cuh;
    delta.nca = quantity * purchase;
    delta.addBand(d, vat, gross ? amount / (1 + vat / 100) : amount, lineVat);
    return delta;
}

double lineVat(TData& d, double amount, double vat) {
    return d.priceBasis == 2 ? amount - amount / (1 + vat / 100) : vat / 100 * amount;
}

double net(TData& d, double price, double vat) {
    return d.priceBasis == 2 ? price / (1 + vat / 100) : price;
}

// Posts the journal records and the header change in one transaction.
bool postWithHeader(TData& d, const InvoiceHeader& h, const QString& kav, const QString& ind,
                    double listNet, double quantity, double vat, double saleNet,
                    const HeaderChange& delta) {
    try {
        Transaction tx(d.db);
        if (!ZapisPohybuVarProvize(d, kav, ind, listNet, quantity, vat, saleNet, kDifferenceCodes,
                                   kListCodes, h.HLA_DO1)) {
            return false;
        }
        storeHeaderChange(d, h.HLA_DO1, delta);
        tx.commit();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace

void HeaderChange::addBand(const TData& d, double rate, double base, double vat) {
    switch (vatBandOf(d, rate)) {
        case VatBand::Standard:
            z22 += base;
            d22 += vat;
            break;
        case VatBand::Reduced:
            z05 += base;
            d05 += vat;
            break;
        case VatBand::Zero:
            z00 += base;
            break;
        case VatBand::None:
            break;
    }
}

void HeaderChange::applyTo(InvoiceHeader& h) const {
    h.HLA_CUH += cuh;
    h.HLA_PCA += pca;
    h.HLA_NCA += nca;
    h.HLA_SBD += sbd;
    h.HLA_Z00 += z00;
    h.HLA_Z05 += z05;
    h.HLA_Z22 += z22;
    h.HLA_D05 += d05;
    h.HLA_D22 += d22;
}

void storeHeaderChange(TData& d, const QString& number, const HeaderChange& x) {
    d.db.exec(QStringLiteral("UPDATE {FAK} SET HLA_CUH = HLA_CUH + ?, HLA_PCA = HLA_PCA + ?, "
                             "HLA_NCA = HLA_NCA + ?, HLA_SBD = HLA_SBD + ?, HLA_Z00 = HLA_Z00 + ?, "
                             "HLA_Z05 = HLA_Z05 + ?, HLA_Z22 = HLA_Z22 + ?, HLA_D05 = HLA_D05 + ?, "
                             "HLA_D22 = HLA_D22 + ? WHERE HLA_DO1 = ?"),
              {x.cuh, x.pca, x.nca, x.sbd, x.z00, x.z05, x.z22, x.d05, x.d22, number},
              "invoice header");
}

bool saveInvoiceHeader(TData& d, const InvoiceHeader& h) {
    if (h.isNew()) {
        return true;
    }
    try {
        d.db.update("FAK",
                    {{s("HLA_DZP"), h.HLA_DZP},
                     {s("HLA_DSP"), h.HLA_DSP},
                     {s("HLA_ODB"), h.HLA_ODB},
                     {s("HLA_ODP"), h.HLA_ODP},
                     {s("HLA_NAC"), h.HLA_NAC},
                     {s("HLA_FUH"), h.HLA_FUH},
                     {s("HLA_FDO"), h.HLA_FDO},
                     {s("HLA_DO2"), h.HLA_DO2}},
                    QStringLiteral("HLA_DO1 = ?"), {h.HLA_DO1}, "invoice header");
        return true;
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return false;
    }
}

bool applyBranch(TData& d, InvoiceHeader& h, const QString& branch) {
    const QString code = branch.trimmed();
    if ((h.HLA_ODB + code).size() <= 9) {
        return false;
    }
    const auto b = d.db.selectOne(
        QStringLiteral("SELECT POS_KOD, POS_FIR, POS_FUH, POS_FDO FROM {EXP} WHERE POS_HLA = ? "
                       "AND POS_KOD = ?"),
        {h.HLA_ODB, code}, "branch");
    if (!b) {
        return false;
    }
    h.HLA_ODP = b->text(s("POS_KOD"));
    h.HLA_NAC = b->text(s("POS_FIR"));
    if (h.isNew()) {
        h.HLA_FUH = b->text(s("POS_FUH"));
        h.HLA_FDO = b->text(s("POS_FDO"));
    }
    return true;
}

QVariantMap InvoiceHeader::values() const {
    return {{s("HLA_DO1"), HLA_DO1}, {s("HLA_DAT"), HLA_DAT}, {s("HLA_DVS"), HLA_DVS},
            {s("HLA_DZP"), HLA_DZP}, {s("HLA_DSP"), HLA_DSP}, {s("HLA_ODB"), HLA_ODB},
            {s("HLA_ODP"), HLA_ODP}, {s("HLA_NAC"), HLA_NAC}, {s("HLA_FUH"), HLA_FUH},
            {s("HLA_FDO"), HLA_FDO}, {s("HLA_CEN"), HLA_CEN}, {s("HLA_DO2"), HLA_DO2},
            {s("HLA_REF"), HLA_REF}, {s("HLA_SLE"), HLA_SLE}, {s("HLA_CUH"), HLA_CUH},
            {s("HLA_FHV"), HLA_FHV}, {s("HLA_PCA"), HLA_PCA}, {s("HLA_NCA"), HLA_NCA},
            {s("HLA_Z00"), HLA_Z00}, {s("HLA_Z05"), HLA_Z05}, {s("HLA_Z22"), HLA_Z22},
            {s("HLA_D05"), HLA_D05}, {s("HLA_D22"), HLA_D22}, {s("HLA_SBD"), HLA_SBD}};
}

InvoiceHeader InvoiceHeader::fromRecord(const Record& r) {
    InvoiceHeader h;
    h.HLA_DO1 = r.text(s("HLA_DO1"));
    h.HLA_DAT = r.date(s("HLA_DAT"));
    h.HLA_DVS = r.date(s("HLA_DVS"));
    h.HLA_DZP = r.date(s("HLA_DZP"));
    h.HLA_DSP = r.date(s("HLA_DSP"));
    h.HLA_ODB = r.text(s("HLA_ODB"));
    h.HLA_ODP = r.text(s("HLA_ODP"));
    h.HLA_NAC = r.text(s("HLA_NAC"));
    h.HLA_FUH = r.text(s("HLA_FUH"));
    h.HLA_FDO = r.text(s("HLA_FDO"));
    h.HLA_CEN = r.text(s("HLA_CEN"));
    h.HLA_DO2 = r.text(s("HLA_DO2"));
    h.HLA_REF = r.text(s("HLA_REF"));
    h.HLA_SLE = r.number(s("HLA_SLE"));
    h.HLA_CUH = r.number(s("HLA_CUH"));
    h.HLA_FHV = r.number(s("HLA_FHV"));
    h.HLA_PCA = r.number(s("HLA_PCA"));
    h.HLA_NCA = r.number(s("HLA_NCA"));
    h.HLA_Z00 = r.number(s("HLA_Z00"));
    h.HLA_Z05 = r.number(s("HLA_Z05"));
    h.HLA_Z22 = r.number(s("HLA_Z22"));
    h.HLA_D05 = r.number(s("HLA_D05"));
    h.HLA_D22 = r.number(s("HLA_D22"));
    h.HLA_SBD = r.number(s("HLA_SBD"));
    return h;
}

InvoiceHeader newInvoiceHeader() {
    InvoiceHeader h;
    const QDate today = QDate::currentDate();
    h.HLA_DVS = h.HLA_DAT = h.HLA_DSP = h.HLA_DZP = today;
    return h;
}

bool applyCustomer(TData& d, InvoiceHeader& h, const QString& customerCode) {
    const auto c = d.db.selectOne(QStringLiteral("SELECT * FROM {EXT} WHERE EXT_KOD = ?"),
                                  {customerCode.trimmed()}, "customer");
    if (!c || customerCode.trimmed().isEmpty()) {
        return false;
    }
    h.HLA_ODB = c->text(s("EXT_KOD"));
    h.HLA_NAC = c->text(s("EXT_NAC"));
    d.SetLastOdb(h.HLA_ODB, s("KOD"));
    if (h.isNew()) {
        const qint64 branches = c->integer(s("EXT_CIS"));
        h.HLA_ODP = branches > 1 ? QString() : ZeroPad(QString::number(branches), 3);
        h.HLA_DSP = QDate::currentDate().addDays(qint64(c->number(s("EXT_SPL"))));
        h.HLA_FUH = c->text(s("EXT_FUH"));
        h.HLA_FDO = c->text(s("EXT_FDO"));
        h.HLA_CEN = c->text(s("EXT_CEN"));
        h.HLA_SLE = c->number(s("EXT_SLE"));
    }
    if (h.HLA_CEN.size() == 1) {
        setPriceBasisFromList(d, h.HLA_CEN);
    }
    return true;
}

QDate clampTaxableSupplyDate(const QDate& issued, const QDate& supply) {
    if (issued.isValid() && supply.isValid() && supply.daysTo(issued) > 15) {
        return issued.addDays(-15);
    }
    return supply;
}

bool isValidInvoiceDiscount(double percent) {
    return percent > -10 && percent < 100;
}

bool numberInvoice(TData& d, InvoiceHeader& h) {
    if (!h.isNew()) {
        return true;
    }
    InvoiceHeader numbered = h;
    const QString number = issueDocumentNumber(d, "CIS_FAK", [&](const QString& n) {
        numbered.HLA_DO1 = n;
        numbered.HLA_DAT = QDate::currentDate();
        numbered.HLA_REF = d.currentUser.USR_INI;
        d.db.insert("FAK", numbered.values(), "invoice number");
    });
    if (number.isEmpty()) {
        return false;
    }
    h = numbered;
    if (h.HLA_CEN.size() == 1) {
        setPriceBasisFromList(d, h.HLA_CEN);
    }
    return true;
}

/*
 * One sale line:
 *  1. the stock check where asked;
 *  2. net prices from the price basis;
 *  3. journal records and header totals in one transaction (nothing is written on failure);
 *  4. the in-memory line and the header kept by the editor.
 */
bool postSaleLine(TData& d, InvoiceHeader& h, DokladObsah& lines, const SaleInput& in,
                  bool stockCheck) {
    if (h.isNew() || in.quantity <= 0) {
        return false;
    }
    if (stockCheck && !KontrolaStavu(d, in.kav, in.ind, 0, -in.quantity)) {
        return false;
    }
    DokladRadek line;
    line.DOK_KAV = in.kav;
    line.DOK_IND = in.ind;
    line.DOK_NAZ = in.name;
    line.DOK_SKU = in.group;
    line.DOK_CIS = h.HLA_DO1;
    line.DOK_KUS = in.quantity;
    line.DOK_PC1 = in.salePrice;
    line.DOK_NC1 = in.purchasePrice;
    line.DOK_DAN = in.vat;
    line.DOK_PCC = in.quantity * in.salePrice;
    line.DOK_NCC = in.quantity * in.purchasePrice;
    line.DOK_PCS = in.quantity * in.listPrice;
    line.DOK_RAB = (in.salePrice - in.listPrice) * in.quantity;
    line.DOK_DPH = lineVat(d, line.DOK_PCC, in.vat);
    if (line.DOK_PCS != 0) {
        line.DOK_RAP = -line.DOK_RAB / (line.DOK_PCS / 100);
    }
    const HeaderChange delta =
        deltaFor(d, in.quantity, in.salePrice, in.purchasePrice, in.vat, line.DOK_DPH);
    if (!postWithHeader(d, h, in.kav, in.ind, net(d, in.listPrice, in.vat), -in.quantity, in.vat,
                        net(d, in.salePrice, in.vat), delta)) {
        return false;
    }
    lines.append(line);
    delta.applyTo(h);
    return true;
}

AllocationResult sellCard(TData& d, InvoiceHeader& h, DokladObsah& lines, const QString& kav,
                          double quantity, double salePrice, double listPrice,
                          std::optional<double> vat) {
    AllocationResult result;
    if (quantity <= 0) {
        return result;
    }
    try {
        const auto item = d.db.selectOne(
            QStringLiteral(
                "SELECT SOR_NAC, SOR_SKU, SOR_DAN, SOR_SKL FROM {SOR} WHERE SOR_KAV = ?"),
            {kav}, "sale");
        const auto variants = d.db.select(
            QStringLiteral("SELECT SKL_IND, SKL_STA, SKL_SNC FROM {SKL} WHERE SKL_KAV = ? ORDER BY "
                           "SKL_IND"),
            {kav}, "sale");
        if (!item || variants.empty() || !numberInvoice(d, h)) {
            return result;
        }
        SaleInput in;
        in.kav = kav;
        in.salePrice = salePrice;
        in.listPrice = listPrice;
        in.vat = vat.value_or(item->number(s("SOR_DAN")));
        in.name = item->text(s("SOR_NAC"));
        in.group = item->text(s("SOR_SKU"));
        if (!item->boolean(s("SOR_SKL"))) {
            in.ind = variants.front().text(s("SKL_IND"));
            in.purchasePrice = variants.front().number(s("SKL_SNC"));
            in.quantity = quantity;
            if (postSaleLine(d, h, lines, in, false)) {
                result.invoiced = quantity;
                result.lines = 1;
            }
            return result;
        }
        double remaining = quantity;
        for (const Record& v : variants) {
            const double stock = v.number(s("SKL_STA"));
            if (remaining <= 0) {
                break;
            }
            if (stock <= 0) {
                continue;
            }
            in.ind = v.text(s("SKL_IND"));
            in.purchasePrice = v.number(s("SKL_SNC"));
            in.quantity = std::min(remaining, stock);
            if (postSaleLine(d, h, lines, in, true)) {
                result.invoiced += in.quantity;
                ++result.lines;
            }
            remaining -= in.quantity;
        }
        result.missing = quantity - result.invoiced;
    } catch (const StoreError&) {
        d.user().message(QStringLiteral("Osetreni vyjimky"));
        return result;
    }
    // The rest is not invoiced; the user must know, not find out from the total.
    if (result.missing > 0) {
        d.user().message(
            QStringLiteral("Karta %1: vyfakturováno %2 kusů, %3 kusů není na skladě "
                           "a nebylo vyfakturováno.")
                .arg(kav, quantityText(result.invoiced), quantityText(result.missing)));
    }
    return result;
}

bool refuseForDiscounts(TData& d, const QString& number) {
    const double discounts =
        d.db.scalar(QStringLiteral("SELECT COALESCE(SUM(FAS_SLE), 0) FROM {FAS} WHERE FAS_FAK = ?"),
                    {number}, "discounts")
            .toDouble();
    if (discounts == 0) {
        return false;
    }
    d.user().message(QStringLiteral("Na faktuře jsou slevy ve výši ") +
                     QString::asprintf("%12.1f", discounts).replace(u'.', u',') +
                     QStringLiteral(" Kč."));
    return true;
}

bool changeLineQuantity(TData& d, InvoiceHeader& h, DokladObsah& lines, int lineIndex,
                        double newQuantity, double listPrice, bool listPriceNet) {
    if (lineIndex < 0 || lineIndex >= lines.size() || h.isNew()) {
        return false;
    }
    DokladRadek& line = lines[lineIndex];
    try {
        if (refuseForDiscounts(d, h.HLA_DO1)) {
            return false;
        }
        const double q0 = line.DOK_KUS;
        const auto stock = d.db.selectOne(
            QStringLiteral("SELECT k.SKL_STA, s.SOR_SKL FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = "
                           "k.SKL_KAV WHERE k.SKL_KAV = ? AND k.SKL_IND = ?"),
            {line.DOK_KAV, line.DOK_IND}, "change");
        if (stock && stock->boolean(s("SOR_SKL")) &&
            stock->number(s("SKL_STA")) + q0 - newQuantity < 0) {
            d.user().message(QStringLiteral("Na skladě je pouze ") +
                             quantityText(stock->number(s("SKL_STA")) + q0) +
                             QStringLiteral(" kusů !"));
            return false;
        }
        const double diff = newQuantity - q0;
        const double price = line.DOK_PC1;
        const double vat = line.DOK_DAN;
        const double vatDiff = lineVat(d, diff * price, vat);
        const HeaderChange delta = deltaFor(d, diff, price, line.DOK_NC1, vat, vatDiff);
        const double listNet = listPriceNet ? listPrice : net(d, listPrice, vat);
        if (!postWithHeader(d, h, line.DOK_KAV, line.DOK_IND, listNet, q0 - newQuantity, vat,
                            net(d, price, vat), delta)) {
            d.user().message(QStringLiteral("Nepotvrzen zápis do karty"));
            return false;
        }
        line.DOK_KUS = newQuantity;
        line.DOK_PCC += diff * price;
        line.DOK_NCC += diff * line.DOK_NC1;
        line.DOK_PCS += diff * listPrice;
        line.DOK_RAB += (price - listPrice) * diff;
        line.DOK_DPH += vatDiff;
        line.DOK_RAP = line.DOK_PCS != 0 ? -line.DOK_RAB / (line.DOK_PCS / 100) : line.DOK_RAP;
        delta.applyTo(h);
        return true;
    } catch (const StoreError&) {
        d.user().message(QStringLiteral("Osetreni vyjimky"));
        return false;
    }
}

bool sellVariant(TData& d, InvoiceHeader& h, DokladObsah& lines, const QString& kav,
                 const QString& ind, double quantity, double salePrice, double vat) {
    if (quantity <= 0) {
        return false;
    }
    try {
        const auto v = d.db.selectOne(
            QStringLiteral(
                "SELECT s.SOR_NAC, s.SOR_SKU, s.SOR_SKL, k.SKL_SNC FROM {SKL} k JOIN "
                "{SOR} s ON s.SOR_KAV = k.SKL_KAV WHERE k.SKL_KAV = ? AND k.SKL_IND = ?"),
            {kav, ind}, "sale");
        if (!v || !numberInvoice(d, h)) {
            return false;
        }
        // Purchase prices are net: the markup path always works in price basis 1.
        d.priceBasis = 1;
        SaleInput in;
        in.kav = kav;
        in.ind = ind;
        in.quantity = quantity;
        in.salePrice = salePrice;
        in.listPrice = v->number(s("SKL_SNC"));
        in.purchasePrice = in.listPrice;
        in.vat = vat;
        in.name = v->text(s("SOR_NAC"));
        in.group = v->text(s("SOR_SKU"));
        // A non-stock item holds no stock to check against.
        return postSaleLine(d, h, lines, in, v->boolean(s("SOR_SKL")));
    } catch (const StoreError&) {
        d.user().message(QStringLiteral("Osetreni vyjimky"));
        return false;
    }
}

bool canEditInvoice(TData& d, const QDate& created) {
    return HasRight(
        d, created == QDate::currentDate() ? QStringLiteral("008") : QStringLiteral("009"));
}

InvoiceRowState invoiceRowState(bool paid, double total, const QDate& due, const QDate& today) {
    if (paid || compareAmounts(total, 0) <= 0) {
        return InvoiceRowState::Normal;
    }
    return due.isValid() && today > due ? InvoiceRowState::Overdue : InvoiceRowState::Unpaid;
}

QString invoiceNumberSearchKey(const QString& typed, const QString& currentNumber) {
    const QString text = typed.trimmed();
    const QString current = currentNumber.trimmed();
    if (text.size() >= current.size()) {
        return text;
    }
    return current.left(current.size() - text.size()) + text;
}

bool finishPrintedInvoice(TData& d, const QString& number) {
    try {
        const auto r = d.db.selectOne(
            QStringLiteral("SELECT HLA_Z00 + HLA_Z05 + HLA_Z22 + HLA_D05 + HLA_D22 - HLA_SBD AS S "
                           "FROM {FAK} WHERE HLA_DO1 = ?"),
            {number}, "print totals");
        if (!r) {
            return false;
        }
        const double total = r->number(s("S"));
        const double rounded = RoundUpToCrowns(total);
        d.db.update("FAK", {{s("HLA_FHV"), rounded - total}, {s("HLA_CUH"), rounded}},
                    QStringLiteral("HLA_DO1 = ?"), {number}, "print totals");
        return true;
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
        return false;
    }
}

void Ukonceni(TData& d, InvoiceHeader& h) {
    for (double* x : {&h.HLA_Z00, &h.HLA_Z05, &h.HLA_Z22, &h.HLA_D05, &h.HLA_D22, &h.HLA_SBD}) {
        *x = RoundTo(*x, 2);
    }
    const double total = h.HLA_Z00 + h.HLA_Z05 + h.HLA_Z22 + h.HLA_D05 + h.HLA_D22 - h.HLA_SBD;
    const double rounded = RoundUpToCrowns(total);
    h.HLA_FHV = rounded - total;
    h.HLA_CUH = rounded;
    if (h.isNew()) {
        return;
    }
    try {
        d.db.update("FAK",
                    {{s("HLA_Z00"), h.HLA_Z00},
                     {s("HLA_Z05"), h.HLA_Z05},
                     {s("HLA_Z22"), h.HLA_Z22},
                     {s("HLA_D05"), h.HLA_D05},
                     {s("HLA_D22"), h.HLA_D22},
                     {s("HLA_SBD"), h.HLA_SBD},
                     {s("HLA_FHV"), h.HLA_FHV},
                     {s("HLA_CUH"), h.HLA_CUH}},
                    QStringLiteral("HLA_DO1 = ?"), {h.HLA_DO1}, "Ukonceni");
    } catch (const StoreError& e) {
        d.user().message(e.userMessage());
    }
}

bool loadInvoice(TData& d, const QString& number, InvoiceHeader& h, DokladObsah& lines) {
    const auto r = d.db.selectOne(QStringLiteral("SELECT * FROM {FAK} WHERE HLA_DO1 = ?"), {number},
                                  "invoice");
    if (!r) {
        return false;
    }
    h = InvoiceHeader::fromRecord(*r);
    if (h.HLA_CEN.size() != 1 || !setPriceBasisFromList(d, h.HLA_CEN)) {
        return false;
    }
    lines.clear();
    GetDoklad(d, lines, number, kListCodes, kDokladFaktura, kDifferenceCodes, kQuantityCodes,
              kSpecialCodes);
    return true;
}

}  // namespace zborn
