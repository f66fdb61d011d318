#include "core/ui/TZakladniForm.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "core/config/TData.h"
#include "core/store/Warehouse.h"

namespace zborn {

namespace {

struct MenuItem {
    const char* menu;     // top-level caption
    const char* submenu;  // nullptr for a direct item
    const char* caption;
    const char* shortcut;
};

// Every menu of the program as it will be; screens not built yet stay disabled.
const MenuItem kMenu[] = {
    {"&Přehledy", nullptr, "Výběr &skladu", "F12"},
    {"&Přehledy", nullptr, "Přehled skladu", "Shift+F1"},
    {"&Přehledy", nullptr, "Přehled odběratelů", "Shift+F2"},
    {"&Přehledy", nullptr, "Přehled dodavatelů", "Shift+F3"},
    {"&Přehledy", nullptr, "Skladové pohyby", nullptr},
    {"&Přehledy", nullptr, "Pokladní deník", nullptr},
    {"&Doklady", nullptr, "Odběratelské faktury", "Shift+F5"},
    {"&Doklady", nullptr, "Příjem od dodavatele", "Shift+F6"},
    {"&Doklady", nullptr, "Dobropisy odběrateli", "Shift+F7"},
    {"&Doklady", nullptr, "Vratky dodavateli", nullptr},
    {"&Doklady", nullptr, "Výdejky meziskladové", nullptr},
    {"&Doklady", nullptr, "Příjemky meziskladové", nullptr},
    {"&Doklady", nullptr, "Objednávky přijaté", "Shift+F8"},
    {"&Doklady", nullptr, "Odběratelské proformy", "Shift+F9"},
    {"&Doklady", nullptr, "Doklady o přecenění", nullptr},
    {"&Doklady", "Prodej za hotové", "Účtenky", nullptr},
    {"&Doklady", "Prodej za hotové", "Pokladní výčetky", nullptr},
    {"&Doklady", nullptr, "Inventury skladu", nullptr},
    {"&Informace", "Sortiment a sklad", "Sestava zásoby na skladě", nullptr},
    {"&Informace", "Sortiment a sklad", "Sestava skladové karty", nullptr},
    {"&Informace", "Sortiment a sklad", "Dokladová sestava skladových pohybů", nullptr},
    {"&Informace", "Sortiment a sklad", "Výpis podlimitních zásob", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava vystavených  faktur", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava vystavených proforem", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava kontroly marží", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava prodeje za výrobce", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava prodeje za odběratele ", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava obratu zboží", nullptr},
    {"&Informace", "Faktury,  proformy a prodej", "Sestava výčetek prodeje", nullptr},
    {"&Informace", "Vnitřní převod mazi sklady", "Sestava vystavených příjemek", nullptr},
    {"&Informace", "Vnitřní převod mazi sklady", "Sestava vystavených výdejek", nullptr},
    {"&Informace", "Vnitřní převod mazi sklady",
     "Sestava vydaných položek skladu dle data skladové operace", nullptr},
    {"&Nastavení", "Číselníky", "Druhy sortimentu", nullptr},
    {"&Nastavení", "Číselníky", "Skupiny sortimentu", nullptr},
    {"&Nastavení", "Číselníky", "Podskupiny sortimentu", nullptr},
    {"&Nastavení", "Číselníky", "Výrobci ", nullptr},
    {"&Nastavení", "Číselníky", "Typ odběratele", nullptr},
    {"&Nastavení", "Číselníky", "Typ odběratele pro slevy", nullptr},
    {"&Nastavení", "Číselníky", "Obchodní zástupci", nullptr},
    {"&Nastavení", "Číselníky", "Vnitřní jednotky vlastníka", nullptr},
    {"&Nastavení", "Číselníky", "Typ kalkulace cen", nullptr},
    {"&Nastavení", "Uživatelé", "Přehled uživatelů", nullptr},
    {"&Nastavení", "Uživatelé", "Přehled skupin uživatelů", nullptr},
    {"&Nastavení", nullptr, "Údaje o firmě", nullptr},
    {"&Nastavení", "Servis", "Indexace souborů", nullptr},
    {"&Nastavení", "Servis", "Nastavení zařízení", nullptr},
    {"&Nastavení", "Servis", "Číselné řady dokladů", nullptr},
    {"&Nastavení", "Servis", "Export stavu skladu jako výdejka", nullptr},
    {"&Nastavení", "Servis", "Změna čísla karty skladu ", nullptr},
    {"&Nastavení", "Servis", "Export sortimentu", nullptr},
    {"&Nastavení", "Servis", "Import sortimentu", nullptr},
    {"&Nastavení", "Servis", "Odstarnění karty sortimentu", nullptr},
    {"&Nastavení", "Servis", "Odstranění vyřazených karet", nullptr},
};

}  // namespace

TZakladniForm::TZakladniForm(TData& data, QWidget* parent) : QMainWindow(parent), data_(data) {
    setObjectName(QStringLiteral("TZakladniForm"));
    buildMenus();
    userPane_ = new QLabel(this);
    userPane_->setObjectName(QStringLiteral("statusUser"));
    clockPane_ = new QLabel(this);
    capsPane_ = new QLabel(this);
    numPane_ = new QLabel(this);
    statusBar()->addWidget(userPane_, 1);
    statusBar()->addPermanentWidget(clockPane_);
    statusBar()->addPermanentWidget(capsPane_);
    statusBar()->addPermanentWidget(numPane_);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TZakladniForm::refreshStatus);
    clock->start(1000);

    try {
        const auto owner = data_.db.selectOne(
            QStringLiteral("SELECT VLA_JED, VLA_NAC, VLA_VER FROM {VLA} ORDER BY ROW_ID"), {},
            "caption");
        if (owner) {
            data_.mainCaption = QStringLiteral("Zborn  4.17") + QStringLiteral(" - ") +
                                owner->text(QStringLiteral("VLA_JED")) + u' ' +
                                owner->text(QStringLiteral("VLA_NAC"));
            data_.databaseVersion = owner->text(QStringLiteral("VLA_VER"));
        }
    } catch (const StoreError&) {
        // The caption stays the designed one.
    }
    refreshCaption();
    refreshStatus();
    resize(900, 120);
    move(data_.settings.mainX, data_.settings.mainY);
}

void TZakladniForm::buildMenus() {
    QMap<QString, QMenu*> menus;
    for (const MenuItem& item : kMenu) {
        const QString top = QString::fromUtf8(item.menu);
        QMenu* menu = menus.value(top);
        if (!menu) {
            menu = menuBar()->addMenu(top);
            menus.insert(top, menu);
        }
        if (item.submenu) {
            const QString subKey = top + u'/' + QString::fromUtf8(item.submenu);
            QMenu* sub = menus.value(subKey);
            if (!sub) {
                sub = menu->addMenu(QString::fromUtf8(item.submenu));
                menus.insert(subKey, sub);
            }
            menu = sub;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        if (item.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        }
        action->setEnabled(false);
        const QString caption = QString::fromUtf8(item.caption);
        if (caption == QLatin1String("Výběr &skladu")) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, &TZakladniForm::chooseWarehouse);
        } else if (caption == QLatin1String("Indexace souborů")) {
            // The store keeps its indexes itself; the item reports success and does nothing.
            action->setEnabled(true);
        }
    }
    QAction* quit = menuBar()->addAction(QStringLiteral("&Konec"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

QString TZakladniForm::statusUserText() const {
    return data_.currentUser.USR_NAC + QStringLiteral(" na ") + data_.stationAddress;
}

void TZakladniForm::refreshCaption() {
    setWindowTitle(data_.mainCaption);
}

void TZakladniForm::refreshStatus() {
    userPane_->setText(statusUserText());
    clockPane_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // The lock-key states are not readable through the toolkit on every platform; the panes
    // stay empty until the keyboard reports them.
    capsPane_->clear();
    numPane_->clear();
}

void TZakladniForm::chooseWarehouse() {
    std::vector<LocalUnit> units;
    try {
        units = localUnits(data_);
    } catch (const StoreError& e) {
        data_.user().message(e.userMessage());
        return;
    }
    QList<QStringList> rows;
    for (const LocalUnit& u : units) {
        rows.append({u.kod, u.nac});
    }
    const int picked =
        data_.user().pick(QStringLiteral("Přehled  lokálních skladů"),
                          {QStringLiteral("Kód "), QStringLiteral("Název prodejny")}, rows);
    if (picked < 0) {
        return;
    }
    ChangeWarehouse(data_, units[size_t(picked)].kod, units[size_t(picked)].nac);
    refreshCaption();
    refreshStatus();
}

bool TZakladniForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        move(data_.settings.mainX, data_.settings.mainY);
    }
    return QMainWindow::event(event);
}

void TZakladniForm::keyPressEvent(QKeyEvent* event) {
    QMainWindow::keyPressEvent(event);
}

void TZakladniForm::closeEvent(QCloseEvent* event) {
    data_.IniPositionWrite(x(), y());
    event->accept();
}

}  // namespace zborn
