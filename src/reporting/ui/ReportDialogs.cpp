#include "reporting/ui/ReportDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "core/ui/FieldChecks.h"
#include "reporting/MarginLimits.h"

namespace zborn {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const char* const kDocumentsCaption = "Sestava přehledu dokladů";
const char* const kExportXls = "Export data do souboru XLS ( MS Excel )";
const char* const kExportExcel = "Export dat do MS Excelu";
const char* const kIssuedFrom = "Přehled dokl. vyst. od data";
const char* const kSalesFrom = "Přehled za období prodeje od data";
const char* const kTo = "do data";

}  // namespace

TSesPrehOdDo::TSesPrehOdDo(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesPrehOdDo", u(kDocumentsCaption), parent) {
    addDates(u(kIssuedFrom), u(kTo));
    anyStockDate_ =
        addCheck(u("Částka dokladu bez ohledu kdy byl pohyb na skladě."), "ignoreStockDate");
    addExport(u(kExportXls));
    finish();
}

bool TSesPrehOdDo::fill(ReportOptions& o) {
    o.ignoreStockDate = anyStockDate_->isChecked();
    return true;
}

TSesPrehDodOdDo::TSesPrehDodOdDo(TData& d, QWidget* parent)
    : TSesPrehDodOdDo(d, "TSesPrehDodOdDo", u("Setřízeno dle dodavatele"), parent) {}

TSesPrehDodOdDo::TSesPrehDodOdDo(TData& d, const char* name, const QString& partnerCaption,
                                 QWidget* parent)
    : ReportDialog(d, name, u(kDocumentsCaption), parent) {
    addDates(u(kIssuedFrom), u(kTo));
    addExport(u(kExportXls));
    sort_ = addChoices(u("Setřízení sestavy"), {u("Setřízeno dle císla dokladu"), partnerCaption},
                       "sort");
    finish();
}

bool TSesPrehDodOdDo::fill(ReportOptions& o) {
    o.sortOrder = sort_->checkedId();
    return true;
}

TSesPrehDobOdDo::TSesPrehDobOdDo(TData& d, QWidget* parent)
    : TSesPrehDodOdDo(d, "TSesPrehDobOdDo", u("Setřízeno dle odběratele"), parent) {}

TSesPrehFakOdDo::TSesPrehFakOdDo(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesPrehFakOdDo", u(kDocumentsCaption), parent) {
    addDates(u("Sestava dokladů od data"), u(kTo));
    addExport(u(kExportXls));
    paid_ =
        addChoices(QString(),
                   {u("Zařadit všechny vystavené faktury"), u("Zařadit pouze zaplacené faktury"),
                    u("Zařadit pouze nezaplacené faktury")},
                   "paid");
    dateKind_ = addChoices(
        QString(),
        {u("Datumem je datum vystavení fakury"), u("Datumem je datum zdanitelného plněné"),
         u("Datumem je datum splatnosti faktury")},
        "dateKind");
    customer_ = customerCodeField(d, this);
    filter_ = addFilter(u("Filtr na odběratele"), customer_, "filter");
    finish();
}

bool TSesPrehFakOdDo::fill(ReportOptions& o) {
    o.paidFilter = paid_->checkedId();
    o.dateKind = dateKind_->checkedId();
    return filterCode(filter_, customer_, o);
}

TSesPrehOdDoSklad::TSesPrehOdDoSklad(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesPrehOdDoSklad", u("Sestava přehledu položek"), parent) {
    addDates(u(kIssuedFrom), u(kTo));
    anyDocumentDate_ =
        addCheck(u("Sestava  bez ohledu na datum vytvoření dokladu"), "ignoreStockDate");
    addExport(u(kExportXls));
    finish();
}

bool TSesPrehOdDoSklad::fill(ReportOptions& o) {
    o.ignoreStockDate = anyDocumentDate_->isChecked();
    return true;
}

TSesPrehPokOdDo::TSesPrehPokOdDo(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesPrehPokOdDo", u("Sestava pokladní knihy"), parent) {
    addDates(u(kIssuedFrom), u(kTo));
    addExport(u(kExportXls));
    operation_ = listCodeField(d, this, "FIN");
    operation_->setMaxLength(3);
    filter_ = addFilter(u("Filtr na finanční operaci"), operation_, "filter");
    finish();
}

bool TSesPrehPokOdDo::fill(ReportOptions& o) {
    return filterCode(filter_, operation_, o);
}

TSesSkl::TSesSkl(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesSkl", u("Sestava S - skladové zásoby"), parent) {
    addDates(u("Sestava skladu k datu"), {});
    level_ = addChoices(
        u("Typ sestavy"),
        {u("Sestava na úrovni položky sortimentu "), u("Sestava na úrovni  varianty nákupní ceny")},
        "level");
    sort_ = addChoices(u("Třídění sestavy"),
                       {u("Třídit dle čísla karty"), u("Třídit dle názvu položky ")}, "sort");
    addExport(u("Exportovat data do souboru XLS ( MS Excel )"));
    finish();
}

bool TSesSkl::fill(ReportOptions& o) {
    o.variantLevel = level_->checkedId() == 1;
    o.sortOrder = sort_->checkedId();
    return true;
}

TSesH::TSesH(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesH", u("Sestava H - obrat skladu"), parent) {
    addDates(u("Sestava obratu  od  data"), u(kTo));
    finish();
}

TSesKartaForm::TSesKartaForm(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesKartaForm", u("Sestava skladové karty"), parent) {
    card_ = cardCodeField(d, this);
    card_->setObjectName(QStringLiteral("card"));
    addRow(u("Číslo karty sortimentu"), card_);
    addDates(u("od data"), u("do data "));
    finish();
    card_->setFocus();
}

bool TSesKartaForm::fill(ReportOptions& o) {
    if (!card_->validate()) {
        card_->setFocus();
        return false;
    }
    o.card = card_->text().trimmed();
    return true;
}

TSestMarzi::TSestMarzi(TData& d, QWidget* parent)
    : ReportDialog(d, "TSestMarzi", u("Sestava kontroly marží"), parent) {
    addDates(u(kSalesFrom), u(kTo));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("margin"));
    auto* grid = new QGridLayout(frame);
    choice_ = new QButtonGroup(frame);
    const auto number = [frame](const char* name, int value) {
        auto* e = new QSpinBox(frame);
        e->setObjectName(QString::fromLatin1(name));
        e->setRange(-999999, 999999);
        e->setValue(value);
        return e;
    };
    const QStringList captions{u("S marží vyšší než"), u("S marží v rozsahu od"),
                               u("S marží nižší než")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], frame);
        b->setObjectName(QStringLiteral("margin%1").arg(i));
        choice_->addButton(b, i);
        grid->addWidget(b, i, 0);
    }
    choice_->button(0)->setChecked(true);
    above_ = number("above", 0);
    from_ = number("rangeFrom", 0);
    to_ = number("rangeTo", 999);
    below_ = number("below", 0);
    grid->addWidget(above_, 0, 1);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(new QLabel(u("% do"), frame), 1, 2);
    grid->addWidget(to_, 1, 3);
    grid->addWidget(below_, 2, 1);
    addWidget(frame);
    // The box changes nothing in the report; it is kept as the dialog has always shown it.
    addCheck(u("Detailní rozpis položek"), "detail");
    addExport(u(kExportExcel));
    finish();
}

bool TSestMarzi::fill(ReportOptions& o) {
    for (QSpinBox* e : {above_, from_, to_, below_}) {
        e->interpretText();
    }
    const MarginLimits limits =
        marginLimits(static_cast<MarginChoice>(choice_->checkedId()), above_->value(),
                     from_->value(), to_->value(), below_->value());
    o.marginLow = limits.low;
    o.marginHigh = limits.high;
    return true;
}

TSesZaVyrobce::TSesZaVyrobce(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesZaVyrobce", u("Sestava prodeje za výrobce"), parent) {
    addDates(u(kSalesFrom), u(kTo));
    manufacturer_ = listCodeField(d, this, "SVR");
    manufacturer_->setObjectName(QStringLiteral("manufacturer"));
    manufacturer_->setMaxLength(3);
    addRow(u("Kód výrobce ( zadán u položky skladu )"), manufacturer_);
    addExport(u(kExportExcel));
    finish();
}

bool TSesZaVyrobce::fill(ReportOptions& o) {
    if (!manufacturer_->validate()) {
        manufacturer_->setFocus();
        return false;
    }
    o.manufacturer = manufacturer_->text().trimmed();
    return true;
}

TSesZaOdber::TSesZaOdber(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesZaOdber", u("Položková sestava prodeje odběratele"), parent) {
    addDates(u(kSalesFrom), u(kTo));
    customer_ = customerCodeField(d, this);
    customer_->setObjectName(QStringLiteral("customer"));
    branch_ = branchCodeField(d, this, customer_);
    branch_->setObjectName(QStringLiteral("branch"));
    addRow(u("Kód odběratele  (pobočky )"), customer_);
    addRow(QString(), branch_);
    addWidget(new QLabel(u("(do pobočky zadejte 000 pro sestavu za všechny pobočky )"), this));
    creditNotes_ =
        addCheck(u("Zahrnout i dobropisy vystavené v tomto období"), "creditNotes", true);
    addExport(u(kExportExcel));
    finish();
}

bool TSesZaOdber::fill(ReportOptions& o) {
    for (CodeField* field : {customer_, branch_}) {
        if (!field->validate()) {
            field->setFocus();
            return false;
        }
    }
    o.customer = customer_->text().trimmed();
    o.branch = branch_->text().trimmed();
    o.includeCreditNotes = creditNotes_->isChecked();
    return true;
}

TSesObrOdDo::TSesObrOdDo(TData& d, QWidget* parent)
    : ReportDialog(d, "TSesObrOdDo", u("Sestava obratu skladu"), parent) {
    addDates(u("Přehled obratu od data"), u(kTo));
    addExport(u(kExportXls));
    sort_ = addChoices(u("Setřízení sestavy"),
                       {u("Setřízeno dle karty sortimentu "), u("Setřízeno dle názvu sortimentu"),
                        u("Setřízeno dle skupiny a názvu sortimentu")},
                       "sort");
    manufacturer_ = listCodeField(d, this, "SVR");
    manufacturer_->setMaxLength(3);
    filter_ = addFilter(u("Filtr na výrobce"), manufacturer_, "filter");
    finish();
}

bool TSesObrOdDo::fill(ReportOptions& o) {
    o.sortOrder = sort_->checkedId();
    if (!filterCode(filter_, manufacturer_, o)) {
        return false;
    }
    if (o.filterActive) {
        o.manufacturer = o.filterCode;
    }
    return true;
}

}  // namespace zborn
