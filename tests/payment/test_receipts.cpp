// The receipt of a sale as the register journals it: the lines of the basket by booth and
// product, the payments with change, the receipt limit, the split into receipts of at most 1195
// lira from the stored sale, and a booth that prints no receipts.
#include <QAction>
#include <QToolButton>

#include "tests/payment/receiptdesk.h"

namespace tavro::testing {
namespace {

constexpr int kBilet = 4920;  // PLU 1, adult 750
constexpr int kTren = 4940;   // PLU 4, 150
constexpr int kKart = 4930;   // PLU 2, a card

// The basket's receipt of a sale already completed: the lines and payments the register closed.
TEST(SaleReceipt, BasketLinesAndPaymentsTable) {
    struct Line {
        int urun, kisi, miktar;
        double fiyat;
        bool kart;
        int plu;
    };
    struct Case {
        const char* name;
        const char* booth;
        std::vector<Line> basket;
        double cash, card;
        const char* lines;
        const char* payments;
    };
    const std::vector<Case> cases = {
        {"booth 40 keeps the fee in the ticket",
         "40",
         {{kBilet, 0, 2, 20, false, 1}},
         40,
         0,
         "1:40",
         "0:40"},
        {"booth 7 splits it off per person",
         "7",
         {{kBilet, 0, 2, 20, false, 1}},
         40,
         0,
         "1:17 3:23",
         "0:40"},
        {"8.50 is not split", "7", {{kBilet, 0, 1, 8.5, false, 1}}, 8.5, 0, "1:8.5", "0:8.5"},
        {"a card line carries its amount",
         "7",
         {{kKart, 0, 1, 300, true, 2}},
         300,
         0,
         "2:300",
         "0:300"},
        {"other goods as they are", "7", {{kTren, 1, 3, 150, false, 4}}, 0, 450, "4:450", "1:450"},
        {"cash 300 on 250 pays 250", "7", {{kTren, 0, 1, 250, false, 4}}, 300, 0, "4:250", "0:250"},
        {"cash and card in that order",
         "40",
         {{kBilet, 0, 1, 100, false, 1}, {kTren, 0, 1, 50, false, 4}},
         50,
         100,
         "1:100 4:50",
         "0:50 1:100"},
        {"a line left at 0 persons sold nothing",
         "40",
         {{kBilet, 0, 0, 750, false, 1}, {kTren, 0, 2, 150, false, 4}},
         300,
         0,
         "4:300",
         "0:300"},
    };
    ReceiptDesk desk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk.newSale();
        desk.ctx.FTavroNo = QString::fromLatin1(c.booth);
        const qsizetype printed = desk.reg.receipts().size();
        for (const Line& l : c.basket) desk.line(l.urun, l.kisi, l.miktar, l.fiyat, l.kart, l.plu);
        if (c.card > 0) desk.card(c.card);
        desk.cash(c.cash);
        desk.ctx.FRezOlusturudu = true;  // a committed sale: the receipt alone is tried
        const QStringList shown = desk.fisKes();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        const QList<JournalReceipt> r = desk.reg.receipts().mid(printed);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].linesText(), QString::fromLatin1(c.lines));
        EXPECT_EQ(r[0].paymentsText(), QString::fromLatin1(c.payments));
        EXPECT_DOUBLE_EQ(r[0].paraUstu, 0);
        EXPECT_TRUE(desk.ctx.FFisKesildi);
        EXPECT_TRUE(desk.completion.kinds.isEmpty());
    }
}

TEST(SaleReceipt, OpenAccountIsPaidOnTheRegisterOnlyInOpenAccountMode) {
    ReceiptDesk desk({}, QStringLiteral("40"));
    desk.setAgency(20);
    desk.ctx.acikHesapmi = true;
    desk.line(kTren, 0, 2, 150, false, 4);  // the open-account sale books the total to the agency
    EXPECT_DOUBLE_EQ(desk.page->txtDiger->value(), 300);
    desk.ctx.FRezOlusturudu = true;
    EXPECT_TRUE(desk.fisKes().isEmpty());
    ASSERT_EQ(desk.reg.receipts().size(), 1);
    EXPECT_EQ(desk.reg.receipts()[0].paymentsText(), QStringLiteral("2:300"));
}

// The whole step: the limit comes before anything is written or sent; within it the sale is
// completed as a receipt sale and printed.
TEST(SaleReceipt, TheLimitIsTheBasketTotal) {
    {
        ReceiptDesk desk;
        desk.line(kBilet, 0, 1, 1200.01);
        desk.cash(1200.01);
        EXPECT_EQ(desk.fisKes(),
                  QStringList{QStringLiteral("1200 TL Üzeri Fiş Kesilemez. Satış Toplamınız 1200 "
                                             "TL Altında Olmalıdır.")});
        EXPECT_TRUE(desk.completion.kinds.isEmpty());
        EXPECT_FALSE(desk.ctx.FRezOlusturudu);
        EXPECT_TRUE(desk.reg.ops().isEmpty());
    }
    ReceiptDesk desk;
    desk.line(kBilet, 0, 1, 1200);
    desk.cash(1200);
    EXPECT_TRUE(desk.fisKes().isEmpty());
    EXPECT_EQ(desk.dialogs.shown.first(), QStringLiteral("Fiş kesilecek emin misiniz ?"));
    EXPECT_EQ(desk.completion.kinds, QList{shell::SaleCompletion::Kind::Receipt});
    EXPECT_EQ(desk.reservations(), 1);
    ASSERT_EQ(desk.reg.receipts().size(), 1);
    EXPECT_EQ(desk.reg.receipts()[0].linesText(), QStringLiteral("1:8.5 3:1191.5"));
    // The sale is done: the receipt buttons close, printing and the next sale open.
    desk.page->updateActions();
    EXPECT_FALSE(desk.page->AFisKes->isEnabled());
    EXPECT_FALSE(desk.page->AFaturaKes->isEnabled());
    EXPECT_TRUE(desk.page->btnYazdir->isEnabled());
    EXPECT_TRUE(desk.page->btnYeni->isEnabled());
    // Once is all: the step does nothing more for this sale.
    desk.receipts->AFisKesExecute();
    EXPECT_EQ(desk.reg.receipts().size(), 1);
}

TEST(SaleReceipt, NoAnswerNoSale) {
    ReceiptDesk desk;
    desk.line(kTren, 0, 1, 150, false, 4);
    desk.cash(150);
    EXPECT_TRUE(desk.fisKes(/*yes=*/false).isEmpty());
    EXPECT_TRUE(desk.completion.kinds.isEmpty());
    EXPECT_TRUE(desk.reg.ops().isEmpty());
}

TEST(SaleReceipt, ARefusedCompletionSendsNothing) {
    ReceiptDesk desk;
    desk.line(kTren, 0, 1, 150, false, 4);
    desk.cash(150);
    desk.completion.refuseNext = QStringLiteral("Kontenjan yetersiz");
    EXPECT_EQ(desk.fisKes(), QStringList{QStringLiteral("Kontenjan yetersiz")});
    EXPECT_FALSE(desk.ctx.FRezOlusturudu);
    EXPECT_FALSE(desk.page->btnYeni->isEnabled());
    EXPECT_TRUE(desk.reg.ops().isEmpty());
}

// Split receipts come from the stored sale: whole rows, at most 1195 a receipt, each with the
// payment shares of its own rows; a row above it is a receipt of its own.
TEST(SaleReceipt, SplitReceiptsTable) {
    struct Case {
        const char* name;
        int miktar;
        double fiyat;
        double cash, card;
        QStringList lines, payments;
    };
    const std::vector<Case> cases = {
        {"three persons of 500",
         3,
         500,
         700,
         800,
         {QStringLiteral("4:1000"), QStringLiteral("4:500")},
         {QStringLiteral("0:200 1:800"), QStringLiteral("0:500")}},
        {"one person of 1300",
         1,
         1300,
         1300,
         0,
         {QStringLiteral("4:1300")},
         {QStringLiteral("0:1300")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptDesk desk;
        shell::appGlobals().SplitReceiptsByLimit = true;
        desk.line(kTren, 0, c.miktar, c.fiyat, false, 4);
        if (c.card > 0) desk.card(c.card);
        desk.cash(c.cash);
        EXPECT_TRUE(desk.fisKes().isEmpty());
        QStringList lines, payments;
        for (const JournalReceipt& r : desk.reg.receipts()) {
            lines << r.linesText();
            payments << r.paymentsText();
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(payments, c.payments);
        EXPECT_TRUE(desk.ctx.FFisKesildi);
        // One link, one cashier log-in for the whole sale.
        EXPECT_EQ(desk.reg.ops().count(QStringLiteral("Baglan")), 1);
    }
}

TEST(SaleReceipt, SplitTicketsGiveTheFeeLine) {
    ReceiptDesk desk;
    shell::appGlobals().SplitReceiptsByLimit = true;
    desk.line(kBilet, 0, 1, 750);
    desk.line(kBilet, 1, 1, 500);  // the child: another line of the same group
    desk.cash(1250);
    EXPECT_TRUE(desk.fisKes().isEmpty());
    QStringList lines;
    for (const JournalReceipt& r : desk.reg.receipts()) lines << r.linesText();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("1:8.5 3:741.5"), QStringLiteral("1:8.5 3:491.5")}));
}

TEST(SaleReceipt, ABoothWithoutReceiptsCompletesAndSendsNothing) {
    ReceiptDesk desk;
    shell::appGlobals().NoFiscalReceipt = true;
    desk.page->updateActions();
    EXPECT_EQ(desk.page->AFisKes->text(), QStringLiteral("Tamamla"));
    desk.line(kTren, 0, 1, 150, false, 4);
    desk.cash(150);
    EXPECT_EQ(desk.fisKes(), QStringList{QStringLiteral("Satış Kaydedildi.")});
    EXPECT_FALSE(desk.dialogs.shown.contains(QStringLiteral("Fiş kesilecek emin misiniz ?")));
    EXPECT_TRUE(desk.ctx.FRezOlusturudu);
    EXPECT_TRUE(desk.reg.ops().isEmpty());
    // Done once: "Tamamla" and "Fatura Kes" close.
    desk.page->updateActions();
    EXPECT_FALSE(desk.page->AFisKes->isEnabled());
    EXPECT_FALSE(desk.page->AFaturaKes->isEnabled());
}

}  // namespace
}  // namespace tavro::testing
