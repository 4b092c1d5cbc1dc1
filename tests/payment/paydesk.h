#pragma once
// A payment page on a fresh demo park, without the main window: the context with its
// connection, today's rates with the euro at 0.05 (one lira is worth five euro cents) and the
// pound at 0, a Turkish workstation's number format, the scripted messages, and a recorder of the
// completion's steps.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <functional>
#include <memory>

#include "kit/os/clock.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "payment/paymentpage.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "shell/saleactions.h"
#include "tests/support/salefixture.h"
#include "tests/support/temppark.h"

namespace tavro::testing {

class RecordingActions : public shell::SaleActions {
  public:
    QStringList calls;
    void AFisKesExecute() override { calls << QStringLiteral("fis"); }
    void AFaturaKesExecute() override { calls << QStringLiteral("fatura"); }
    void btnBiletOlusturClick() override { calls << QStringLiteral("olustur"); }
    void btnYeniClick() override { calls << QStringLiteral("yeni"); }
    void btnYazdirClick() override { calls << QStringLiteral("yazdir"); }
};

inline QString today() { return os::Clock::today().toString(u"yyyy-MM-dd"); }

class PayDesk {
  public:
    using Prepare = std::function<void(RawDb&)>;

    // `prepare` changes the park before the page reads it; by default the euro's rate is 0.05
    // and the pound's 0.
    explicit PayDesk(double total = 250, const Prepare& prepare = {}) {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        shell::resetAppGlobals();
        {
            RawDb db(park.file());
            db.exec(QStringLiteral("UPDATE STDEXCHANGERATES SET EUR = 0.05, GBP = 0 "
                                   "WHERE PORTALID = 282 AND DATE = ?1"),
                    {today()});
            if (prepare) prepare(db);
        }
        ctx.host = &host;
        ctx.FPortalId = QStringLiteral("282");
        ctx.DB.setConnectionString(park.platformConnectionString());
        page = std::make_unique<payment::PaymentPage>(ctx, &host.window);
        page->styleEditorButtons();
        page->openCurrencies();
        setTotal(total);
    }
    ~PayDesk() {
        page.reset();
        ctx.host = nullptr;
        QLocale::setDefault(QLocale::c());
        shell::resetAppGlobals();
    }

    // The basket's total, as the sale page tells it.
    void setTotal(double total) {
        ctx.FSepetToplam = total;
        page->basketTotalChanged(total);
    }
    // An agency chosen on the sale page (0: none).
    void setAgency(int id) {
        ctx.FAcenteId = id;
        page->updateActions();
    }
    // The payment check: "" when it passed, else the message it showed.
    QString check() {
        const int before = int(dialogs.messages.size());
        const bool passed = widgets::guarded([this] { page->CheckPaymentComplete(); });
        if (passed) return {};
        return int(dialogs.messages.size()) > before ? dialogs.lastMessage()
                                                     : QStringLiteral("(silent)");
    }
    // The choice of instalment item `text` ("0", "2", ...).
    void chooseTaksit(const QString& text) {
        page->cbTaksitSayisi->setCurrentIndex(page->cbTaksitSayisi->findText(text));
    }

    GuiApplication app;
    TempPark park;
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    RecordingHost host;
    std::unique_ptr<payment::PaymentPage> page;
};

}  // namespace tavro::testing
