// tavro-screens DIR: renders the main window's three pages, the sale's small dialogs and the
// invoice and reprint dialogs offscreen into PNG files in DIR, on a fresh demo park with a filled
// basket, as a cashier (level 1) and as an administrator (level 10) sees them, and the print
// previews and the designer over the demo templates.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdio>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/photo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "payment/paymentpage.h"
#include "payment/tffatura.h"
#include "payment/tffisbas.h"
#include "printing/printer.h"
#include "sale/catalogue.h"
#include "sale/guesttables.h"
#include "sale/saletables.h"
#include "sale/ticketpage.h"
#include "shell/invoicetable.h"
#include "tests/support/boothfixture.h"
#include "tickets/tfbiletbilgi.h"
#include "tickets/tfkartokut.h"
#include "tickets/tfozellestir.h"
#include "tickets/tftarihdegistir.h"

using namespace tavro;

namespace {

QString g_dir;
int g_failures = 0;

void save(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString path = QDir(g_dir).absoluteFilePath(name + QStringLiteral(".png"));
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void clickTile(sale::SalePage& page, int productId) {
    const int index = page.tcTasksState->indexOfTag(productId);
    if (index >= 0) page.tcTasksState->click(index);
}

// A basket of several lines: day tickets for adults and children, a free ticket with its reason,
// an evening ticket for a foreign guest.
void fillBasket(tavro::testing::Booth& booth, sale::SalePage& page) {
    page.tsMisafir->setValue(1);
    clickTile(page, 4920);
    page.btnYetiskin->click();
    page.btnYetiskin->click();
    page.btnCocuk->click();
    page.btnBebek->click();
    booth.modals.on(QStringLiteral("FBiletBilgi"), [](QDialog& d) {
        auto* reason = d.findChild<QComboBox*>(QStringLiteral("cxDBComboBox1"));
        reason->showPopup();
        reason->hidePopup();
        reason->setCurrentIndex(1);
        d.findChild<QLineEdit*>(QStringLiteral("cxDBTextEdit1"))
            ->setText(QStringLiteral("Ayşe Yılmaz"));
        d.findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
    page.cbBiletTipi->setKeyValue(2);  // "Ücretsiz", which needs a reason
    clickTile(page, 4921);
    page.btnYetiskin->click();
    page.cbBiletTipi->clearKey();
    page.tsMisafir->setValue(0);
    clickTile(page, 4925);
    page.btnYetiskin->click();
    page.tsMisafir->setValue(1);
    clickTile(page, 4920);
}

// A sample photograph: a drawn head and shoulders.
QByteArray samplePhoto() {
    QImage img(240, 300, QImage::Format_RGB32);
    img.fill(QColor(0xcf, 0xdc, 0xe8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x4a, 0x5c));
    p.drawEllipse(QRect(30, 190, 180, 180));
    p.setBrush(QColor(0xe8, 0xc0, 0x9a));
    p.drawEllipse(QRect(70, 60, 100, 124));
    p.end();
    return widgets::photoJpeg(img);
}

// The cards of a new sale: two adults and a child of the annual card, and a renewal card, empty
// and then with the first card's guest data and photograph.
void renderCards(booth::TMainForm& form) {
    sale::SalePage& page = *form.shtSatis;
    form.ctx.navigation->goToPage(0);
    page.btnTemizleClick(false);
    page.tsMisafir->setValue(1);
    page.rgUrunGrup->setValue(sale::GrupKart);
    clickTile(page, 4930);
    page.btnYetiskin->click();
    page.btnYetiskin->click();
    page.btnCocuk->click();
    page.cbBiletTipi->setKeyValue(84);
    clickTile(page, 4926);
    page.btnYetiskin->click();
    page.cbBiletTipi->clearKey();
    form.ctx.navigation->goToPage(1);
    save(form, QStringLiteral("biletle-kartlar-bos"));

    sale::TicketPage& t = *form.shtYazdir;
    namespace K = sale::TKartAlani;
    t.kayitYaz(true, 0, K::AD, QStringLiteral("Ayşe"));
    t.kayitYaz(true, 0, K::SOYAD, QStringLiteral("Yıldırım"));
    t.kayitYaz(true, 0, K::VATNO, QStringLiteral("10000000302"));
    t.kayitYaz(true, 0, K::DOGUMTARIHI, QDate(1988, 3, 14));
    t.kayitYaz(true, 0, K::PHONE, QStringLiteral("05321234567"));
    t.kayitYaz(true, 0, K::EMAIL, QStringLiteral("ayse.yildirim@example.com"));
    t.kayitYaz(true, 0, K::KARTID, QStringLiteral("04A1B2C3D4"));
    t.resimYaz(true, 0, samplePhoto());
    t.kartSatirinaGit(0);
    save(form, QStringLiteral("biletle-kartlar"));
}

void renderBooth(int level, const QString& suffix) {
    tavro::testing::Booth booth;
    booth.scriptLogin(booth.login(level));
    const auto form = booth.start();
    if (form->terminated() || !form->FormShow()) {
        std::fprintf(stderr, "the booth did not start: %s\n",
                     qPrintable(booth.dialogs.messages.join(u'\n')));
        ++g_failures;
        return;
    }
    form->show();
    QApplication::processEvents();
    save(*form, QStringLiteral("satis-bos") + suffix);
    if (level == 1) {
        // The ticketing page before any basket: no records, no tabs.
        form->pc->setCurrentIndex(1);
        save(*form, QStringLiteral("biletle-bos"));
        form->pc->setCurrentIndex(0);
    }
    fillBasket(booth, *form->shtSatis);
    save(*form, QStringLiteral("satis") + suffix);
    if (!booth.dialogs.messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(booth.dialogs.messages.join(u'\n')));
    if (level != 1) return;

    // The ticketing page as the navigation enters it: the records built from the basket.
    form->ctx.navigation->goToPage(1);
    save(*form, QStringLiteral("biletle"));
    form->pc->setCurrentIndex(2);
    save(*form, QStringLiteral("odeme"));
    form->pc->setCurrentIndex(0);
    renderCards(*form);

    booth::AppWindows& w = form->windows();
    {
        tickets::TFKartOkut okut(form->ctx, form.get());
        okut.txtKartNo->setText(QStringLiteral("04A1B2C3D4"));
        save(okut, QStringLiteral("kartokut"));
    }
    save(*w.FTarihDegistir, QStringLiteral("tarihdegistir"));
    w.FTarihDegistir->hide();
    // The reason dialog over the free ticket's line.
    data::MemTable& sepet = form->ctx.TSepet;
    for (int r = 0; r < sepet.recordCount(); ++r) {
        if (!sepet.valueAt(r, sepet.fieldByName(u"BILETTIPISECENEKLER")).toString().isEmpty()) {
            sepet.setRecNo(r + 1);
            break;
        }
    }
    save(*w.FBiletBilgi, QStringLiteral("biletbilgi"));
    w.FBiletBilgi->hide();
    tickets::TFOzellestir& oz = *w.FOzellestir;
    oz.gbOzellestir->setVisible(true);
    oz.txtUrunFiyati->setValue(750);
    oz.txtUrunAdi->setText(QStringLiteral("Günlük Giriş Bileti"));
    oz.setGelirlestirme(2);
    oz.tePromoCode->setText(QStringLiteral("YAZ24"));
    save(oz, QStringLiteral("ozellestir"));
    oz.hide();
    oz.gbOzellestir->setVisible(false);
    save(oz, QStringLiteral("ozellestir-kasiyer"));
    oz.hide();
}

// ---- the payment page ---------------------------------------------------------------------

// The payment page of a started booth with two adults and a child of the day ticket.
void renderPayment() {
    tavro::testing::Booth booth;
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    if (form->terminated() || !form->FormShow()) {
        ++g_failures;
        return;
    }
    form->show();
    sale::SalePage& sale = *form->shtSatis;
    payment::PaymentPage& pay = *form->shtOdeme;
    auto basket = [&] {
        sale.tsMisafir->setValue(1);
        clickTile(sale, 4920);
        sale.btnYetiskin->click();
        sale.btnYetiskin->click();
        sale.btnCocuk->click();
        form->pc->setCurrentIndex(2);
        pay.pageShown();
    };
    basket();
    pay.txtCurrNakit->setValue(pay.txtParaUstu->value() + 100);
    save(*form, QStringLiteral("odeme-nakit-try"));
    pay.btnEur->click();
    pay.txtCurrNakit->setValue(60);
    save(*form, QStringLiteral("odeme-eur"));
    pay.btnTRY->click();
    pay.cxButton5->click();
    pay.txtCurrNakit->setValue(200);
    pay.txtOdemeButtonClick(pay.txtKKarti);
    pay.cbTaksitSayisi->setCurrentIndex(2);
    save(*form, QStringLiteral("odeme-kart-taksit"));
    pay.txtCurrNakit->clickButton(0);
    save(*pay.txtCurrNakit->keypad(), QStringLiteral("odeme-tus-takimi"));
    pay.txtCurrNakit->keypad()->hide();

    // An agency's sale left on its open account.
    sale.btnTemizleClick(false);
    form->pc->setCurrentIndex(0);
    sale.cbAcente->setKeyValue(20);
    basket();
    pay.txtOdemeButtonClick(pay.txtDiger);
    save(*form, QStringLiteral("odeme-acik-hesap"));
    if (!booth.dialogs.messages.isEmpty())
        std::fprintf(stderr, "payment messages: %s\n",
                     qPrintable(booth.dialogs.messages.join(u'\n')));
}

// ---- the invoice and reprint dialogs -------------------------------------------------------

// The invoice dialog with a company buyer half filled in (one required field left, so its mark
// shows) and as a private person; the reprint dialog over the demo family's approved sale (its
// ride paid with it) and over one without approval.
void renderReceiptDialogs() {
    tavro::testing::Booth booth;
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    if (form->terminated() || !form->FormShow()) {
        ++g_failures;
        return;
    }
    booth::AppWindows& w = form->windows();
    payment::TFFatura& fatura = *w.FFatura;
    fatura.show();
    auto type = [&](const char* field, const QString& text) {
        QLineEdit* e = fatura.editor(QString::fromLatin1(field));
        e->insert(text);
        emit e->editingFinished();
    };
    type("FIRMAUNVANI", QStringLiteral("Güneş Turizm Seyahat A.Ş."));
    type("VERGIDAIRESI", QStringLiteral("Kadıköy"));
    type("VERGINO", QString());
    type("ADRES1", QStringLiteral("Caferağa Mah. Moda Cad. No: 12"));
    type("IL", QStringLiteral("İstanbul"));
    type("ILCE", QStringLiteral("Kadıköy"));
    type("EMAIL", QStringLiteral("muhasebe@gunesturizm.com.tr"));
    save(fatura, QStringLiteral("fatura-kurum"));
    fatura.cbKISITIPI->setCurrentIndex(fatura.cbKISITIPI->findData(shell::Sahis));
    emit fatura.cbKISITIPI->activated(fatura.cbKISITIPI->currentIndex());
    type("ADI", QStringLiteral("Ayşe"));
    type("SOYADI", QStringLiteral("Yılmaz"));
    type("TCKIMLIK", QStringLiteral("10000000146"));
    save(fatura, QStringLiteral("fatura-sahis"));
    fatura.hide();

    payment::TFFisBas& fisBas = *w.FFisBas;
    tavro::testing::RawDb(booth.park().file())
        .exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 1, "
                             "PAYMENTCASH = 2150 WHERE PNR = 'DEMO01'"));
    fisBas.openFor(QStringLiteral("6F1C2A10-1001-4A00-8000-000000000001"));
    save(fisBas, QStringLiteral("fisbas"));
    fisBas.hide();
    fisBas.openFor(QStringLiteral("6F1C2A10-1002-4A00-8000-000000000001"));
    save(fisBas, QStringLiteral("fisbas-onaysiz"));
    fisBas.hide();
    if (!booth.dialogs.messages.isEmpty())
        std::fprintf(stderr, "dialog messages: %s\n",
                     qPrintable(booth.dialogs.messages.join(u'\n')));
}

// ---- printing ------------------------------------------------------------------------------

void installTemplates(const QString& programDir) {
    const QDir from(QStringLiteral(TAVRO_TEMPLATES_DIR));
    const QDir to(programDir + QStringLiteral("/TavroFr3"));
    QDir().mkpath(to.path());
    for (const QString& f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), to.filePath(f));
}

// The next preview or designer shown is saved as `name`, at a booth screen's size.
void saveNext(tavro::testing::Booth& booth, const char* dialog, const QString& name) {
    booth.modals.on(QString::fromLatin1(dialog), [name](QDialog& d) {
        d.resize(1100, 720);
        save(d, name);
    });
}

// The tickets' preview of the basket above (with the PNRs a completed sale has), the cash
// report, the ticket template in the designer, and the cards' preview of a card sale.
void renderPrinting() {
    tavro::testing::Booth booth;
    installTemplates(booth.bin());
    booth.scriptLogin(booth.login(10));
    const auto form = booth.start();
    if (form->terminated() || !form->FormShow()) {
        ++g_failures;
        return;
    }
    form->show();
    fillBasket(booth, *form->shtSatis);
    form->ctx.navigation->goToPage(1);
    data::MemTable& bilet = form->ctx.TBilet;
    const QStringList pnrs = {QStringLiteral("TVR4K7"), QStringLiteral("QX83ZA"),
                              QStringLiteral("M0RV4N"), QStringLiteral("K2D9LP")};
    for (int r = 0; r < bilet.recordCount(); ++r) {
        bilet.setRecNo(r + 1);
        bilet.edit();
        bilet.field(sale::TBiletAlani::ISLEMONYAKODU)->setAsString(pnrs[r % pnrs.size()]);
        bilet.post();
    }
    saveNext(booth, "frxPreviewForm", QStringLiteral("onizleme-bilet"));
    form->Yazdr1Click();
    saveNext(booth, "frxPreviewForm", QStringLiteral("kasa-raporu"));
    form->miKasaRaporuClick();
    saveNext(booth, "frxDesignerForm", QStringLiteral("tasarim-bilet"));
    form->shtYazdir->pcBiletKart->setCurrentWidget(form->shtYazdir->shtBiletler);
    form->miYazdirTasarlaClick();

    sale::SalePage& page = *form->shtSatis;
    form->ctx.navigation->goToPage(0);
    page.btnTemizleClick(false);
    page.tsMisafir->setValue(1);
    page.rgUrunGrup->setValue(sale::GrupKart);
    clickTile(page, 4930);
    page.btnYetiskin->click();
    page.btnCocuk->click();
    form->ctx.navigation->goToPage(1);
    sale::TicketPage& t = *form->shtYazdir;
    namespace K = sale::TKartAlani;
    const QStringList names = {QStringLiteral("Ayşe"), QStringLiteral("Deniz")};
    for (int r = 0; r < 2; ++r) {
        t.kayitYaz(true, r, K::AD, names[r]);
        t.kayitYaz(true, r, K::SOYAD, QStringLiteral("Yıldırım"));
        t.kayitYaz(true, r, K::KARTID, QStringLiteral("04A1B2C3D%1").arg(r + 4));
        t.resimYaz(true, r, samplePhoto());
    }
    saveNext(booth, "frxPreviewForm", QStringLiteral("onizleme-kart"));
    form->KartYazdir(printing::kKartSablonu);
    if (!booth.dialogs.messages.isEmpty())
        std::fprintf(stderr, "printing messages: %s\n",
                     qPrintable(booth.dialogs.messages.join(u'\n')));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavro-screens DIR\n");
        return 2;
    }
    tavro::testing::ensureGuiApp();
    // As a Turkish workstation shows it.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    g_dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_dir)) {
        std::fprintf(stderr, "could not create %s\n", argv[1]);
        return 1;
    }
    renderBooth(1, QString());
    renderBooth(10, QStringLiteral("-yonetici"));
    renderPayment();
    renderPrinting();
    renderReceiptDialogs();
    return g_failures == 0 ? 0 : 1;
}
