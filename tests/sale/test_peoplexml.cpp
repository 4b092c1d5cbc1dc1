// The people list of a group, to the character: literals and blanks, escaping, amounts, dates,
// positions, the order of cards and tickets, and one ticket alone.
#include <gtest/gtest.h>

#include "kit/data/memtable.h"
#include "sale/guesttables.h"
#include "sale/peoplexml.h"

namespace tavro::sale {
namespace {

namespace B = TBiletAlani;
namespace K = TKartAlani;

TEST(PeopleXml, AmountsHaveTwoToTenDecimalsAndADot) {
    const std::pair<double, const char*> cases[] =
        {
            {12.5, "12.50"},
            {1.0 / 3, "0.3333333333"},
            {2.0 / 3, "0.6666666667"},
            {100, "100.00"},
            {0, "0.00"},
            {1234567.125, "1234567.125"},
            {0.1 + 0.2, "0.30"},  // binary noise beyond ten decimals is not sent
        };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(kisiTutari(amount), QLatin1String(text)) << amount;
}

TEST(PeopleXml, ValuesAreEscaped) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("O'Neil & <Co> \"x\""),
         QStringLiteral("O&#39;Neil &#38; &#60;Co&#62; &#34;x&#34;")},
        {QStringLiteral("Çağrı Işık Öztürk"), QStringLiteral("Çağrı Işık Öztürk")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a&#9;b&#10;c&#13;d")},
        // What XML cannot carry at all is left out rather than making the list unreadable.
        {QStringLiteral("a") + QChar(0x01) + QChar(0xD800) + QStringLiteral("b"),
         QStringLiteral("ab")},
        {QStringLiteral("😀"), QStringLiteral("😀")},
    };
    for (const auto& [value, escaped] : cases)
        EXPECT_EQ(xmlDegeri(value), escaped) << value.toStdString();
}

class Records : public ::testing::Test {
  protected:
    void SetUp() override {
        declareTKart(kart);
        declareTBilet(bilet);
        kart.open();
        bilet.open();
    }
    void addCard(const QString& group, const QString& guid, const QVariantMap& v) {
        kart.append();
        kart.field(K::SEPETANAHTARI)->setAsString(group);
        kart.field(K::GUID)->setAsString(guid);
        kart.field(K::KISITIPI)->setAsString(QStringLiteral("ADULT"));
        for (auto it = v.begin(); it != v.end(); ++it) kart.fieldByName(it.key())->setValue(*it);
        kart.post();
    }
    void addTicket(const QString& group, const QString& guid, const QVariantMap& v) {
        bilet.append();
        bilet.field(B::SEPETANAHTARI)->setAsString(group);
        bilet.field(B::GUID)->setAsString(guid);
        bilet.field(B::KISITIPI)->setAsString(QStringLiteral("CHILD"));
        for (auto it = v.begin(); it != v.end(); ++it) bilet.fieldByName(it.key())->setValue(*it);
        bilet.post();
    }
    data::MemTable kart{QStringLiteral("TKart")};
    data::MemTable bilet{QStringLiteral("TBilet")};
};

TEST_F(Records, CardsComeFirstThenTicketsOfTheGroupOnly) {
    addTicket(QStringLiteral("g1"), QStringLiteral("T1"),
              {{QStringLiteral("AD"), QStringLiteral("Ada")},
               {QStringLiteral("SOYAD"), QStringLiteral("Su")},
               {QStringLiteral("FIYATI"), 12.5},
               {QStringLiteral("GECERLILIK"), QDate(2027, 3, 1)},
               {QStringLiteral("BILETTIPISECENEK"), QStringLiteral("Engelli")},
               {QStringLiteral("BILETTIPIYETKILI"), QStringLiteral("Müdür")}});
    addTicket(QStringLiteral("g2"), QStringLiteral("X"), {});
    addCard(QStringLiteral("g1"), QStringLiteral("C1"),
            {{QStringLiteral("AD"), QStringLiteral("O'Neil & Co")},
             {QStringLiteral("SOYAD"), QStringLiteral("<Öz>")},
             {QStringLiteral("FIYATI"), 1.0 / 3},
             {QStringLiteral("VATNO"), QStringLiteral("12345678901")},
             {QStringLiteral("EMAIL"), QStringLiteral("a@b.tr")},
             {QStringLiteral("PHONE"), QStringLiteral("05321234567")},
             {QStringLiteral("KARTID"), QStringLiteral("K9")},
             {QStringLiteral("DOGUMTARIHI"), QDate(1980, 1, 2)},
             {QStringLiteral("GECERLILIK"), QDate(2028, 2, 29)}});
    // A card without birth date or validity.
    addCard(QStringLiteral("g1"), QStringLiteral("C2"), {{QStringLiteral("FIYATI"), 2500}});

    const QString expected = QStringLiteral(
        "<PEOPLE>"
        "<PERSON UID='C1'        TYPE='ADULT'        NAME='O&#39;Neil &#38; Co'        DEPART=''"
        "        AUTHOR=''        IDNO='12345678901'        EMAIL='a@b.tr'        "
        "PHONE='05321234567'"
        "        SURNAME='&#60;Öz&#62;'        CARDNO='K9'        "
        "PERSON_TOTAL_AMOUNT='0.3333333333'"
        " VALIDEND='2028-02-29'        SORTORDER='1'        BIRTHDATE='1980-01-02'></PERSON>"
        "<PERSON UID='C2'        TYPE='ADULT'        NAME=''        DEPART=''        AUTHOR=''"
        "        IDNO=''        EMAIL=''        PHONE=''        SURNAME=''        CARDNO=''"
        "        PERSON_TOTAL_AMOUNT='2500.00'        SORTORDER='2'        BIRTHDATE='1899-12-30'>"
        "</PERSON>"
        "<PERSON         UID    ='T1'        TYPE   ='CHILD'        NAME   ='Ada'        DEPART "
        "='Engelli'        AUTHOR ='Müdür'        PERSON_TOTAL_AMOUNT='12.50' VALIDEND='2027-03-01'"
        "        SORTORDER='1'        SURNAME='Su'></PERSON>"
        "</PEOPLE>");
    EXPECT_EQ(KisiXmlOlustur(kart, bilet, QStringLiteral("g1"), 1), expected);

    // With a "PNR" count above 1 every position is 1.
    const QString many = KisiXmlOlustur(kart, bilet, QStringLiteral("g1"), 3);
    EXPECT_EQ(many.count(QLatin1String("SORTORDER='1'")), 3) << many.toStdString();
    EXPECT_FALSE(many.contains(QLatin1String("SORTORDER='2'")));

    // A group without records sends nothing at all.
    EXPECT_EQ(KisiXmlOlustur(kart, bilet, QStringLiteral("g3"), 1), QString());
}

TEST_F(Records, OneTicketAloneLeavesTheCardsAndOtherTicketsOut) {
    for (int i = 0; i < 3; ++i)
        addTicket(QStringLiteral("g1"), QStringLiteral("T%1").arg(i),
                  {{QStringLiteral("FIYATI"), 750}});
    addCard(QStringLiteral("g1"), QStringLiteral("C"), {});
    const QString xml = KisiXmlOlustur(kart, bilet, QStringLiteral("g1"), 3, 1);
    EXPECT_EQ(xml,
              QStringLiteral("<PEOPLE><PERSON         UID    ='T1'        TYPE   ='CHILD'        "
                             "NAME   =''        DEPART =''        AUTHOR =''        "
                             "PERSON_TOTAL_AMOUNT='750.00'        SORTORDER='1'        "
                             "SURNAME=''></PERSON></PEOPLE>"));
    // A ticket of another group is not sent in its place.
    EXPECT_EQ(KisiXmlOlustur(kart, bilet, QStringLiteral("g2"), 3, 1), QString());
}

}  // namespace
}  // namespace tavro::sale
