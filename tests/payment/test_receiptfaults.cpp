// A register that fails must not cost a sale or print twice: the sale stays committed once, the
// receipt left open is cancelled before the failure is shown, a try after it prints only what
// the register has not closed, and a stored sale's receipt neither reports an empty list as
// printed nor changes the sale on screen.
#include <QAction>

#include "tests/payment/receiptdesk.h"

namespace tavro::testing {
namespace {

constexpr int kTren = 4940;   // PLU 4, 150
constexpr int kDolap = 4941;  // PLU 4, 100

// A two-group sale of 250 in cash at a booth without the fee split: Baglan, KasiyerGiris,
// FisBaslat, two SatisYap, one Odeme and FisiKapat are calls 1 to 7.
void twoGroupSale(ReceiptDesk& desk) {
    desk.line(kTren, 0, 1, 150, false, 4);
    desk.line(kDolap, 0, 1, 100, false, 4);
    desk.cash(250);
}

TEST(ReceiptFaults, AFailedReceiptIsCancelledAndTheRetryPrintsItOnce) {
    struct Case {
        const char* name;
        int dropAfter, failAfter;
        QStringList ops;      // of the first try
        const char* outcome;  // in the message of the first try
        bool retryPrints;
    };
    auto sent = [](const char* rest) {
        return (QStringLiteral("Baglan KasiyerGiris FisBaslat ") + QLatin1String(rest)).split(u' ');
    };
    const std::vector<Case> cases = {
        {"the second line is dropped", 4, -1, sent("SatisYap SatisYap~ Baglan FisiIptalEt"),
         "Yazarkasada açık kalan fiş iptal edildi.", true},
        {"closing is dropped", 6, -1, sent("SatisYap SatisYap Odeme FisiKapat~ Baglan FisiIptalEt"),
         "Yazarkasada açık kalan fiş iptal edildi.", true},
        {"the receipt never opened", 2, -1,
         QStringLiteral("Baglan KasiyerGiris FisBaslat~ Baglan FisiIptalEt!").split(u' '),
         "Yazarkasada açık fiş iptal edilemedi: İptal edilecek açık fiş yok.", true},
        {"the register breaks down", -1, 3, sent("SatisYap! FisiIptalEt!"),
         "Yazarkasada açık fiş iptal edilemedi: Yazarkasa arızalı; işlem yapılamadı.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ServerOptions o;
        o.dropAfter = c.dropAfter;
        o.failAfter = c.failAfter;
        ReceiptDesk desk(o, QStringLiteral("40"));
        twoGroupSale(desk);

        const QStringList first = desk.fisKes();
        ASSERT_EQ(first.size(), 1);
        EXPECT_TRUE(first[0].endsWith(QString::fromUtf8(c.outcome))) << first[0].toStdString();
        EXPECT_EQ(desk.reg.ops(), c.ops);
        EXPECT_TRUE(desk.reg.receipts().isEmpty());
        // The sale is committed and frozen; its receipt is still to come.
        EXPECT_TRUE(desk.ctx.FRezOlusturudu);
        EXPECT_FALSE(desk.ctx.FFisKesildi);
        EXPECT_EQ(desk.reservations(), 2);
        desk.page->updateActions();
        EXPECT_TRUE(desk.page->AFisKes->isEnabled());
        EXPECT_FALSE(desk.page->AFaturaKes->isEnabled());
        EXPECT_TRUE(desk.page->btnYeni->isEnabled());

        const QStringList second = desk.fisKes();
        EXPECT_EQ(desk.completion.kinds.size(), 1);  // completed once
        EXPECT_EQ(desk.reservations(), 2);
        if (c.retryPrints) {
            EXPECT_TRUE(second.isEmpty()) << second.join(u'\n').toStdString();
            ASSERT_EQ(desk.reg.receipts().size(), 1);
            EXPECT_EQ(desk.reg.receipts()[0].linesText(), QStringLiteral("4:150 4:100"));
            EXPECT_EQ(desk.reg.receipts()[0].paymentsText(), QStringLiteral("0:250"));
            EXPECT_TRUE(desk.ctx.FFisKesildi);
        } else {
            EXPECT_EQ(second.size(), 1);
            EXPECT_TRUE(desk.reg.receipts().isEmpty());
            EXPECT_FALSE(desk.ctx.FFisKesildi);
        }
    }
}

TEST(ReceiptFaults, TheRegisterAwayFailsBeforeAnythingIsSent) {
    ReceiptDesk desk({}, QStringLiteral("40"));
    twoGroupSale(desk);
    desk.reg.stop();
    EXPECT_EQ(desk.fisKes(), QStringList{QStringLiteral("Fiş yazdırılamadı!!")});
    EXPECT_TRUE(desk.ctx.FRezOlusturudu);
    EXPECT_FALSE(desk.ctx.FFisKesildi);
}

// Split receipts already closed stay closed: the try after a failure starts with the first
// receipt the register did not close.
TEST(ReceiptFaults, ASplitSaleGoesOnFromTheReceiptThatFailed) {
    sim::ServerOptions o;
    o.dropAfter = 7;  // the second receipt's line: Baglan, KasiyerGiris, 4 calls, FisBaslat
    ReceiptDesk desk(o);
    shell::appGlobals().SplitReceiptsByLimit = true;
    desk.line(kDolap, 0, 3, 1000, false, 4);  // three receipts of 1000
    desk.cash(3000);

    const QStringList first = desk.fisKes();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].contains(QStringLiteral("iptal edildi"))) << first[0].toStdString();
    EXPECT_EQ(desk.reg.receipts().size(), 1);
    EXPECT_EQ(desk.printer.printedRows(desk.ctx.LastOperationId), 1);

    EXPECT_TRUE(desk.fisKes().isEmpty());
    const QList<JournalReceipt> r = desk.reg.receipts();
    ASSERT_EQ(r.size(), 3);
    for (const JournalReceipt& x : r) EXPECT_EQ(x.paymentsText(), QStringLiteral("0:1000"));
    EXPECT_EQ(desk.reg.ops().count(QStringLiteral("FisiKapat")), 3);
    EXPECT_EQ(desk.printer.printedRows(desk.ctx.LastOperationId), 0);
    EXPECT_TRUE(desk.ctx.FFisKesildi);
}

// An operation without receipt rows is refused, not printed as an empty receipt.
TEST(ReceiptFaults, AnEmptyReceiptListIsAFailure) {
    ReceiptDesk desk;
    const QStringList before = desk.dialogs.messages;
    EXPECT_FALSE(desk.printer.FisKes2(987654, true));
    ASSERT_EQ(desk.dialogs.messages.size(), before.size() + 1);
    EXPECT_EQ(desk.dialogs.lastMessage(),
              QStringLiteral("Satışın fiş satırları bulunamadı (işlem no 987654); fiş kesilemez."));
    EXPECT_TRUE(desk.reg.ops().isEmpty());
    EXPECT_FALSE(desk.ctx.FFisKesildi);
}

// The receipt of a stored sale takes its open-account decision from that sale and leaves the
// sale on screen as it was.
TEST(ReceiptFaults, AStoredSaleDoesNotChangeTheSaleOnScreen) {
    ReceiptDesk desk({}, QStringLiteral("40"));
    desk.setAgency(20);
    desk.ctx.acikHesapmi = true;
    desk.line(kTren, 0, 2, 150, false, 4);
    ASSERT_TRUE(desk.completion.RezervasyonTamamla(shell::SaleCompletion::Kind::Receipt));
    const qint64 agencySale = desk.ctx.LastOperationId;

    // Another sale on screen, in cash.
    desk.ctx.acikHesapmi = false;
    desk.ctx.FFisKesildi = false;
    EXPECT_TRUE(desk.printer.FisKes2(agencySale, false));
    ASSERT_EQ(desk.reg.receipts().size(), 1);
    EXPECT_EQ(desk.reg.receipts()[0].paymentsText(), QStringLiteral("2:300"));
    EXPECT_FALSE(desk.ctx.acikHesapmi);
    EXPECT_FALSE(desk.ctx.FFisKesildi);
    desk.ctx.acikHesapmi = true;
    EXPECT_TRUE(desk.printer.FisKes2(agencySale, false));
    EXPECT_TRUE(desk.ctx.acikHesapmi);
    EXPECT_FALSE(desk.ctx.FFisKesildi);
}

}  // namespace
}  // namespace tavro::testing
