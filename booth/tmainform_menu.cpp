// The operations menu popIslem, the print menu of the payment page and the window actions, with
// their permission checks.
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "booth/appwindows.h"
#include "booth/tmainform.h"
#include "cashdesk/tfanaliz.h"
#include "cashdesk/tfkasabilgi.h"
#include "cashdesk/tfkasakapama.h"
#include "cashdesk/tfraporsec2.h"
#include "cashdesk/tfsatislistesi.h"
#include "kiosk/tfkiosk.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "payment/paymentpage.h"
#include "payment/salereceipts.h"
#include "payment/tffisbas.h"
#include "printing/printer.h"
#include "sale/salepage.h"
#include "sale/ticketpage.h"
#include "services/tfislemler.h"
#include "shell/appglobals.h"
#include "shell/permissions.h"
#include "tickets/tfkartbul.h"

namespace tavro::booth {

using namespace shell;

// Two local helpers create the actions, store them in the member pointers and connect them to
// member functions; the order of the calls is the order in the menu. The sale and payment pages
// receive the menus, so buildFrame() must have run.
void TMainForm::buildMenus() {
    popIslem = new QMenu(this);
    popIslem->setObjectName(QStringLiteral("popIslem"));
    // The slot is a reference to the member pointer, so the call itself fills the field. The
    // handler is captured by value, as it must outlast this function. An empty key sequence leaves
    // the entry without a shortcut.
    auto entry = [this](QAction*& slot, const QString& name, const QString& text,
                        const QKeySequence& key, void (TMainForm::*handler)()) {
        slot = popIslem->addAction(text);
        slot->setObjectName(name);
        slot->setShortcut(key);
        // The shortcuts work anywhere in the main window, not only while the menu is open.
        slot->setShortcutContext(Qt::WindowShortcut);
        // A window shortcut works through a widget that carries the action, and a closed menu is
        // not enough for that. The menu remains the owner, since adding an action to a widget does
        // not transfer it.
        addAction(slot);
        connect(slot, &QAction::triggered, this,
                widgets::guard([this, handler] { (this->*handler)(); }));
    };
    entry(miGiderPusulasi, QStringLiteral("miGiderPusulasi"), QStringLiteral("Gider Pusulası"),
          QKeySequence(QStringLiteral("Ctrl+G")), &TMainForm::miGiderPusulasiClick);
    entry(miKasaKapat, QStringLiteral("miKasaKapat"), QStringLiteral("Kasa Kapat"),
          QKeySequence(QStringLiteral("Ctrl+T")), &TMainForm::miKasaKapatClick);
    entry(miKasaRaporu, QStringLiteral("miKasaRaporu"), QStringLiteral("Kasa Raporu"),
          QKeySequence(QStringLiteral("Ctrl+K")), &TMainForm::miKasaRaporuClick);
    entry(miAnalizler, QStringLiteral("miAnalizler"), QStringLiteral("Analizler"),
          QKeySequence(QStringLiteral("Ctrl+Z")), &TMainForm::miAnalizlerClick);
    entry(miAdminSatislari, QStringLiteral("miAdminSatislari"), QStringLiteral("Admin Satışları"),
          QKeySequence(), &TMainForm::miAdminSatislariClick);
    miAdminSatislari->setVisible(false);
    entry(miRaporlar, QStringLiteral("miRaporlar"), QStringLiteral("Raporlar"),
          QKeySequence(QStringLiteral("Ctrl+R")), &TMainForm::miRaporlarClick);
    popIslem->addSeparator();
    // Visible from here on until FormShow() shows or hides it by the admin level, which is known
    // only after the login.
    entry(miKasaRaporuTasarla, QStringLiteral("miKasaRaporuTasarla"),
          QStringLiteral("Kasa Raporu Tasarla"), QKeySequence(),
          &TMainForm::miKasaRaporuTasarlaClick);
    entry(AYazarkasa, QStringLiteral("AYazarkasa"), QStringLiteral("Yazarkasa Bağlan"),
          QKeySequence(QStringLiteral("Ctrl+L")), &TMainForm::AYazarkasaExecute);
    entry(miSmsGonder, QStringLiteral("miSmsGonder"), QStringLiteral("SMS Gönder"), QKeySequence(),
          &TMainForm::miSmsGonderClick);
    miSmsGonder->setVisible(false);
    entry(miKiosk, QStringLiteral("miKiosk"), QStringLiteral("Kiosk"), QKeySequence(),
          &TMainForm::miKioskClick);
    miKiosk->setVisible(false);
    entry(miBiletTopluDegisiklik, QStringLiteral("miBiletTopluDegisiklik"),
          QStringLiteral("Bilet Toplu Değişiklik"), QKeySequence(),
          &TMainForm::miBiletTopluDegisiklikClick);
    // The button does not take ownership; the menu belongs to the main window and can therefore
    // serve the payment page as well.
    shtSatis->btnInfo->setMenu(popIslem);

    // Attached to the window only. Loops over the actions of popIslem do not reach it, which is
    // why FormShow() disables it separately.
    AKampanyaAltKod = new QAction(QStringLiteral("Kampanya Alt Kod Ekle"), this);
    AKampanyaAltKod->setObjectName(QStringLiteral("AKampanyaAltKod"));
    AKampanyaAltKod->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    AKampanyaAltKod->setShortcutContext(Qt::WindowShortcut);
    addAction(AKampanyaAltKod);
    connect(AKampanyaAltKod, &QAction::triggered, this,
            widgets::guard([this] { AKampanyaAltKodExecute(); }));

    AVendaro = new QAction(QStringLiteral("Vendaro"), this);
    AVendaro->setObjectName(QStringLiteral("AVendaro"));
    AVendaro->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    AVendaro->setEnabled(false);
    addAction(AVendaro);

    // The payment page's context menu is the operations menu as well.
    shtOdeme->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the page's coordinates and popup() expects those of the screen.
    // popup() returns at once; the chosen entry runs later through its own connection.
    connect(shtOdeme, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popIslem->popup(shtOdeme->mapToGlobal(at)); });

    popYazdir = new QMenu(this);
    popYazdir->setObjectName(QStringLiteral("popYazdir"));
    // Unlike entry(), this sets no shortcut and does not add the action to the window, so these
    // entries are reached through the menu.
    auto print = [this](QAction*& slot, const QString& name, const QString& text,
                        void (TMainForm::*handler)()) {
        slot = popYazdir->addAction(text);
        slot->setObjectName(name);
        connect(slot, &QAction::triggered, this,
                widgets::guard([this, handler] { (this->*handler)(); }));
    };
    print(Yazdr1, QStringLiteral("Yazdr1"), QStringLiteral("Önizle"), &TMainForm::Yazdr1Click);
    print(miYazdirTasarla, QStringLiteral("miYazdirTasarla"), QStringLiteral("Tasarla"),
          &TMainForm::miYazdirTasarlaClick);
    print(miKartBiletYazdir, QStringLiteral("miKartBiletYazdir"),
          QStringLiteral("Karti Bilet Gibi Yazdir"), &TMainForm::miKartBiletYazdirClick);
    print(miVIPKartYazdir, QStringLiteral("miVIPKartYazdir"), QStringLiteral("VIP Kart Yazdır"),
          &TMainForm::miVIPKartYazdirClick);
    shtOdeme->setPrintMenu(popYazdir);

    // The ticket export of the ticketing page, in the print menu as well.
    DaryaAktar1 = popYazdir->addAction(QStringLiteral("Dışarıya Aktar"));
    // The handler belongs to the ticket page, while print() accepts member functions of TMainForm
    // only, so this entry is connected by hand.
    DaryaAktar1->setObjectName(QStringLiteral("DaryaAktar1"));
    connect(DaryaAktar1, &QAction::triggered, this,
            widgets::guard([this] { shtYazdir->DaryaAktar1Click(); }));
}

// The page is chosen before the window runs, because exec() returns only when it has closed.
// windows() dereferences m_windows, so createWindows() must have been called; this holds for the
// handlers below that use it too.
void TMainForm::openSearch(SearchPage page) {
    windows().FKartBul->sayfa = page;
    widgets::ModalRunner::exec(*windows().FKartBul);
}

// The guest is handed over before the dialog runs. True means the dialog was accepted; closing it
// in any other way gives false.
bool TMainForm::openReprint(const QString& guestUid) {
    payment::TFFisBas& d = *windows().FFisBas;
    d.openFor(guestUid);
    return widgets::ModalRunner::exec(d) == QDialog::Accepted;
}

void TMainForm::miGiderPusulasiClick() { windows().saleReceipts->AGiderPusulasiExecute(); }

void TMainForm::miKasaKapatClick() { widgets::ModalRunner::exec(*windows().FKasaKapama); }

void TMainForm::miKasaRaporuClick() { m_printer->KasaRaporu1Click(); }

// No result of require() is tested, so a refusal has to leave the handler by an exception;
// whenever the call returns, the window opens. The limit is the level that FormCreate() read from
// the portal settings.
void TMainForm::miAnalizlerClick() {
    require(Gate::Analizler, ctx.FAdminLevel, appGlobals().AnalysisAdminLevel);
    widgets::ModalRunner::exec(*windows().FAnaliz);
}

void TMainForm::miAdminSatislariClick() {
    require(Gate::AdminSatislari, ctx.FAdminLevel, appGlobals().AnalysisAdminLevel);
    widgets::ModalRunner::exec(*windows().FSatisListesi);
}

void TMainForm::miRaporlarClick() {
    require(Gate::Raporlar, ctx.FAdminLevel, appGlobals().AnalysisAdminLevel);
    widgets::ModalRunner::exec(*windows().FRaporSec2);
}

void TMainForm::miKasaRaporuTasarlaClick() { m_printer->miKasaRaporuTasarlaClick(); }

void TMainForm::AYazarkasaExecute() { widgets::ModalRunner::show(*windows().FKasaBilgi); }

// One window serves both this and AKampanyaAltKodExecute(). Each sets the title and the page
// before every run, since the window still carries what the other left there.
void TMainForm::miSmsGonderClick() {
    require(Gate::SmsGonder, ctx.FAdminLevel, appGlobals().AnalysisAdminLevel);
    services::TFIslemler& w = *windows().FIslemler;
    w.setWindowTitle(QStringLiteral("SMS Gönder"));
    w.sayfa = services::TFIslemler::Sayfa::Sms;
    widgets::ModalRunner::exec(w);
}

void TMainForm::miKioskClick() { widgets::ModalRunner::exec(*windows().FKiosk); }

// The same search window as for any other search, opened on its page for bulk changes.
void TMainForm::miBiletTopluDegisiklikClick() { openSearch(SearchPage::TopluDegisiklik); }

void TMainForm::AKampanyaAltKodExecute() {
    require(Gate::KampanyaAltKodlari, ctx.FAdminLevel, appGlobals().AnalysisAdminLevel);
    services::TFIslemler& w = *windows().FIslemler;
    w.setWindowTitle(QStringLiteral("Kampanya Alt Kod Ekle"));
    w.sayfa = services::TFIslemler::Sayfa::KampanyaKodlari;
    widgets::ModalRunner::exec(w);
}

// The ticketing page's active tab decides between the ticket and the card template.
void TMainForm::miYazdirTasarlaClick() {
    // The argument is true while the ticket tab is the current one and false for any other tab,
    // which selects the card template.
    m_printer->miYazdirTasarlaClick(shtYazdir->pcBiletKart->currentWidget() ==
                                    shtYazdir->shtBiletler);
}

// These handlers use m_printer, which the constructor makes, so unlike those above they do not
// depend on createWindows(). BoothSaleActions comes in here as well when the payment page asks to
// print.
void TMainForm::btnYazdirClick() { m_printer->btnYazdirClick(); }
void TMainForm::Yazdr1Click() { m_printer->Yazdr1Click(); }
void TMainForm::miKartBiletYazdirClick() { m_printer->miKartBiletYazdirClick(); }
void TMainForm::miVIPKartYazdirClick() { m_printer->miVIPKartYazdirClick(); }
void TMainForm::KartYazdir(const QString& fr3Name) { m_printer->KartYazdir(fr3Name); }
QString TMainForm::KartSayfa(int sayi) const { return m_printer->KartSayfa(sayi); }

}  // namespace tavro::booth
