#include "reports/ReservationPrint.h"

#include "reports/InvoicePrintData.h"
#include "stock/Document.h"

namespace zborn {

namespace {

QString q(const char* s) {
    return QString::fromUtf8(s);
}

QString proformaNotFound(const QString& number) {
    return q("Proforma ") + number + q(" nebyla nalezena.");
}

QString orderNotFound(const QString& number) {
    return q("Objednávka ") + number + q(" nebyla nalezena.");
}

void proformaLines(TData& d, DokladObsah& lines, const QString& number) {
    loadDocumentLines(d, proformaKind(), number, lines);
}

void orderLines(TData& d, DokladObsah& lines, const QString& number) {
    loadDocumentLines(d, orderKind(), number, lines);
}

const PrintedDocument kProforma{"PRF", proformaNotFound, proformaLines};
const PrintedDocument kOrder{"OBJ", orderNotFound, orderLines};

}  // namespace

const std::vector<PrintForm>& proformaPrintForms() {
    static const std::vector<PrintForm> forms = [] {
        const PrintForm* invoice = findForm(invoicePrintForms(), kSestavaFaktura);
        PrintForm f = *invoice;
        f.kind = kSestavaProforma;
        f.title = q("Proforma faktura ");
        f.numberLabel = q("\tProforma číslo\t");
        f.continuation = q("Pokračování proformy ");
        f.recap.total = q("Celková částka k úhradě");
        f.recapTotalOnly = true;
        f.constantSymbol = q("0008");
        f.footerLabel = q("Zborn proforma");
        // The word of its number label ("Proforma číslo"): the payment is no invoice's.
        f.qrWord = q("PROFORMA");
        return std::vector<PrintForm>{f};
    }();
    return forms;
}

const std::vector<PrintForm>& orderPrintForms() {
    static const std::vector<PrintForm> forms = [] {
        const PrintForm* invoice = findForm(invoicePrintForms(), kSestavaFaktura);
        PrintForm f = *invoice;
        f.kind = kSestavaObjednavka;
        f.title = q("Potvrzení objednávky ");
        f.numberLabel = q("\tDoklad číslo\t");
        f.continuation = q("Pokračování objednávky ");
        f.valueTotal = q("Celkem součet hodnoty objednaného zboží");
        f.constantSymbol = q("0008");
        f.recapNote = q("\tÚdaje o daních jsou pouze informativní, toto není daňový doklad !");
        f.qrPayment = false;  // a confirmation asks for no payment
        f.footerLabel = q("Zborn objednávka");
        return std::vector<PrintForm>{f};
    }();
    return forms;
}

bool registerReservationPrints(PrintRegistry& registry) {
    return registerDocumentForms(registry, QStringLiteral("proforma"), kProforma,
                                 proformaPrintForms()) &&
           registerDocumentForms(registry, QStringLiteral("objednávka"), kOrder, orderPrintForms());
}

std::optional<DocumentPrintData> loadProformaPrintData(TData& d, const QString& number) {
    return loadDocumentPrintData(d, kProforma, number);
}

}  // namespace zborn
