// A completion that fails leaves nothing: a refusal of the routine, a database failure in the
// middle, a commit that fails. The platform holds no row of the attempt, the guest records keep
// their values, the basket stays, and the next try completes. The outside code's follow-up never
// changes the result.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/photo.h"
#include "sale/campaigncodes.h"
#include "sale/catalogue.h"
#include "tests/sale/completiondesk.h"
#include "tests/support/scriptedcodeservices.h"

namespace tavro::testing {
namespace {

using sale::GrupBilet;
namespace B = sale::TBiletAlani;

constexpr int kGunluk = 4920;
constexpr int kAksam = 4921;

// The guest records' values a completion writes, and the basket, as text.
QStringList recordState(CompletionDesk& d) {
    QStringList out;
    for (int r = 0; r < d.bilet().recordCount(); ++r)
        out << d.biletAlani(r, B::ISLEMONYAKODU).toString() + u'/' +
                   d.biletAlani(r, B::OPERATIONID).toString();
    for (int r = 0; r < d.sepet().recordCount(); ++r)
        out << d.line(r, QStringLiteral("ANAHTAR")).toString() + u'x' +
                   d.line(r, QStringLiteral("MIKTAR")).toString();
    return out;
}

TEST(CompletionFaults, AFailedCompletionWritesNothingAndTheNextTryCompletes) {
    struct Case {
        const char* name;
        // Breaks the park after the basket is made; the failure's text is expected.
        std::function<void(CompletionDesk&)> breakPark;
        QString message;
        std::function<void(CompletionDesk&)> mendPark;
    };
    const std::vector<Case> cases = {
        {"the second group is sold out meanwhile",
         [](CompletionDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral("UPDATE PACKAGETOUR SET QUOTA = IFNULL(RESCOUNT, 0) WHERE "
                                      "ID = ?1"),
                       {kAksam});
         },
         QStringLiteral("Kontenjan yetersiz: Akşam Giriş Bileti (kalan 0 kişi, istenen 1 kişi)"),
         [](CompletionDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral("UPDATE PACKAGETOUR SET QUOTA = 1000000 WHERE ID = ?1"),
                       {kAksam});
         }},
        // The platform fails after the first reservation stands (the link drops, a server error).
        {"the platform fails in the middle",
         [](CompletionDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral(
                     "CREATE TRIGGER KOPUK BEFORE UPDATE OF OPERATIONID ON "
                     "PACKAGETOUR_RESERVATION WHEN NEW.OPERATIONID <> NEW.ID BEGIN SELECT "
                     "RAISE(ABORT, 'Sunucu bağlantısı koptu'); END"));
         },
         QStringLiteral("Sunucu bağlantısı koptu"),
         [](CompletionDesk& d) {
             RawDb(d.park.file()).exec(QStringLiteral("DROP TRIGGER KOPUK"));
         }},
        // Every statement went through; the commit itself fails.
        {"the commit fails",
         [](CompletionDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral(
                     "CREATE TABLE KONTROL (P INTEGER REFERENCES PACKAGETOUR_RESERVATION(ID) "
                     "DEFERRABLE INITIALLY DEFERRED)"));
             RawDb(d.park.file())
                 .exec(QStringLiteral("CREATE TRIGGER KONTROL_EKLE AFTER INSERT ON "
                                      "PACKAGETOUR_RESERVATION BEGIN INSERT INTO KONTROL VALUES "
                                      "(-1); END"));
             sqlite3_exec(d.ctx.DB.sqliteHandle(), "PRAGMA foreign_keys = ON", nullptr, nullptr,
                          nullptr);
         },
         QStringLiteral("FOREIGN KEY constraint failed"),
         [](CompletionDesk& d) {
             RawDb(d.park.file()).exec(QStringLiteral("DROP TRIGGER KONTROL_EKLE"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir pictures;
        CompletionDesk d;
        shell::appGlobals().PictureFolder = pictures.path();
        d.persons(GrupBilet, kGunluk, sale::Yetiskin, 2);
        d.persons(GrupBilet, kAksam, sale::Yetiskin, 1);
        ASSERT_TRUE(d.enter());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        d.ticket->resimYaz(false, 2, widgets::photoJpeg(image));
        d.payment.summary.nakitTRY = 1950;
        const QList<qint64> before = d.written();
        const QStringList records = recordState(d);
        c.breakPark(d);

        EXPECT_FALSE(d.complete());
        EXPECT_TRUE(d.dialogs.lastMessage().contains(c.message))
            << d.dialogs.lastMessage().toStdString();
        EXPECT_EQ(d.written(), before);
        EXPECT_EQ(recordState(d), records);
        EXPECT_FALSE(d.ctx.FRezOlusturudu);
        EXPECT_EQ(d.ctx.LastOperationId, 0);
        EXPECT_TRUE(QDir(pictures.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(d.ctx.DB.inTransaction());

        c.mendPark(d);
        ASSERT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
        EXPECT_EQ(d.written()[0], before[0] + 2);
        const QString first = d.biletAlani(0, B::ISLEMONYAKODU).toString();
        EXPECT_EQ(first.size(), 6);
        EXPECT_EQ(d.biletAlani(1, B::ISLEMONYAKODU).toString(), first);
        EXPECT_NE(d.biletAlani(2, B::ISLEMONYAKODU).toString(), first);
        EXPECT_EQ(d.biletAlani(2, B::OPERATIONID).toLongLong(), d.ctx.LastOperationId);
        EXPECT_EQ(QDir(pictures.path()).entryList(QDir::Files).size(), 1);
    }
}

// A line left at 0 persons on screen sold nothing: it makes no reservation (which the platform
// would refuse, taking the whole sale with it).
TEST(CompletionFaults, ALineLeftAtNoPersonsIsNoReservation) {
    CompletionDesk d;
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    d.persons(GrupBilet, kAksam, sale::Yetiskin, 1);
    d.sepet().first();
    d.page->Image1Click();
    ASSERT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), 0);
    const QList<qint64> before = d.written();
    ASSERT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
    EXPECT_EQ(d.written()[0], before[0] + 1);
    EXPECT_EQ(d.ctx.TSatis.recordCount(), 1);
}

// The photograph is on the platform with the sale; a picture folder that cannot be written is
// told, and costs the sale nothing.
TEST(CompletionFaults, APictureFolderThatCannotBeWrittenCostsTheSaleNothing) {
    QTemporaryDir dir;
    QFile notAFolder(QDir(dir.path()).filePath(QStringLiteral("resimler")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    CompletionDesk d;
    shell::appGlobals().PictureFolder = notAFolder.fileName();
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    ASSERT_TRUE(d.enter());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    d.ticket->resimYaz(false, 0, widgets::photoJpeg(image));

    EXPECT_TRUE(d.complete());
    EXPECT_TRUE(d.ctx.FRezOlusturudu);
    EXPECT_TRUE(d.dialogs.lastMessage().startsWith(QStringLiteral("Fotoğraf klasörü")))
        << d.dialogs.lastMessage().toStdString();
    EXPECT_EQ(d.count("PACKAGETOUR_RESERVATION_TEMPDATA"), 1);
}

TEST(CompletionFaults, ALineWithoutItsReasonIsNotCompleted) {
    CompletionDesk d;
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    d.sepet().first();
    d.sepet().edit();
    d.sepet().fieldByName(u"BILETTIPISECENEKLER")->setAsString(QStringLiteral("Şehit yakını"));
    d.sepet().post();
    const QList<qint64> before = d.written();
    EXPECT_FALSE(d.complete());
    EXPECT_TRUE(d.dialogs.lastMessage().startsWith(
        QStringLiteral("Bilet tipi için sebep ve izin veren yetkili girilmelidir")));
    EXPECT_EQ(d.written(), before);
}

TEST(CompletionFaults, TheOperatorCodeIsConfirmedAfterTheCommitWhateverTheServiceSays) {
    const QString code = QStringLiteral("5321234567ABCDEFGH");
    for (const bool serviceFails : {false, true}) {
        SCOPED_TRACE(serviceFails);
        CompletionDesk d;
        ScriptedCodeServices services;
        d.ctx.codeServices = &services;
        if (serviceFails) services.answer(AppError(QStringLiteral("Servise ulaşılamadı.")));
        d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
        // As the campaign check leaves it: the operator's code registered under campaign 75 and
        // spent by this sale.
        RawDb(d.park.file())
            .exec(
                QStringLiteral("INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, "
                               "ISUSED) VALUES (282, 75, ?1, 1)"),
                {code});
        d.page->cbWebServis->setValue(sale::ServisTurkTelekom);
        d.page->txtKampanya->setText(code);

        EXPECT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
        EXPECT_EQ(services.calls,
                  QStringList{QStringLiteral("TelekomTamamla(5321234567,ABCDEFGH,2)")});
        EXPECT_EQ(d.dialogs.messages.contains(QStringLiteral("Servise ulaşılamadı.")),
                  serviceFails);
        EXPECT_TRUE(d.ctx.FRezOlusturudu);
        d.ctx.codeServices = nullptr;
    }
}

}  // namespace
}  // namespace tavro::testing
