#pragma once
// The payment page of a logged-in booth ("1") with its receipts on the register simulator: the
// basket written directly, the sale completed by the park's own routine, the invoice dialog and
// the receipt steps as the booth composes them. The register has no pacing.
#include <QUuid>

#include "kit/data/memtable.h"
#include "kit/widgets/modalrunner.h"
#include "payment/receiptprinter.h"
#include "payment/salereceipts.h"
#include "payment/tffatura.h"
#include "sale/saletables.h"
#include "shell/session.h"
#include "tests/payment/paydesk.h"
#include "tests/support/parkcompletion.h"
#include "tests/support/registersim.h"

namespace tavro::testing {

class ReceiptDesk : public PayDesk {
  public:
    explicit ReceiptDesk(sim::ServerOptions options = {},
                         const QString& booth = QStringLiteral("1"))
        : PayDesk(0), reg(options) {
        const parkdb::DemoLogin login = park.demo().logins.value(0);
        const auto session =
            shell::portalLogin(ctx.DB, ctx.q, ctx.FPortalId, login.email, login.password);
        EXPECT_TRUE(session.has_value());
        if (session) ctx.FSession = session->FSession;
        ctx.FTavroNo = booth;
        ctx.FYerli = QStringLiteral("1444");
        ctx.FYabanci = QStringLiteral("1453");
        reg.attach(ctx);
        sale::declareTSepet(ctx.TSepet);
        ctx.TSepet.open();
        fatura = std::make_unique<payment::TFFatura>(ctx, &host.window);
        receipts = std::make_unique<payment::SaleReceipts>(ctx, printer, fatura.get());
    }

    // A basket line of `miktar` persons of type `kisi` at `fiyat`; cards are their own group.
    void line(int urunId, int kisi, int miktar, double fiyat, bool kart = false, int plu = 1) {
        data::MemTable& t = ctx.TSepet;
        const QString key =
            sale::sepetAnahtari(urunId, QVariant(), 1, QString(), QVariant(), QVariant(), 1);
        t.append();
        auto set = [&](const char* f, const QVariant& v) {
            t.fieldByName(QString::fromLatin1(f))->setValue(v);
        };
        set("URUNID", urunId);
        set("MIKTAR", miktar);
        set("FIYAT", fiyat);
        set("KISITIPI", kisi);
        set("KARTMI", kart);
        set("PLU", plu);
        set("MISAFIRTIPI", 1);
        set("TARIH", os::Clock::today());
        set("SEPETANAHTARI", key);
        set("ANAHTAR", sale::anahtar(key, kisi));
        t.post();
        double total = 0;
        for (int r = 0; r < t.recordCount(); ++r)
            total += t.valueAt(r, t.fieldByName(u"TUTAR")).toDouble();
        setTotal(total);
    }
    // The next sale on the same booth: the basket, the payment and the sale's marks cleared.
    void newSale() {
        ctx.FRezOlusturudu = ctx.FFisKesildi = ctx.FFaturaKesildi = false;
        ctx.acikHesapmi = false;
        ctx.TSepet.emptyTable();
        page->saleCleared();
        setTotal(0);
    }
    // Cash in lira; card with a single payment.
    void cash(double amount) { page->txtCurrNakit->setValue(amount); }
    void card(double amount) {
        page->txtKKarti->setValue(amount);
        chooseTaksit(QStringLiteral("0"));
    }

    // "Fiş Kes" as the page runs it; answers its question with `yes`. The messages it showed.
    QStringList fisKes(bool yes = true) {
        const int before = int(dialogs.messages.size());
        if (!shell::appGlobals().NoFiscalReceipt) dialogs.answerConfirm(yes);
        widgets::guarded([this] {
            page->CheckPaymentComplete();
            receipts->AFisKesExecute();
        });
        return dialogs.messages.mid(before);
    }

    // Reservations of the last completion, and of the whole park written by this test.
    qint64 reservations() const {
        return RawDb(park.file())
            .scalar(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE "
                                   "OPERATIONID = ?1"),
                    {ctx.LastOperationId})
            .toLongLong();
    }

    RegisterSim reg;
    ParkCompletion completion{ctx};
    payment::ReceiptPrinter printer{ctx};
    std::unique_ptr<payment::TFFatura> fatura;
    std::unique_ptr<payment::SaleReceipts> receipts;
    widgets::ScriptedModals modals;
};

}  // namespace tavro::testing
