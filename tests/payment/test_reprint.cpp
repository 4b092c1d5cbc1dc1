// The reprint of an earlier sale's receipt, opened by a guest's key: the approval of the
// guest's own reservation, one row per product with its persons counted, the checks before the
// register is touched, the lines by the booth that made the sale, and a dialog that closes only
// when the receipt is printed.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "payment/tffisbas.h"
#include "tests/payment/receiptdesk.h"

namespace tavro::testing {
namespace {

constexpr int kBilet = 4920;  // PLU 1, adult 750
constexpr int kTren = 4940;   // PLU 4, 150

// A stored sale made at `booth`: three adults of the day ticket and a ride, 2400 in all, paid
// 2000 in cash and 400 by card; its first reservation approved for a reprint.
struct Reprint {
    explicit Reprint(const QString& booth = QStringLiteral("7")) : desk({}, booth) {
        desk.line(kBilet, 0, 3, 750);
        desk.line(kTren, 0, 1, 150, false, 4);
        desk.card(400);
        desk.cash(2000);
        EXPECT_TRUE(desk.completion.RezervasyonTamamla(shell::SaleCompletion::Kind::Receipt));
        op = desk.ctx.LastOperationId;
        adult = desk.completion.guestUids.value(0);
        rider = desk.completion.guestUids.value(3);
        exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 1 WHERE ID = ?1"),
             {op});
        // The booth doing the reprint is another one, with a fresh sale of its own.
        desk.ctx.FTavroNo = QStringLiteral("40");
        desk.ctx.FRezOlusturudu = false;
        desk.ctx.FFisKesildi = false;
        desk.ctx.acikHesapmi = false;
    }
    void exec(const QString& sql, const QVariantList& args = {}) {
        RawDb(desk.park.file()).exec(sql, args);
    }
    // "Tamam" as the cashier presses it; true when the dialog closed with OK.
    bool tamam() {
        dialog.show();
        dialog.btnTamam->click();
        const bool closed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
        dialog.hide();
        return closed;
    }

    ReceiptDesk desk;
    payment::TFFisBas dialog{desk.ctx, desk.printer, &desk.host.window};
    qint64 op = 0;
    QString adult, rider;
};

TEST(Reprint, ApprovedSaleIsPrintedByItsProductsAndPersons) {
    Reprint r;
    ASSERT_EQ(r.adult.size(), 36);  // the full key: a 16-character one would find nothing
    r.dialog.openFor(r.adult);
    const data::SqlDataSet& q = r.dialog.Q;
    ASSERT_EQ(q.recordCount(), 2);
    auto at = [&](int row, const char* f) {
        return q.valueAt(row, q.fieldByName(QString::fromLatin1(f)));
    };
    EXPECT_EQ(at(0, "PLU").toInt(), 1);
    EXPECT_EQ(at(0, "CNT").toInt(), 3);
    EXPECT_DOUBLE_EQ(at(0, "TOTAL").toDouble(), 2250);
    EXPECT_EQ(at(1, "PLU").toInt(), 4);
    EXPECT_EQ(at(1, "CNT").toInt(), 1);
    EXPECT_DOUBLE_EQ(at(1, "CASH").toDouble(), 2000);  // the payments of the whole sale
    EXPECT_DOUBLE_EQ(at(1, "CCARD").toDouble(), 400);
    EXPECT_TRUE(r.dialog.btnTamam->isEnabled());
    EXPECT_FALSE(r.dialog.lblOnay->isVisibleTo(&r.dialog));
    EXPECT_EQ(r.dialog.txtNakit->text(), QStringLiteral("2.000,00"));
    EXPECT_EQ(r.dialog.txtKKarti->text(), QStringLiteral("400,00"));
    // The grid: the product code and the amount.
    ASSERT_EQ(r.dialog.grdSatirlar->model()->columnCount(), 2);
    EXPECT_EQ(r.dialog.grdSatirlar->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Fiyat"));
    EXPECT_EQ(r.dialog.grdSatirlar->model()->index(0, 1).data().toString(),
              QStringLiteral("2.250,00"));

    EXPECT_TRUE(r.tamam());
    const QList<JournalReceipt> receipts = r.desk.reg.receipts();
    ASSERT_EQ(receipts.size(), 1);
    // Booth 7 made the sale: the fee is split off per person, whatever booth reprints.
    EXPECT_EQ(receipts[0].linesText(), QStringLiteral("1:25.5 3:2224.5 4:150"));
    EXPECT_EQ(receipts[0].paymentsText(), QStringLiteral("0:2000 1:400"));
    // The sale on screen is not touched.
    EXPECT_FALSE(r.desk.ctx.FFisKesildi);
}

TEST(Reprint, TheGuestsOwnReservationMustBeApproved) {
    Reprint r;
    r.dialog.openFor(r.rider);  // the ride's reservation is not approved
    EXPECT_FALSE(r.dialog.btnTamam->isEnabled());
    EXPECT_TRUE(r.dialog.lblOnay->isVisibleTo(&r.dialog));
    EXPECT_FALSE(r.tamam());
    r.dialog.openFor(QStringLiteral("{") + r.adult.toLower() + QStringLiteral("}"));
    EXPECT_TRUE(r.dialog.btnTamam->isEnabled());
    r.dialog.openFor(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_EQ(r.dialog.Q.recordCount(), 0);
    EXPECT_FALSE(r.dialog.btnTamam->isEnabled());
    EXPECT_TRUE(r.desk.reg.ops().isEmpty());
}

// Refusals come before the register is touched, and the dialog stays for another try.
TEST(Reprint, ChecksBeforeTheReceiptIsOpened) {
    struct Case {
        const char* name;
        const char* change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"paid 0.02 short", "UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCASH = 1999.98",
         "Ödemeler ile fiş toplamı denk değil. Fark:0,02"},
        {"nothing left to pay", "UPDATE PACKAGETOUR_RESERVATION SET SALETOTAL = 0",
         "Sıfır tutarlı fiş kesilemez!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reprint r;
        r.exec(QString::fromUtf8(c.change));
        r.dialog.openFor(r.adult);
        EXPECT_FALSE(r.tamam());
        EXPECT_EQ(r.desk.dialogs.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(r.desk.reg.ops().isEmpty());
    }
}

TEST(Reprint, PaymentsThatMatchWithinACentPass) {
    Reprint r;
    r.exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCASH = 2000.004"));
    r.dialog.openFor(r.adult);
    EXPECT_TRUE(r.tamam());
    EXPECT_EQ(r.desk.reg.receipts().size(), 1);
}

TEST(Reprint, ABoothWithoutTheFeeSplitPrintsWholeTickets) {
    Reprint r(QStringLiteral("40"));
    r.desk.ctx.FTavroNo = QStringLiteral("7");  // reprinted where the fee is split
    r.dialog.openFor(r.adult);
    EXPECT_TRUE(r.tamam());
    ASSERT_EQ(r.desk.reg.receipts().size(), 1);
    EXPECT_EQ(r.desk.reg.receipts()[0].linesText(), QStringLiteral("1:2250 4:150"));
}

TEST(Reprint, FailuresKeepTheDialogOpen) {
    {
        Reprint r;
        r.dialog.openFor(r.adult);
        r.desk.reg.stop();
        EXPECT_FALSE(r.tamam());
        EXPECT_EQ(r.desk.dialogs.lastMessage(),
                  QStringLiteral("Yazarkasaya bağlanılamadı; fiş kesilemedi."));
    }
    // With split receipts the lines come from the receipt list; an empty one prints nothing.
    Reprint r;
    shell::appGlobals().SplitReceiptsByLimit = true;
    r.exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION_GUEST SET ISDELETED = 1"));
    r.exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET RESSTATEID = 2"));
    r.dialog.openFor(r.adult);
    EXPECT_FALSE(r.tamam());
    EXPECT_TRUE(r.desk.dialogs.lastMessage().startsWith(
        QStringLiteral("Satışın fiş satırları bulunamadı")));
    EXPECT_TRUE(r.desk.reg.ops().isEmpty());
}

TEST(Reprint, SplitReceiptsComeFromTheReceiptList) {
    Reprint r;
    shell::appGlobals().SplitReceiptsByLimit = true;
    r.desk.ctx.acikHesapmi = true;  // the sale on screen is an open-account sale
    r.dialog.openFor(r.adult);
    EXPECT_TRUE(r.tamam());
    QStringList lines;
    for (const JournalReceipt& x : r.desk.reg.receipts()) lines << x.linesText();
    // Three tickets of 750 cannot share a receipt of 1195; the ride joins the last.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1:8.5 3:741.5"), QStringLiteral("1:8.5 3:741.5"),
                                  QStringLiteral("1:8.5 3:741.5 4:150")}));
    EXPECT_TRUE(r.desk.ctx.acikHesapmi);
    EXPECT_FALSE(r.desk.ctx.FFisKesildi);
}

}  // namespace
}  // namespace tavro::testing
