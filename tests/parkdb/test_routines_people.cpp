// The people list a booth sends with a completion, and reservation codes.
#include <gtest/gtest.h>

#include <QSet>

#include "parkdb/routines_people.h"

using namespace tavro::parkdb::detail;

namespace {

// Exactly as the booth writes them: a card person, then a ticket person with blanks around '='.
const QString kBoothXml = QStringLiteral(
    "<PEOPLE>"
    "<PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e'        TYPE='ADULT'        NAME='Ay&#39;şe'"
    "        DEPART=''        AUTHOR=''        IDNO='12345678901'        EMAIL='a@b.c'"
    "        PHONE='555'        SURNAME='Kaya &amp; Oğlu'        CARDNO='C-77'"
    "        PERSON_TOTAL_AMOUNT='12.50' VALIDEND='2027-01-31'        SORTORDER='1'"
    "        BIRTHDATE='1899-12-30'></PERSON>"
    "<PERSON         UID    ='{7C9E6679-7425-40DE-944B-E07FC1F90AE7}'        TYPE   ='CHILDREN'"
    "        NAME   ='Ali'        DEPART ='Personel'        AUTHOR ='Müdür'"
    "        PERSON_TOTAL_AMOUNT='33.3333333333'        SORTORDER='2'        SURNAME='Ak'>"
    "</PERSON>"
    "</PEOPLE>");

}  // namespace

TEST(PeopleXml, ReadsTheBoothsCardAndTicketPersons) {
    const PeopleList list = parsePeople(kBoothXml);
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    ASSERT_EQ(list.people.size(), 2);

    const Person& card = list.people[0];
    EXPECT_EQ(card.uid, QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(card.type, QStringLiteral("ADULT"));
    EXPECT_EQ(card.name, QStringLiteral("Ay'şe"));
    EXPECT_EQ(card.surname, QStringLiteral("Kaya & Oğlu"));
    EXPECT_EQ(card.idNo, QStringLiteral("12345678901"));
    EXPECT_TRUE(card.hasCardNo);
    EXPECT_EQ(card.cardNo, QStringLiteral("C-77"));
    EXPECT_DOUBLE_EQ(card.amount, 12.5);
    EXPECT_EQ(card.validEnd, QDate(2027, 1, 31));
    EXPECT_EQ(card.sortOrder, 1);
    EXPECT_FALSE(card.birthDate.isValid()) << "1899-12-30 is the booth's empty date";

    const Person& ticket = list.people[1];
    EXPECT_EQ(ticket.uid, QStringLiteral("{7C9E6679-7425-40DE-944B-E07FC1F90AE7}"));
    EXPECT_EQ(ticket.type, QStringLiteral("CHILD"));
    EXPECT_EQ(ticket.depart, QStringLiteral("Personel"));
    EXPECT_EQ(ticket.author, QStringLiteral("Müdür"));
    EXPECT_FALSE(ticket.hasCardNo);
    EXPECT_NEAR(ticket.amount, 33.3333333333, 1e-12);
    EXPECT_FALSE(ticket.validEnd.isValid());
}

TEST(PeopleXml, DeclarationDoubleQuotesAndCharacterReferencesAreRead) {
    const PeopleList list = parsePeople(QStringLiteral(
        "<?xml version=\"1.0\"?>\n<PEOPLE>\n <PERSON UID=\"0f8fad5b-d9cb-469f-a165-70867728950e\" "
        "TYPE = \"ADULT\" NAME=\"&quot;Ş&#x15F;&#351;&lt;&gt;&apos;\" /> </PEOPLE> "));
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    ASSERT_EQ(list.people.size(), 1);
    EXPECT_EQ(list.people[0].name, QString::fromUtf8("\"Şşş<>'"));
}

TEST(PeopleXml, EmptyTextIsAnEmptyList) {
    for (const QString& xml :
         {QString(), QStringLiteral("  "), QStringLiteral("<PEOPLE></PEOPLE>")}) {
        const PeopleList list = parsePeople(xml);
        EXPECT_TRUE(list.ok()) << xml.toStdString();
        EXPECT_TRUE(list.people.isEmpty());
    }
}

TEST(PeopleXml, MalformedInputIsRefusedWithoutPartialList) {
    const QString ok1 =
        QStringLiteral("<PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT'></PERSON>");
    struct Case {
        const char* what;
        QString xml;
    } cases[] = {
        {"not xml", QStringLiteral("PEOPLE")},
        {"truncated", QStringLiteral("<PEOPLE>") + ok1},
        {"unescaped quote",
         QStringLiteral("<PEOPLE><PERSON UID='a'b' TYPE='ADULT'></PERSON></PEOPLE>")},
        {"wrong root", QStringLiteral("<GUESTS>") + ok1 + QStringLiteral("</GUESTS>")},
        {"unknown element", QStringLiteral("<PEOPLE>") + ok1 + QStringLiteral("<X/></PEOPLE>")},
        {"nested person",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' "
                        "TYPE='ADULT'><PERSON/></PERSON></PEOPLE>")},
        {"entity bomb",
         QStringLiteral("<!DOCTYPE PEOPLE [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                        "<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' "
                        "TYPE='ADULT' NAME='&b;'></PERSON></PEOPLE>")},
        {"missing uid", QStringLiteral("<PEOPLE><PERSON TYPE='ADULT'></PERSON></PEOPLE>")},
        {"bad uid", QStringLiteral("<PEOPLE><PERSON UID='{0f8fad5b-d9cb-469f-a165-70867728950e' "
                                   "TYPE='ADULT'/></PEOPLE>")},
        {"repeated uid",
         QStringLiteral("<PEOPLE>") + ok1 +
             QStringLiteral(
                 "<PERSON UID='{0F8FAD5B-D9CB-469F-A165-70867728950E}' TYPE='CHILD'/></PEOPLE>")},
        {"unknown type",
         QStringLiteral(
             "<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='CAT'/></PEOPLE>")},
        {"amount text",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "PERSON_TOTAL_AMOUNT='on iki'/></PEOPLE>")},
        {"negative amount",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "PERSON_TOTAL_AMOUNT='-5'/></PEOPLE>")},
        {"bad date",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "VALIDEND='31.01.2027'/></PEOPLE>")},
        {"bad sort order",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "SORTORDER='x'/></PEOPLE>")},
        {"comment", QStringLiteral("<PEOPLE><!-- x -->") + ok1 + QStringLiteral("</PEOPLE>")},
        {"text in person",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' "
                        "TYPE='ADULT'>metin</PERSON></PEOPLE>")},
        {"'<' in a value",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "NAME='a<b'/></PEOPLE>")},
        {"repeated attribute",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "TYPE='CHILD'/></PEOPLE>")},
        {"unknown entity",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "NAME='&nbsp;'/></PEOPLE>")},
        {"NUL reference",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e' TYPE='ADULT' "
                        "NAME='&#0;'/></PEOPLE>")},
        {"no blank between attributes",
         QStringLiteral("<PEOPLE><PERSON UID='0f8fad5b-d9cb-469f-a165-70867728950e'TYPE='ADULT'/>"
                        "</PEOPLE>")},
        {"unquoted value", QStringLiteral("<PEOPLE><PERSON UID=0f8fad5b TYPE='ADULT'/></PEOPLE>")},
        {"content after the root", QStringLiteral("<PEOPLE></PEOPLE><PEOPLE></PEOPLE>")},
    };
    for (const Case& c : cases) {
        const PeopleList list = parsePeople(c.xml);
        EXPECT_FALSE(list.ok()) << c.what;
        EXPECT_TRUE(list.people.isEmpty()) << c.what;
        EXPECT_TRUE(list.error.startsWith(QStringLiteral("Kişi bilgileri okunamadı"))) << c.what;
    }
}

TEST(Pnr, CodesUseTheAlphabetWithoutLookAlikes) {
    QRandomGenerator rng(42);
    QSet<QString> seen;
    const QString alphabet = QString::fromLatin1(kPnrAlphabet);
    for (const char c : {'0', 'O', '1', 'I', 'L'})
        EXPECT_FALSE(alphabet.contains(QChar::fromLatin1(c)));
    for (int i = 0; i < 2000; ++i) {
        const QString pnr = randomPnr(rng);
        ASSERT_EQ(pnr.size(), kPnrLength);
        for (QChar c : pnr) ASSERT_TRUE(alphabet.contains(c)) << pnr.toStdString();
        seen.insert(pnr);
    }
    EXPECT_GT(seen.size(), 1990);  // 31^6 codes: repeats among 2000 draws are rare
}
