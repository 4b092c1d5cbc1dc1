// The small dialogs: the reason list, the reason dialog's checks and its close button, the date
// dialog's earliest day, the card reading dialog, the customise dialog's round trip.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "kit/cardreader/cardreader.h"
#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/datebox.h"
#include "tests/support/salefixture.h"
#include "tickets/tfkartokut.h"

namespace tavro::testing {
namespace {

TEST(ReasonDialog, ChoicesSplitAtCommasOnlyAndKeepTheirBlanks) {
    struct Case {
        const char* list;
        QStringList choices;
    };
    const std::vector<Case> cases = {
        {"Personel, Misafir", {QStringLiteral("Personel"), QStringLiteral(" Misafir")}},
        {" Basın ,Protokol", {QStringLiteral(" Basın "), QStringLiteral("Protokol")}},
        {"Tek", {QStringLiteral("Tek")}},
        {"a,,b", {QStringLiteral("a"), QStringLiteral("b")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickets::TFBiletBilgi::choices(QString::fromUtf8(c.list)), c.choices) << c.list;
}

// A basket line that needs a reason, for the dialog to edit.
class ReasonLine : public ::testing::Test {
  protected:
    void SetUp() override {
        data::MemTable& t = d.sepet();
        t.append();
        t.fieldByName(u"URUNID")->setAsInteger(4920);
        t.fieldByName(u"BILETTIPISECENEKLER")->setAsString(QStringLiteral("Personel, Misafir"));
        t.fieldByName(u"BILETTIPISECENEK")->setAsString(QStringLiteral(" Misafir"));
        t.fieldByName(u"BILETTIPIYETKILI")->setAsString(QStringLiteral("Müdür"));
        t.post();
    }
    QString value(const char* field) {
        return d.sepet().fieldByName(QString::fromLatin1(field))->asString();
    }
    SaleDesk d;
};

TEST_F(ReasonLine, ClosingTheDialogLeavesTheLineAsItWas) {
    d.modals.on(QStringLiteral("FBiletBilgi"), [](QDialog& dlg) {
        auto* reason = dlg.findChild<QComboBox*>(QStringLiteral("cxDBComboBox1"));
        // The dialog shows the line's values.
        EXPECT_EQ(reason->currentText(), QStringLiteral(" Misafir"));
        EXPECT_EQ(reason->count(), 2);
        reason->setCurrentIndex(0);
        dlg.findChild<QLineEdit*>(QStringLiteral("cxDBTextEdit1"))
            ->setText(QStringLiteral("Başka"));
        dlg.close();
    });
    EXPECT_EQ(d.ctx.smallDialogs->biletBilgi(), int(QDialog::Rejected));
    EXPECT_EQ(value("BILETTIPISECENEK"), QStringLiteral(" Misafir"));
    EXPECT_EQ(value("BILETTIPIYETKILI"), QStringLiteral("Müdür"));
}

TEST_F(ReasonLine, DevamEtWritesBothOrSaysTheyAreMissing) {
    d.modals.on(QStringLiteral("FBiletBilgi"), [](QDialog& dlg) {
        auto* authority = dlg.findChild<QLineEdit*>(QStringLiteral("cxDBTextEdit1"));
        auto* next = dlg.findChild<QPushButton*>(QStringLiteral("cxButton1"));
        authority->setText(QStringLiteral("   "));
        next->click();
        EXPECT_TRUE(dlg.isVisible());
        authority->setText(QStringLiteral("Genel Müdür"));
        dlg.findChild<QComboBox*>(QStringLiteral("cxDBComboBox1"))->setCurrentIndex(0);
        next->click();
    });
    EXPECT_EQ(d.ctx.smallDialogs->biletBilgi(), int(QDialog::Accepted));
    EXPECT_EQ(d.dialogs.messages, QStringList{QStringLiteral("Lütfen alanları doldurunuz!")});
    EXPECT_EQ(value("BILETTIPISECENEK"), QStringLiteral("Personel"));
    EXPECT_EQ(value("BILETTIPIYETKILI"), QStringLiteral("Genel Müdür"));
}

TEST(DateDialog, YesterdayIsRefusedAndTodayAccepted) {
    SaleDesk d;
    const QDate today = os::Clock::today();
    for (const QDate& asked : {today.addDays(-1), today, today.addDays(30)}) {
        d.modals.on(QStringLiteral("FTarihDegistir"), [asked](QDialog& dlg) {
            auto* box = dlg.findChild<widgets::DateBox*>(QStringLiteral("dtTarih"));
            box->setDate(asked);
            dlg.findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
        });
        EXPECT_EQ(d.ctx.smallDialogs->tarihDegistir(today.addDays(-5)), std::max(asked, today));
    }
    d.modals.on(QStringLiteral("FTarihDegistir"), [](QDialog& dlg) { dlg.reject(); });
    EXPECT_EQ(d.ctx.smallDialogs->tarihDegistir(today), std::nullopt);
}

TEST(CardDialog, StartsEmptyReadsTheReaderAndCancelChangesNothing) {
#ifndef TAVRO_TEST_READER_LIB
    GTEST_SKIP() << "the reader stand-in is not built";
#else
    SaleDesk d;
    QTemporaryDir program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_TEST_READER_LIB),
                            program.filePath(QStringLiteral("libUSB14MLib.so"))));
    d.ctx.OkuyucuLibHandle->start(program.path() + u'/', QStringLiteral("COM3"), false);
    ASSERT_TRUE(d.ctx.OkuyucuLibHandle->isLoaded());
    QFile card(program.filePath(QStringLiteral("kart.txt")));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("04A1B2C3\n");
    card.close();
    qputenv("TAVRO_CARD_FILE", card.fileName().toLocal8Bit());

    d.modals.on(QStringLiteral("FKartOkut"), [](QDialog& dlg) {
        auto* number = dlg.findChild<widgets::ButtonEdit*>(QStringLiteral("txtKartNo"));
        EXPECT_TRUE(number->text().isEmpty());
        number->setText(QStringLiteral("elle yazılan"));
        number->clickButton();
        dlg.findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
    EXPECT_EQ(d.ctx.smallDialogs->kartOkut(), QStringLiteral("04A1B2C3"));
    d.modals.on(QStringLiteral("FKartOkut"), [](QDialog& dlg) {
        EXPECT_TRUE(
            dlg.findChild<widgets::ButtonEdit*>(QStringLiteral("txtKartNo"))->text().isEmpty());
        dlg.findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
    });
    EXPECT_EQ(d.ctx.smallDialogs->kartOkut(), std::nullopt);
    qunsetenv("TAVRO_CARD_FILE");
#endif
}

TEST(CustomiseDialog, ShowsTheLineAndGivesBackWhatTheCashierLeft) {
    SaleDesk d;
    shell::Ozellestirme v;
    v.grupGorunur = false;
    v.fiyat = 750;
    v.gelirlestirme = 3;
    v.urunAdi = QStringLiteral("Günlük");
    v.bitis = os::Clock::today().addDays(10);
    v.kuponKodu = QStringLiteral("KUPON1");
    d.modals.on(QStringLiteral("FOzellestir"), [](QDialog& dlg) {
        EXPECT_FALSE(dlg.findChild<QGroupBox*>(QStringLiteral("gbOzellestir"))->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.findChild<QDoubleSpinBox*>(QStringLiteral("txtUrunFiyati"))->value(), 750);
        auto* coupon = dlg.findChild<QLineEdit*>(QStringLiteral("tePromoCode"));
        EXPECT_EQ(coupon->text(), QStringLiteral("KUPON1"));
        coupon->setText(QStringLiteral("KUPON2"));
        dlg.findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
    ASSERT_TRUE(d.ctx.smallDialogs->ozellestir(v));
    EXPECT_EQ(v.kuponKodu, QStringLiteral("KUPON2"));
    EXPECT_EQ(v.gelirlestirme, 3);
    EXPECT_EQ(v.urunAdi, QStringLiteral("Günlük"));
    EXPECT_EQ(v.bitis, os::Clock::today().addDays(10));
    // Cancel gives nothing back; a cleared sale empties the coupon box.
    d.modals.on(QStringLiteral("FOzellestir"), [](QDialog& dlg) { dlg.reject(); });
    shell::Ozellestirme untouched = v;
    EXPECT_FALSE(d.ctx.smallDialogs->ozellestir(untouched));
    EXPECT_EQ(untouched.kuponKodu, QStringLiteral("KUPON2"));
    d.ctx.smallDialogs->kuponKodunuTemizle();
    EXPECT_TRUE(d.ozellestir->tePromoCode->text().isEmpty());
}

}  // namespace
}  // namespace tavro::testing
