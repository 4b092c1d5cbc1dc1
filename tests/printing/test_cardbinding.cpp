// Card numbers bound to the sale's card records: read through the reader library's stand-in or
// typed by a reader that works as a keyboard, refused when another card of the sale has them,
// and written to the platform's guest row once the record has one.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "kit/cardreader/cardreader.h"
#include "kit/widgets/buttonedit.h"
#include "sale/ticketpanels.h"
#include "tests/sale/ticketdesk.h"
#include "tests/support/temppark.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
namespace K = sale::TKartAlani;

const QString kDuplicate = u"Bu kartı zaten tanımladınız! Kart No :"_s;

class CardBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        d.persons(sale::GrupKart, 4930, sale::Yetiskin, 2);
        ASSERT_TRUE(d.enter());
        qputenv("TAVRO_CARD_FILE", folder.filePath(u"card.txt"_s).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("TAVRO_CARD_FILE"); }

    // The program folder with the reader library, its port opened as the first show does.
    void plugReader() {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAVRO_TEST_READER_LIB),
                                folder.filePath(u"libUSB14MLib.so"_s)));
        d.ctx.FKartOkuyuPort = u"COM3"_s;
        d.ctx.OkuyucuLibHandle->start(folder.path(), d.ctx.FKartOkuyuPort, false);
        ASSERT_TRUE(d.ctx.OkuyucuLibHandle->isLoaded());
    }
    // The card on the reader; nullopt unplugs the reader.
    void lay(const std::optional<QByteArray>& card) {
        QFile f(folder.filePath(u"card.txt"_s));
        if (!card) {
            f.remove();
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(*card);
    }
    widgets::ButtonEdit* kartNo(int row) {
        sale::KartPaneli* p = d.ticket->kartPaneli(row);
        return p ? p->dbKartNo : nullptr;
    }
    QString number(int row) { return d.kartAlani(row, K::KARTID).toString(); }

    TicketDesk d;
    QTemporaryDir folder;
};

TEST_F(CardBinding, TheReadersCardGoesToTheCardWhoseButtonWasPressed) {
    plugReader();
    lay(QByteArray("04A1B2C3\r\n"));
    ASSERT_NE(kartNo(1), nullptr);
    kartNo(1)->clickButton();
    EXPECT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(number(1), u"04A1B2C3"_s);
    EXPECT_TRUE(number(0).isEmpty());
    EXPECT_EQ(kartNo(1)->text(), u"04A1B2C3"_s);

    // The same card on the other record, and on its own record again: refused, nothing changes.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        d.dialogs.messages.clear();
        kartNo(row)->clickButton();
        EXPECT_EQ(d.dialogs.messages, QStringList{kDuplicate + u"04A1B2C3"_s});
    }
    EXPECT_TRUE(number(0).isEmpty());
    EXPECT_EQ(number(1), u"04A1B2C3"_s);

    // Another card for the first record.
    lay(QByteArray("04FFEE"));
    kartNo(0)->clickButton();
    EXPECT_EQ(number(0), u"04FFEE"_s);
}

TEST_F(CardBinding, AReaderThatReadsNothingChangesNothing) {
    plugReader();
    lay(QByteArray("04A1"));
    kartNo(0)->clickButton();
    ASSERT_EQ(number(0), u"04A1"_s);

    lay(std::nullopt);  // unplugged
    kartNo(0)->clickButton();
    EXPECT_EQ(d.dialogs.lastMessage(), u"Kart okyucuya bağlanılamadı! Port:COM3"_s);
    lay(QByteArray());  // no card on the reader
    kartNo(0)->clickButton();
    EXPECT_EQ(d.dialogs.messages.size(), 1);
    EXPECT_EQ(number(0), u"04A1"_s);
}

TEST_F(CardBinding, AKeyboardReaderTypesTheNumberIntoTheBox) {
    // No library: the button says how to read, the box takes what the reader types.
    kartNo(0)->clickButton();
    EXPECT_EQ(d.dialogs.lastMessage(),
              u"Kart okuyucu programa bağlı değil: kartı Kart No kutusuna okutun ya da numarayı "
              "yazın."_s);
    kartNo(0)->setText(u"9000000123"_s);
    emit kartNo(0)->editingFinished();
    EXPECT_EQ(number(0), u"9000000123"_s);

    d.dialogs.messages.clear();
    kartNo(1)->setText(u"9000000123"_s);
    emit kartNo(1)->editingFinished();
    EXPECT_EQ(d.dialogs.messages, QStringList{kDuplicate + u"9000000123"_s});
    EXPECT_TRUE(number(1).isEmpty());
    EXPECT_TRUE(kartNo(1)->text().isEmpty());  // the box shows the record's number again
}

TEST_F(CardBinding, ACompletedCardsGuestRowGetsTheNumber) {
    // As completion leaves it: a guest row whose key is the record's.
    const QString guid = d.kartAlani(0, K::GUID).toString();
    RawDb db(d.park.file());
    db.exec(
        u"INSERT INTO PACKAGETOUR_RESERVATION_GUEST (ID, UID, RESID, PORTALID, TYPE, "
        "ISDISABLED) VALUES (99001, ?1, 1, 282, 'ADULT', 0)"_s,
        {u'{' + guid + u'}'});
    // Any content reaches the platform only as a value.
    const QString odd = u"04'; DELETE FROM HOTEL_GUEST; --"_s;
    d.ticket->kayitYaz(true, 0, K::KARTID, odd);
    EXPECT_EQ(number(0), odd);
    EXPECT_EQ(db.scalar(u"SELECT CARDNO FROM PACKAGETOUR_RESERVATION_GUEST WHERE ID = 99001"_s)
                  .toString(),
              odd);
    EXPECT_GT(db.scalar(u"SELECT COUNT(*) FROM HOTEL_GUEST"_s).toInt(), 0);
}

}  // namespace
}  // namespace tavro::testing
