// The cash currency: quick buttons and the drop-down, the labels, the card editor, the rates of
// today's row, rates that cannot convert, and the new day's rates after a sale reset.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "kit/data/memtable.h"
#include "kit/widgets/lookupcombo.h"
#include "payment/exchangerates.h"
#include "tests/payment/paydesk.h"

namespace tavro::testing {
namespace {

TEST(PaymentCurrency, AForeignCodeShowsBothTotalsAndTakesNoCard) {
    PayDesk d(250);
    payment::PaymentPage& p = *d.page;
    EXPECT_EQ(p.dovizKodu(), QStringLiteral("TRY"));
    EXPECT_EQ(p.lblParaUstuDoviz->text(), QStringLiteral("TRY Türk Lirası"));
    EXPECT_TRUE(p.lblDovizToplam->isHidden());
    EXPECT_EQ(p.lblToplam->text(), QStringLiteral("250,00"));
    p.txtKKarti->setValue(100);

    p.btnEur->click();
    EXPECT_EQ(p.cbDovizKodu->keyValue().toString(), QStringLiteral("EUR"));
    EXPECT_TRUE(p.btnEur->isChecked());
    EXPECT_FALSE(p.btnTRY->isChecked());
    EXPECT_FALSE(p.lblDovizToplam->isHidden());
    EXPECT_EQ(p.lblDovizToplam->text(), QStringLiteral("12,50 EUR"));
    EXPECT_EQ(p.lblToplam->text(), QStringLiteral("250,00 TRY"));
    EXPECT_EQ(p.lblParaUstuDoviz->text(), QStringLiteral("EUR Euro"));
    EXPECT_DOUBLE_EQ(p.txtKKarti->value(), 0);
    EXPECT_FALSE(p.txtKKarti->isEnabled());
    EXPECT_FALSE(p.gbTaksit->isEnabled());
    EXPECT_DOUBLE_EQ(p.txtParaUstu->value(), 12.5);

    // The foreign total follows the basket.
    d.setTotal(500);
    EXPECT_EQ(p.lblDovizToplam->text(), QStringLiteral("25,00 EUR"));
    EXPECT_EQ(p.lblToplam->text(), QStringLiteral("500,00 TRY"));

    p.btnTRY->click();
    EXPECT_TRUE(p.txtKKarti->isEnabled());
    EXPECT_DOUBLE_EQ(p.txtKKarti->value(), 0);
    EXPECT_TRUE(p.lblDovizToplam->isHidden());
    EXPECT_EQ(p.lblToplam->text(), QStringLiteral("500,00"));
    EXPECT_TRUE(p.btnTRY->isChecked());
}

TEST(PaymentCurrency, ConvertingFollowsTheCashAndTheCode) {
    PayDesk d(250);
    payment::PaymentPage& p = *d.page;
    p.txtCurrNakit->setValue(20);
    EXPECT_DOUBLE_EQ(p.txtNakit->value(), 20);
    p.cbDovizKodu->setKeyValue(QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(p.txtNakit->value(), 400);
    p.txtCurrNakit->setValue(0);
    EXPECT_DOUBLE_EQ(p.txtNakit->value(), 0);
    // Clearing the drop-down puts lira back.
    p.txtCurrNakit->setValue(30);
    p.cbDovizKodu->clearKey();
    EXPECT_EQ(p.cbDovizKodu->keyValue().toString(), QStringLiteral("TRY"));
    EXPECT_DOUBLE_EQ(p.txtNakit->value(), 30);
    EXPECT_DOUBLE_EQ(p.dovizKuru(), 1);
}

TEST(PaymentCurrency, ACodeThatCannotConvertIsRefusedAndTheAmountsStay) {
    struct Case {
        const char* name;
        PayDesk::Prepare prepare;
        QString code;
    };
    const auto addCode = [](const char* code) {
        return [code](RawDb& db) {
            db.exec(QStringLiteral("INSERT INTO STDCURCODE (ID, CODE3, NAME) VALUES (?1, ?2, ?3)"),
                    {900, QLatin1String(code), QStringLiteral("Deneme")});
        };
    };
    const std::vector<Case> cases = {
        {"no row for today",
         [](RawDb& db) { db.exec(QStringLiteral("DELETE FROM STDEXCHANGERATES")); },
         QStringLiteral("EUR")},
        {"a rate of 0", {}, QStringLiteral("GBP")},
        {"a negative rate",
         [](RawDb& db) { db.exec(QStringLiteral("UPDATE STDEXCHANGERATES SET USD = -1")); },
         QStringLiteral("USD")},
        {"an empty rate", addCode("AFN"), QStringLiteral("AFN")},
        {"no column for the code", addCode("XYZ"), QStringLiteral("XYZ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDesk d(250, c.prepare);
        payment::PaymentPage& p = *d.page;
        p.txtCurrNakit->setValue(100);
        p.cbDovizKodu->setKeyValue(c.code);
        EXPECT_EQ(d.dialogs.lastMessage(),
                  c.code + QStringLiteral(" için bugünün döviz kuru tanımlı değil. Bu dövizle "
                                          "nakit alınamaz."));
        EXPECT_EQ(p.cbDovizKodu->keyValue().toString(), QStringLiteral("TRY"));
        EXPECT_DOUBLE_EQ(p.txtNakit->value(), 100);
        // Lira keeps its rate of 1: what is unpaid stays unpaid.
        EXPECT_DOUBLE_EQ(p.txtParaUstu->value(), 150);
        EXPECT_EQ(d.check(), QStringLiteral("Lütfen daha önce ödeme işlemini tamamlayın!"));
    }
}

TEST(PaymentCurrency, ARefusedCodeKeepsTheCodeInUse) {
    PayDesk d(250);
    payment::PaymentPage& p = *d.page;
    p.btnEur->click();
    p.txtCurrNakit->setValue(20);
    p.cxButton3->click();  // GBP, whose rate is 0
    EXPECT_EQ(p.dovizKodu(), QStringLiteral("EUR"));
    EXPECT_TRUE(p.btnEur->isChecked());
    EXPECT_FALSE(p.cxButton3->isChecked());
    EXPECT_DOUBLE_EQ(p.txtNakit->value(), 400);
    EXPECT_DOUBLE_EQ(p.txtParaUstu->value(), -7.5);
}

TEST(PaymentCurrency, TheRatesAreReadAgainOnceTheirDayHasPassed) {
    PayDesk d(250);
    payment::PaymentPage& p = *d.page;
    p.btnEur->click();
    ASSERT_DOUBLE_EQ(p.dovizKuru(), 0.05);
    RawDb db(d.park.file());
    const QString tomorrow = os::Clock::today().addDays(1).toString(u"yyyy-MM-dd");
    db.exec(QStringLiteral("UPDATE STDEXCHANGERATES SET EUR = 0.04 WHERE DATE IN (?1, ?2)"),
            {today(), tomorrow});
    // The same day: the loaded rates stay.
    p.saleCleared();
    EXPECT_EQ(p.dovizKodu(), QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(p.dovizKuru(), 0.05);
    // Past midnight the new day's row is read and lira is chosen again.
    os::Clock::setFixed(os::Clock::now().addDays(1));
    p.saleCleared();
    os::Clock::reset();
    EXPECT_EQ(p.dovizKodu(), QStringLiteral("TRY"));
    EXPECT_EQ(p.tSTDEXCHANGERATES.fieldByName(u"DATE")->asString(), tomorrow);
    p.btnEur->click();
    EXPECT_DOUBLE_EQ(p.dovizKuru(), 0.04);
}

TEST(ExchangeRates, TheDayOfTheRowInEitherForm) {
    GuiApplication app;
    data::MemTable t;
    t.addFieldDef(QStringLiteral("DATE"), data::FieldType::ftString, 10);
    t.addFieldDef(QStringLiteral("TRY"), data::FieldType::ftFloat);
    t.addFieldDef(QStringLiteral("EUR"), data::FieldType::ftFloat);
    t.open();
    const QDate day(2025, 3, 9);
    EXPECT_TRUE(payment::kurlarEski(t, day));  // no row
    EXPECT_DOUBLE_EQ(payment::kur(t, QStringLiteral("TRY")).value_or(0), 1);
    EXPECT_FALSE(payment::kur(t, QStringLiteral("EUR")));
    t.appendRecord({QStringLiteral("09.03.2025"), 0, 0.025});
    EXPECT_FALSE(payment::kurlarEski(t, day));
    EXPECT_TRUE(payment::kurlarEski(t, day.addDays(1)));
    t.edit();
    t.fieldByName(u"DATE")->setAsString(QStringLiteral("2025-03-09"));
    t.post();
    EXPECT_FALSE(payment::kurlarEski(t, day));
    // A row whose TRY says 0 still takes lira at 1; other columns are no codes.
    EXPECT_DOUBLE_EQ(payment::kur(t, QStringLiteral("TRY")).value_or(0), 1);
    EXPECT_DOUBLE_EQ(payment::kur(t, QStringLiteral("EUR")).value_or(0), 0.025);
    EXPECT_FALSE(payment::kur(t, QStringLiteral("DATE")));
    EXPECT_FALSE(payment::kur(t, QStringLiteral("eur")));
}

}  // namespace
}  // namespace tavro::testing
