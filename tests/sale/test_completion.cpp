// The completion of a sale on the demo park: groups, the payment on the first reservation, one
// operation for the sale, the PNRs and guest ids on the records, photographs, guest names of any
// content, invoice details only for the invoice, the empty basket, the bulk sale of one
// reservation per ticket, and the two buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "kit/widgets/photo.h"
#include "sale/catalogue.h"
#include "tests/sale/completiondesk.h"

namespace tavro::testing {
namespace {

using Kind = shell::SaleCompletion::Kind;
using sale::GrupBilet;
using sale::GrupKart;
namespace B = sale::TBiletAlani;
namespace K = sale::TKartAlani;

constexpr int kGunluk = 4920;  // 750 an adult, 500 a child
constexpr int kAksam = 4921;   // 450 an adult
constexpr int kYillikKart = 4930;

QByteArray aPhoto(Qt::GlobalColor color) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(color);
    return widgets::photoJpeg(image);
}

TEST(Completion, AdultAndChildOfOneProductAreOneReservationCarryingThePayment) {
    CompletionDesk d;
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    d.persons(GrupBilet, kGunluk, sale::Cocuk, 1);
    ASSERT_TRUE(d.enter());
    // Names of any content reach the platform exactly as typed.
    const QString ad = QStringLiteral("O'Neil & <Kardeşler> \"Çağrı\"");
    const QString soyad = QString(QStringLiteral("Işıl Öğüt ")).repeated(50);
    ASSERT_EQ(soyad.size(), 500);
    d.ticket->kayitYaz(false, 0, B::AD, ad);
    d.ticket->kayitYaz(false, 0, B::SOYAD, soyad);
    d.payment.summary = {250, QStringLiteral("EUR"), 2, 12.5, 1000, 0, 3};

    ASSERT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
    EXPECT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'|').toStdString();

    const sql::ResultSet r = d.rows(QStringLiteral(
        "SELECT ID, OPERATIONID, PNR, ADULT, CHILD, SALETOTAL, PAYMENTCASH, PAYMENTCASH_CURR, "
        "PAYMENTCASH_CURRAMOUNT, PAYMENTCARD, PAYMENTOPEN, PROMOCODE, BOOTHNO, MARKETID, "
        "TCCITIZEN, SALECHANNEL, PACKAGETOURID FROM PACKAGETOUR_RESERVATION WHERE BOOTHNO = 7"));
    ASSERT_EQ(r.rowCount(), 1);
    const qint64 id = r.value(0, 0).toLongLong();
    EXPECT_EQ(r.value(0, 1).toLongLong(), id);
    const QString pnr = r.value(0, 2).toString();
    EXPECT_EQ(pnr.size(), 6);
    const QVariantList expected = {1,   1,          1250.0, 250.0, 2,    12.5, 1000.0,
                                   0.0, QVariant(), 7,      1444,  true, 1,    kGunluk};
    for (int c = 3; c < r.columnCount(); ++c)
        EXPECT_EQ(r.value(0, c).toString(), expected[c - 3].toString())
            << r.columns[c].name.toStdString();

    const sql::ResultSet p = d.rows(
        QStringLiteral("SELECT BASKETTOTAL, INSTALLMENT, STATUS, TAXTYPE, TAXFORMAT, BP.PORTALID, "
                       "LANGUAGE, BASKETNAME FROM BASKET_PROFILE BP JOIN PACKAGETOUR_RESERVATION R "
                       "ON R.BASKETPROFILEID = "
                       "BP.ID WHERE R.ID = ?1"),
        {id});
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_DOUBLE_EQ(p.value(0, 0).toDouble(), 1250);
    EXPECT_EQ(p.value(0, 1).toInt(), 3);
    EXPECT_EQ(p.value(0, 2).toInt(), 3);
    EXPECT_TRUE(p.value(0, 3).toBool());
    EXPECT_EQ(p.value(0, 4).toInt(), 0);
    EXPECT_EQ(p.value(0, 5).toInt(), 282);
    EXPECT_EQ(p.value(0, 6).toString(), QStringLiteral("TR"));
    EXPECT_TRUE(p.value(0, 7).toString().startsWith(d.ctx.FUserName + QStringLiteral(" - ")));

    const sql::ResultSet g =
        d.rows(QStringLiteral("SELECT NAME, SURNAME, TYPE FROM PACKAGETOUR_RESERVATION_GUEST WHERE "
                              "RESID = ?1 ORDER BY SORTORDER"),
               {id});
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.value(0, 0).toString(), ad);
    EXPECT_EQ(g.value(0, 1).toString(), soyad);
    EXPECT_EQ(g.value(1, 2).toString(), QStringLiteral("CHILD"));

    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(d.biletAlani(row, B::ISLEMONYAKODU).toString(), pnr);
        EXPECT_EQ(d.biletAlani(row, B::OPERATIONID).toLongLong(), id);
    }
    EXPECT_TRUE(d.ctx.FRezOlusturudu);
    EXPECT_EQ(d.ctx.LastOperationId, id);
}

TEST(Completion, TwoProductsAreTwoReservationsOfOneOperation) {
    QTemporaryDir pictures;
    CompletionDesk d;
    shell::appGlobals().PictureFolder = pictures.path();
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 2);
    d.persons(GrupKart, kYillikKart, sale::Yetiskin, 1);
    ASSERT_TRUE(d.enter());
    d.fillCard(0, QStringLiteral("12345678950"));
    const QByteArray cardPhoto = aPhoto(Qt::red), ticketPhoto = aPhoto(Qt::blue);
    d.ticket->resimYaz(true, 0, cardPhoto);
    d.ticket->resimYaz(false, 1, ticketPhoto);
    d.payment.summary.nakitTRY = 4000;
    d.payment.summary.dovizKodu = QStringLiteral("TRY");
    // The coupon of a line the cursor does not stand on is still the sale's.
    d.sepet().first();
    d.sepet().edit();
    d.sepet().fieldByName(u"PROMOCODE")->setAsString(QStringLiteral("KUPON-7"));
    d.sepet().post();
    d.sepet().last();

    ASSERT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
    const sql::ResultSet r = d.rows(QStringLiteral(
        "SELECT R.ID, R.OPERATIONID, R.PNR, R.PACKAGETOURID, R.PAYMENTCASH, BP.BASKETTOTAL, "
        "BP.ID, R.PROMOCODE FROM PACKAGETOUR_RESERVATION R JOIN BASKET_PROFILE BP ON BP.ID = "
        "R.BASKETPROFILEID WHERE R.BOOTHNO = 7 ORDER BY R.ID"));
    ASSERT_EQ(r.rowCount(), 2);
    const qint64 first = r.value(0, 0).toLongLong();
    EXPECT_EQ(r.value(0, 3).toInt(), kGunluk);
    EXPECT_EQ(r.value(1, 3).toInt(), kYillikKart);
    EXPECT_EQ(r.value(0, 1).toLongLong(), first);
    EXPECT_EQ(r.value(1, 1).toLongLong(), first);
    EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 4000);
    EXPECT_TRUE(r.value(1, 4).isNull());  // the payment is on the first reservation only
    EXPECT_DOUBLE_EQ(r.value(0, 5).toDouble(), 4000);
    EXPECT_DOUBLE_EQ(r.value(1, 5).toDouble(), 4000);
    EXPECT_NE(r.value(0, 6), r.value(1, 6));
    EXPECT_EQ(r.value(0, 7).toString(), QStringLiteral("KUPON-7"));

    // The card: its guest row's id, its reservation's PNR; the tickets: the first one's.
    const QString cardUid = d.kartAlani(0, K::GUID).toString();
    const QVariant guestId = d.rows(QStringLiteral("SELECT ID FROM PACKAGETOUR_RESERVATION_GUEST "
                                                   "WHERE UID = ?1"),
                                    {cardUid})
                                 .scalar();
    ASSERT_FALSE(guestId.isNull());
    EXPECT_EQ(d.kartAlani(0, K::GUESTID).toLongLong(), guestId.toLongLong());
    EXPECT_EQ(d.kartAlani(0, K::ISLEMONYAKODU).toString(), r.value(1, 2).toString());
    EXPECT_EQ(d.kartAlani(0, K::GELIRLESTIRME_BICIMI).toInt(), 0);
    // Without a printed price of the group, the card keeps printing its own.
    EXPECT_DOUBLE_EQ(d.kartAlani(0, K::GORUNEN_FIYAT).toDouble(), 2500);
    EXPECT_EQ(d.biletAlani(1, B::ISLEMONYAKODU).toString(), r.value(0, 2).toString());

    // Both photographs on the platform, once each, and in the picture folder.
    const QString ticketUid = d.biletAlani(1, B::GUID).toString();
    for (const auto& [uid, bytes] : {std::pair{cardUid, cardPhoto}, {ticketUid, ticketPhoto}}) {
        const sql::ResultSet ph = d.rows(
            QStringLiteral("SELECT GUESTUID, PHOTO FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE "
                           "GUESTUID = ?1"),
            {uid});
        ASSERT_EQ(ph.rowCount(), 1) << uid.toStdString();
        EXPECT_EQ(ph.value(0, 0).toString().toUpper(), u'{' + uid.toUpper() + u'}');
        EXPECT_EQ(ph.value(0, 1).toByteArray(), bytes);
        QFile file(QDir(pictures.path()).filePath(uid.toUpper() + QStringLiteral(".jpg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_EQ(file.readAll(), bytes);
    }
}

TEST(Completion, InvoiceDetailsGoOnlyIntoAnInvoicedSale) {
    struct Case {
        const char* name;
        Kind kind;
        int kisiTipi;  // -1: no invoice row
        // NAME TAXNAME TAXNO TAXTYPE TAXFORMAT TAXADDRESS
        std::vector<QString> expected;
    };
    const QString longName = QString(QStringLiteral("Ad")).repeated(75);
    const QString company = QStringLiteral("'; DROP TABLE BASKET_PROFILE; -- Ltd.");
    const std::vector<Case> cases = {
        {"a company's invoice",
         Kind::Invoice,
         0,
         {longName.left(50), company, QStringLiteral("1234567890"), QStringLiteral("true"),
          QStringLiteral("3"), QStringLiteral("Cadde 1 Kat 2")}},
        {"a person's invoice",
         Kind::Invoice,
         1,
         {longName.left(50), company, QStringLiteral("12345678950"), QStringLiteral("false"),
          QStringLiteral("3"), QStringLiteral("Cadde 1 Kat 2")}},
        // Details typed into a cancelled invoice dialog must not turn a receipt into an invoice.
        {"a receipt after a cancelled invoice",
         Kind::Receipt,
         0,
         {QString(), QString(), QString(), QStringLiteral("true"), QStringLiteral("0"),
          QStringLiteral(" ")}},
        {"an invoice without details",
         Kind::Invoice,
         -1,
         {QString(), QString(), QString(), QStringLiteral("true"), QStringLiteral("0"),
          QStringLiteral(" ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletionDesk d;
        data::MemTable& f = d.ctx.TFatura;
        if (f.fieldDefs().isEmpty()) {
            for (const char* n :
                 {"ADI", "SOYADI", "TELEFON", "ADRES1", "ADRES2", "IL", "ILCE", "TCKIMLIK", "EMAIL",
                  "VERGIDAIRESI", "VERGINO", "FIRMAUNVANI", "FAKS"})
                f.addFieldDef(QLatin1String(n), data::FieldType::ftString, 200);
            f.addFieldDef(QStringLiteral("KISITIPI"), data::FieldType::ftInteger);
            f.addFieldDef(QStringLiteral("FATURATIPI"), data::FieldType::ftInteger);
        }
        if (!f.active()) f.open();
        if (c.kisiTipi >= 0) {
            f.append();
            const std::pair<const char*, QVariant> values[] = {
                {"ADI", longName},
                {"FIRMAUNVANI", company},
                {"VERGINO", QStringLiteral("1234567890")},
                {"TCKIMLIK", QStringLiteral("12345678950")},
                {"ADRES1", QStringLiteral("Cadde 1")},
                {"ADRES2", QStringLiteral("Kat 2")},
                {"KISITIPI", c.kisiTipi},
                {"FATURATIPI", 3}};
            for (const auto& [n, v] : values) f.fieldByName(QString::fromLatin1(n))->setValue(v);
            f.post();
        }
        d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
        ASSERT_TRUE(d.complete(c.kind)) << d.dialogs.lastMessage().toStdString();
        const sql::ResultSet p = d.rows(QStringLiteral(
            "SELECT IFNULL(NAME, ''), IFNULL(TAXNAME, ''), IFNULL(TAXNO, ''), TAXTYPE, TAXFORMAT, "
            "TAXADDRESS FROM BASKET_PROFILE ORDER BY ID DESC LIMIT 1"));
        ASSERT_EQ(p.rowCount(), 1);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.value(0, i).toString(), c.expected[size_t(i)]) << i;
    }
}

TEST(Completion, AnEmptyBasketCompletesWithoutReservations) {
    CompletionDesk d;
    const QList<qint64> before = d.written();
    ASSERT_TRUE(d.complete(Kind::TicketsOnly));
    EXPECT_EQ(d.written(), before);
    EXPECT_TRUE(d.ctx.FRezOlusturudu);
    EXPECT_EQ(d.ctx.LastOperationId, 0);
}

// Bulk sale of an administrator: with "PNR" and "Bilet" both 3, every ticket is a reservation of
// its own, charged its own price, and each group's reservations hold that group's persons.
TEST(Completion, BulkSaleMakesOneReservationPerTicketOfEachGroup) {
    SaleDeskOptions o;
    o.adminLevel = 10;
    CompletionDesk d(o);
    d.page->sbAdet->setValue(3);
    d.page->biletAdet->setValue(3);
    d.dialogs.answerConfirm(true);
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    d.dialogs.answerConfirm(true);
    d.persons(GrupBilet, kAksam, sale::Yetiskin, 1);
    ASSERT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), 3);
    ASSERT_EQ(d.line(1, QStringLiteral("MIKTAR")).toInt(), 3);

    // A click that arrives while the reservations are made (the progress repaints) is refused.
    d.host.window.show();
    bool again = true;
    QTimer::singleShot(0, [&] { again = d.completion->RezervasyonTamamla(Kind::TicketsOnly); });
    ASSERT_TRUE(d.complete()) << d.dialogs.lastMessage().toStdString();
    EXPECT_FALSE(again);
    EXPECT_TRUE(
        d.dialogs.messages.contains(QStringLiteral("Satış tamamlanıyor, lütfen bekleyin.")));
    EXPECT_TRUE(d.completion->lblSatisComplete->isHidden());

    const sql::ResultSet r = d.rows(QStringLiteral(
        "SELECT R.ID, R.OPERATIONID, R.PNR, R.PACKAGETOURID, R.SALETOTAL, R.ADULT, "
        "(SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST G WHERE G.RESID = R.ID) FROM "
        "PACKAGETOUR_RESERVATION R WHERE R.BOOTHNO = 7 ORDER BY R.ID"));
    ASSERT_EQ(r.rowCount(), 6);
    QSet<QString> pnrs;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.value(i, 1).toLongLong(), r.value(0, 0).toLongLong());
        EXPECT_EQ(r.value(i, 3).toInt(), i < 3 ? kGunluk : kAksam);
        EXPECT_DOUBLE_EQ(r.value(i, 4).toDouble(), i < 3 ? 750 : 450);
        EXPECT_EQ(r.value(i, 5).toInt(), 1);
        EXPECT_EQ(r.value(i, 6).toInt(), 1);
        EXPECT_EQ(d.biletAlani(i, B::ISLEMONYAKODU).toString(), r.value(i, 2).toString());
        pnrs.insert(r.value(i, 2).toString());
    }
    EXPECT_EQ(pnrs.size(), 6);
}

TEST(Completion, ACommittedSaleIsNotCompletedAgainAndANewSaleClearsIt) {
    CompletionDesk d;
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 1);
    ASSERT_TRUE(d.enter());
    d.completion->btnBiletOlusturClick();
    ASSERT_TRUE(d.ctx.FRezOlusturudu) << d.dialogs.lastMessage().toStdString();
    EXPECT_EQ(d.payment.completed, 1);
    d.ticket->updateLocks();
    EXPECT_FALSE(d.ticket->btnSatis->isEnabled());
    const QList<qint64> after = d.written();

    // Every way in completes a committed sale only once.
    d.completion->btnBiletOlusturClick();
    EXPECT_FALSE(d.completion->RezervasyonTamamla(Kind::Invoice));
    EXPECT_EQ(d.dialogs.lastMessage(),
              QStringLiteral("Bu satışın rezervasyonları zaten oluşturuldu."));
    EXPECT_EQ(d.written(), after);

    // The tickets are not printed: "No" keeps the sale.
    d.host.page = 2;
    d.completion->btnYeniClick();
    EXPECT_EQ(d.dialogs.shown.last(), QStringLiteral("Devam etmek istiyor musunuz ?"));
    EXPECT_TRUE(d.ctx.FRezOlusturudu);
    EXPECT_EQ(d.host.page, 2);

    d.dialogs.answerConfirm(true);
    d.completion->btnYeniClick();
    EXPECT_EQ(d.host.page, 0);
    EXPECT_FALSE(d.ctx.FRezOlusturudu);
    EXPECT_TRUE(d.sepet().isEmpty());
    EXPECT_TRUE(d.bilet().isEmpty());
    EXPECT_EQ(d.payment.completed, 0);
    d.ticket->updateLocks();
    EXPECT_TRUE(d.ticket->btnSatis->isEnabled());
}

}  // namespace
}  // namespace tavro::testing
