// Whole sales in the started booth, worked as a cashier works them: a basket clicked together on
// the sale page, the card guest typed in on the ticketing page, the payment typed on the payment
// page and "Fiş Kes"; then what the platform stored and what the register printed. Nothing is
// stood in for: the booth's own completion and receipts, the park's routines, the register
// simulator over its socket.
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/optionaldatebox.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "payment/paymentpage.h"
#include "sale/catalogue.h"
#include "sale/guesttables.h"
#include "sale/ticketpage.h"
#include "sale/ticketpanels.h"
#include "tests/support/boothfixture.h"
#include "tests/support/registersim.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
namespace K = sale::TKartAlani;
namespace B = sale::TBiletAlani;

constexpr int kGunluk = 4920;  // day ticket, PLU 1: adult 750, child 500
constexpr int kKart = 4930;    // annual card, PLU 2: adult 2500
constexpr int kEuroId = 50;
constexpr double kEuroRate = 0.0275;  // euros for one lira, today

// A logged-in booth on a fresh demo park, its register the simulator, and the cashier's hands.
class Cashier {
  public:
    // `split`: the booth splits receipts at 1195 lira from the stored sale, as the park's
    // configuration can ask.
    explicit Cashier(sim::ServerOptions options = {}, bool split = false) : reg(options) {
        booth.config(u"YazarKasa"_s, u"IP"_s, u"127.0.0.1"_s);
        booth.config(u"YazarKasa"_s, u"Port"_s, QString::number(reg.port()));
        booth.config(u"YazarKasa"_s, u"Satir Bekleme"_s, u"0"_s);
        booth.config(u"YazarKasa"_s, u"Hizmet Bedeli Bekleme"_s, u"0"_s);
        // The annual card alone is above the demo's receipt limit of 1200: this booth prints up
        // to 5000 on one receipt.
        {
            RawDb park(booth.park().file());
            park.exec(
                u"UPDATE STDCONFIG SET VALUESTR = '5000' WHERE KEYSTR = 'Yazarkasa Fis Limiti'"_s);
            park.exec(u"UPDATE STDCONFIG SET VALUESTR = '"_s + (split ? u'1' : u'0') +
                      u"' WHERE KEYSTR = 'Yazarkasa Fislerini Fislimitine Gore Bolerek Kes'"_s);
        }
        booth.scriptLogin(booth.login(1));
        form = booth.start();
        started = form->FormShow();
        if (!started) return;
        form->resize(1280, 860);
        form->show();
        form->activateWindow();
        started = QTest::qWaitForWindowActive(form.get());
    }

    shell::Context& ctx() { return form->ctx; }
    sale::SalePage& sale() { return *form->shtSatis; }
    sale::TicketPage& ticket() { return *form->shtYazdir; }
    payment::PaymentPage& pay() { return *form->shtOdeme; }
    QString said() const { return booth.dialogs.messages.join(u'\n'); }

    void click(QWidget* w) {
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Types `text` over what `box` holds and leaves it with Tab.
    void type(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        keys(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Key presses carrying each character, Turkish letters too (which the test library's key
    // names do not cover).
    static void keys(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
    // Clicks the radio button `index` of `g` on its circle.
    void choose(widgets::RadioGroup* g, int index) {
        QRadioButton* b = g->button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // `persons` clicks on the person button `button` for product `product` of group `group`.
    void add(int group, int product, QPushButton* button, int persons) {
        choose(sale().rgUrunGrup, group == sale::GrupKart ? 0 : group == sale::GrupBilet ? 1 : 2);
        ASSERT_EQ(sale().rgUrunGrup->value().toInt(), group);
        widgets::TileControl* tiles = sale().tcTasksState;
        const int tile = tiles->indexOfTag(product);
        ASSERT_GE(tile, 0) << product;
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {},
                          tiles->tileRect(tile, true).center());
        for (int i = 0; i < persons; ++i) click(button);
    }
    // The ticketing page: the card guest of card `row` typed into its panel.
    void fillCard(int row, const QString& ad, const QString& soyad, const QString& vatno) {
        QTabWidget* tabs = ticket().pcBiletKart;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(tabs->indexOf(ticket().shtKartlar)).center());
        sale::KartPaneli* p = ticket().kartPaneli(row);
        ASSERT_NE(p, nullptr);
        type(p->AD, ad);
        type(p->SOYAD, soyad);
        type(p->VATNO, vatno);
        type(p->DOGUMTARIHI, u"02.01.1980"_s);
        type(p->PHONE, u"05321234567"_s);
        type(p->EMAIL, u"misafir@park.example"_s);
        type(p->dbKartNo, u"0412345678"_s);
    }
    // Types an amount into a payment editor and settles it with Return, as the cashier does.
    void amount(widgets::CurrencyEdit* e, const QString& text) {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        keys(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // "Fiş Kes" with its question answered yes; the texts shown meanwhile.
    QStringList fisKes() {
        const qsizetype before = booth.dialogs.messages.size();
        booth.dialogs.answerConfirm(true);
        pay().updateActions();
        click(pay().btnFisKes);
        return booth.dialogs.messages.mid(before);
    }

    // The first sale: two adults and a child on day tickets, an adult's annual card, 4500 in
    // all; 2000 by card in 3 instalments, the rest in lira.
    void sellTicketsAndCard() {
        choose(sale().tsMisafir, 0);  // domestic guests
        add(sale::GrupBilet, kGunluk, sale().btnYetiskin, 2);
        add(sale::GrupBilet, kGunluk, sale().btnCocuk, 1);
        add(sale::GrupKart, kKart, sale().btnYetiskin, 1);
        ASSERT_DOUBLE_EQ(ctx().FSepetToplam, 4500) << said().toStdString();
        click(sale().btnBiletle);
        ASSERT_EQ(form->currentPage(), 1) << said().toStdString();
        fillCard(0, u"Ayşe"_s, u"O'Brien & <Yılmaz>"_s, u"12345678950"_s);
        click(ticket().btnOdemeAl);
        ASSERT_EQ(form->currentPage(), 2) << said().toStdString();
        amount(pay().txtKKarti, u"2000"_s);
        ASSERT_TRUE(pay().gbTaksit->isEnabled());
        pay().cbTaksitSayisi->setCurrentIndex(pay().cbTaksitSayisi->findText(u"3"_s));
        amount(pay().txtCurrNakit, u"2500"_s);
        ASSERT_NEAR(pay().txtParaUstu->value(), 0, 1e-9);
    }

    // The stored sale's reservations, first first.
    sql::ResultSet reservations() {
        return RawDb(booth.park().file())
            .query(
                u"SELECT ID, OPERATIONID, PACKAGETOURID, ADULT, CHILD, PNR, PAYMENTCASH, "
                "PAYMENTCARD, PAYMENTOPEN, PAYMENTCASH_CURR, PAYMENTCASH_CURRAMOUNT, "
                "BASKETPROFILEID FROM PACKAGETOUR_RESERVATION WHERE OPERATIONID = ?1 "
                "ORDER BY ID"_s,
                {ctx().LastOperationId});
    }
    int reservationCount() {
        return RawDb(booth.park().file())
            .scalar(
                u"SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE BOOTHNO = 1 AND "
                "SESSIONID = ?1"_s,
                {u'{' + ctx().FSession + u'}'})
            .toInt();
    }

    Booth booth;
    RegisterSim reg;
    std::unique_ptr<booth::TMainForm> form;
    bool started = false;
};

double total(const JournalReceipt& r) {
    double s = 0;
    for (const JournalLine& l : r.lines) s += l.tutar;
    return s;
}

TEST(EndToEnd, TicketsAndACardPaidByCardAndCashThenAEuroSale) {
    Cashier c;
    ASSERT_TRUE(c.started) << c.said().toStdString();
    ASSERT_NO_FATAL_FAILURE(c.sellTicketsAndCard());
    ASSERT_TRUE(c.booth.dialogs.messages.isEmpty()) << c.said().toStdString();
    EXPECT_TRUE(c.fisKes().isEmpty()) << c.said().toStdString();
    ASSERT_TRUE(c.ctx().FRezOlusturudu);
    EXPECT_TRUE(c.ctx().FFisKesildi);

    // One reservation per group, one operation, the payment on the first only.
    const sql::ResultSet r = c.reservations();
    ASSERT_EQ(r.rowCount(), 2);
    auto at = [&](int row, const char* col) { return r.value(row, QLatin1String(col)); };
    EXPECT_EQ(at(0, "ID").toLongLong(), c.ctx().LastOperationId);
    EXPECT_EQ(at(0, "PACKAGETOURID").toInt(), kGunluk);
    EXPECT_EQ(at(0, "ADULT").toInt(), 2);
    EXPECT_EQ(at(0, "CHILD").toInt(), 1);
    EXPECT_EQ(at(1, "PACKAGETOURID").toInt(), kKart);
    EXPECT_DOUBLE_EQ(at(0, "PAYMENTCASH").toDouble(), 2500);
    EXPECT_DOUBLE_EQ(at(0, "PAYMENTCARD").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(at(0, "PAYMENTOPEN").toDouble(), 0);
    EXPECT_EQ(at(0, "PAYMENTCASH_CURR").toInt(), 142);
    EXPECT_DOUBLE_EQ(at(0, "PAYMENTCASH_CURRAMOUNT").toDouble(), 2500);
    for (const char* col : {"PAYMENTCASH", "PAYMENTCARD", "PAYMENTCASH_CURR"})
        EXPECT_TRUE(at(1, col).isNull() || at(1, col).toDouble() == 0) << col;
    RawDb db(c.booth.park().file());
    EXPECT_EQ(db.scalar(u"SELECT INSTALLMENT FROM BASKET_PROFILE WHERE ID = ?1"_s,
                        {at(0, "BASKETPROFILEID")})
                  .toInt(),
              3);

    // The PNRs stand on the records; the card guest is stored as typed, under the record's key.
    const data::MemTable& bilet = c.ctx().TBilet;
    ASSERT_EQ(bilet.recordCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bilet.valueAt(i, bilet.field(B::ISLEMONYAKODU)).toString(),
                  at(0, "PNR").toString());
    const data::MemTable& kart = c.ctx().TKart;
    EXPECT_EQ(kart.valueAt(0, kart.field(K::ISLEMONYAKODU)).toString(), at(1, "PNR").toString());
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE RESID = ?1"_s,
                        {at(0, "ID")})
                  .toInt(),
              3);
    const sql::ResultSet g = db.query(
        u"SELECT ID, NAME, SURNAME, IDNO, CARDNO, UID FROM PACKAGETOUR_RESERVATION_GUEST "
        "WHERE RESID = ?1"_s,
        {at(1, "ID")});
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.value(0, 1).toString(), u"Ayşe"_s);
    EXPECT_EQ(g.value(0, 2).toString(), u"O'Brien & <Yılmaz>"_s);
    EXPECT_EQ(g.value(0, 3).toString(), u"12345678950"_s);
    EXPECT_EQ(g.value(0, 4).toString(), u"0412345678"_s);
    EXPECT_EQ(kart.valueAt(0, kart.field(K::GUESTID)).toLongLong(), g.value(0, 0).toLongLong());

    // One receipt: the tickets with their service-fee lines, the card whole, card and cash.
    QList<JournalReceipt> printed = c.reg.receipts();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].linesText(), u"1:17 3:1483 1:8.5 3:491.5 2:2500"_s);
    EXPECT_EQ(printed[0].paymentsText(), u"0:2500 1:2000"_s);
    EXPECT_DOUBLE_EQ(total(printed[0]), 4500);
    EXPECT_DOUBLE_EQ(printed[0].toplam, 4500);
    EXPECT_DOUBLE_EQ(printed[0].paraUstu, 0);

    // The next sale: a day ticket paid with 25 euros, change due.
    c.booth.dialogs.answerConfirm(true);  // the tickets were not printed
    c.click(c.pay().btnYeni);
    ASSERT_EQ(c.form->currentPage(), 0);
    ASSERT_FALSE(c.ctx().FRezOlusturudu);
    const qint64 first = c.ctx().LastOperationId;
    c.choose(c.sale().tsMisafir, 0);  // the new sale asks for the guests' origin again
    ASSERT_NO_FATAL_FAILURE(c.add(sale::GrupBilet, kGunluk, c.sale().btnYetiskin, 1));
    c.click(c.sale().btnBiletle);
    c.click(c.ticket().btnOdemeAl);
    ASSERT_EQ(c.form->currentPage(), 2) << c.said().toStdString();
    c.click(c.pay().btnEur);
    ASSERT_EQ(c.pay().dovizKodu(), u"EUR"_s);
    c.amount(c.pay().txtCurrNakit, u"25"_s);
    EXPECT_NEAR(c.pay().txtParaUstu->value(), (750 - 25 / kEuroRate) * kEuroRate, 1e-9);
    EXPECT_EQ(c.pay().Label7->text(), u"Para Üstü :"_s);
    EXPECT_FALSE(c.pay().txtKKarti->isEnabled());
    EXPECT_TRUE(c.fisKes().isEmpty()) << c.said().toStdString();
    ASSERT_NE(c.ctx().LastOperationId, first);

    // Stored: the lira the till keeps, the euros it keeps (25 less 4.375 given back).
    const sql::ResultSet e = c.reservations();
    ASSERT_EQ(e.rowCount(), 1);
    EXPECT_NEAR(e.value(0, u"PAYMENTCASH"_s).toDouble(), 750, 1e-6);
    EXPECT_EQ(e.value(0, u"PAYMENTCASH_CURR"_s).toInt(), kEuroId);
    EXPECT_NEAR(e.value(0, u"PAYMENTCASH_CURRAMOUNT"_s).toDouble(), 750 * kEuroRate, 1e-6);
    EXPECT_DOUBLE_EQ(e.value(0, u"PAYMENTCARD"_s).toDouble(), 0);
    printed = c.reg.receipts();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].linesText(), u"1:8.5 3:741.5"_s);
    EXPECT_EQ(printed[1].paymentsText(), u"0:750"_s);
    EXPECT_DOUBLE_EQ(printed[1].paraUstu, 0);
}

// The register drops the link after the receipt's second line: the receipt left open is
// cancelled, the sale stays committed once, and "Fiş Kes" again prints the whole receipt.
TEST(EndToEnd, ARegisterDroppedMidReceiptCostsNoSaleAndPrintsOnce) {
    sim::ServerOptions o;
    o.dropAfter = 5;  // Baglan, KasiyerGiris, FisBaslat and two lines
    Cashier c(o);
    ASSERT_TRUE(c.started) << c.said().toStdString();
    ASSERT_NO_FATAL_FAILURE(c.sellTicketsAndCard());
    const int before = c.reservationCount();

    const QStringList first = c.fisKes();
    ASSERT_EQ(first.size(), 1) << c.said().toStdString();
    EXPECT_TRUE(first[0].contains(u"iptal edildi"_s)) << first[0].toStdString();
    EXPECT_TRUE(c.ctx().FRezOlusturudu);
    EXPECT_FALSE(c.ctx().FFisKesildi);
    EXPECT_TRUE(c.reg.receipts().isEmpty());
    EXPECT_EQ(
        c.reg.ops(),
        u"Baglan KasiyerGiris FisBaslat SatisYap SatisYap SatisYap~ Baglan FisiIptalEt"_s.split(
            u' '));
    // The committed sale stays on the payment page, its receipt still to come.
    c.pay().updateActions();
    EXPECT_FALSE(c.pay().btnBilet->isEnabled());
    EXPECT_TRUE(c.pay().btnYeni->isEnabled());

    EXPECT_TRUE(c.fisKes().isEmpty()) << c.said().toStdString();
    EXPECT_TRUE(c.ctx().FFisKesildi);
    EXPECT_EQ(c.reservationCount(), before + 2);
    const QList<JournalReceipt> printed = c.reg.receipts();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].linesText(), u"1:17 3:1483 1:8.5 3:491.5 2:2500"_s);
    EXPECT_EQ(printed[0].paymentsText(), u"0:2500 1:2000"_s);
    EXPECT_EQ(c.reg.ops().count(u"FisiKapat"_s), 1);
}

// The same sale on a booth that splits its receipts: the stored sale's receipt list, in receipts
// of at most 1195 lira (a row above that alone), each paid with its rows' shares.
TEST(EndToEnd, TheSameSaleSplitIntoReceiptsFromTheStoredSale) {
    Cashier c({}, true);
    ASSERT_TRUE(c.started) << c.said().toStdString();
    ASSERT_TRUE(shell::appGlobals().SplitReceiptsByLimit);
    ASSERT_NO_FATAL_FAILURE(c.sellTicketsAndCard());
    EXPECT_TRUE(c.fisKes().isEmpty()) << c.said().toStdString();
    EXPECT_TRUE(c.ctx().FFisKesildi);
    const QList<JournalReceipt> printed = c.reg.receipts();
    QStringList lines, payments;
    double sum = 0, cash = 0, card = 0;
    for (const JournalReceipt& r : printed) {
        lines << r.linesText();
        payments << r.paymentsText();
        sum += r.toplam;
        for (const JournalPayment& p : r.payments) (p.tip == 0 ? cash : card) += p.tutar;
    }
    // One row per guest; no two of them fit under 1195 together. The card share is spent on the
    // first rows.
    EXPECT_EQ(lines.join(u" | "_s), u"1:8.5 3:741.5 | 1:8.5 3:741.5 | 1:8.5 3:491.5 | 2:2500"_s);
    EXPECT_EQ(payments.join(u" | "_s), u"1:750 | 1:750 | 1:500 | 0:2500"_s);
    EXPECT_DOUBLE_EQ(sum, 4500);
    EXPECT_DOUBLE_EQ(cash, 2500);
    EXPECT_DOUBLE_EQ(card, 2000);
}

}  // namespace
}  // namespace tavro::testing
