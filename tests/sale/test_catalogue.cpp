// The catalogue: which products get a tile for the group, visit date and booth, in which order,
// the lookups of agencies, campaigns and ticket types, and the tiles' person counts.
#include <gtest/gtest.h>

#include <QLocale>

#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/catalogue.h"
#include "sale/saletables.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

QList<int> tiles(const SaleDesk& d) {
    QList<int> tags;
    for (int i = 0; i < d.page->tcTasksState->count(); ++i)
        tags << d.page->tcTasksState->tile(i).tag;
    return tags;
}

QString day(int offset) {
    return os::Clock::today().addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"));
}

TEST(Catalogue, EachGroupListsItsDepartmentsInPortalOrderThenName) {
    struct Case {
        int group;
        QList<int> products;
    };
    // Ascending PORTALORDER, then name: the table is filled backwards from a descending query.
    const std::vector<Case> cases = {
        {sale::GrupBilet, {4925, 4921, 4920}},
        {sale::GrupKart, {4927, 4926, 4930}},
        // Everything else, department 0 included; not the disabled, full or booth-less products.
        {sale::GrupDiger, {4952, 4950, 4941, 4940}},
    };
    SaleDesk d;
    RawDb(d.park.file())
        .exec(QStringLiteral(
            "INSERT INTO PACKAGETOUR (ID, PORTALID, NAME, VALIDPERIOD, PLU, CURRENCYID, QUOTA, "
            "RESCOUNT, ISDISABLED, BOOTHENABLED, PORTALORDER) VALUES "
            "(4952, 282, 'Otopark', 1, 0, 142, 10, NULL, 0, 1, 50)"));
    for (const Case& c : cases) {
        d.page->rgUrunGrup->setValue(c.group);
        EXPECT_EQ(tiles(d), c.products) << c.group;
        EXPECT_EQ(d.ctx.TUrun.recordCount(), c.products.size());
        EXPECT_EQ(d.ctx.FSeciliUrunId, c.products.first());
        EXPECT_EQ(d.ctx.TUrun.recNo(), 1);
    }
    // Pictures: the attraction by its name, a card, a ticket.
    auto image = [&](int id) {
        d.ctx.TUrun.locate(QStringLiteral("ID"), id);
        return d.ctx.TUrun.fieldByName(u"IMAGEINDEX")->asInteger();
    };
    EXPECT_EQ(image(4940), 2);
    EXPECT_EQ(image(4941), 0);
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    EXPECT_EQ(image(4930), 1);
}

TEST(Catalogue, SeasonQuotaAndDestinationDecideWhatIsListed) {
    struct Case {
        const char* name;
        const char* change;
        bool listed;
        QString urunFarkli = QStringLiteral("0");
    };
    const std::vector<Case> cases = {
        {"season ended yesterday", "SEASONTO = '{yesterday}'", false},
        {"season ends today", "SEASONTO = '{today}'", true},
        {"quota used up", "QUOTA = 5, RESCOUNT = 5", false},
        {"a destination list elsewhere", "DESTINATIONLOCATION = ',3,'", false},
        {"a list with a semicolon", "DESTINATIONLOCATION = '3;5'", true},
        {"this booth between commas", "DESTINATIONLOCATION = ',2,3,'", true, QStringLiteral("1")},
        {"only booth 13", "DESTINATIONLOCATION = ',13,'", false, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d({.urunFarkli = c.urunFarkli});
        d.ctx.FTavroNo = QStringLiteral("3");
        RawDb(d.park.file())
            .exec(QStringLiteral("UPDATE PACKAGETOUR SET %1 WHERE ID = 4921")
                      .arg(QString::fromLatin1(c.change)
                               .replace(QStringLiteral("{yesterday}"), day(-1))
                               .replace(QStringLiteral("{today}"), day(0))));
        if (c.urunFarkli == QLatin1String("1"))
            RawDb(d.park.file())
                .exec(QStringLiteral("UPDATE PACKAGETOUR SET DESTINATIONLOCATION = ',1,' "
                                     "WHERE ID <> 4921"));
        d.page->rgUrunGrup->setValue(sale::GrupKart);
        d.page->rgUrunGrup->setValue(sale::GrupBilet);
        EXPECT_EQ(tiles(d).contains(4921), c.listed) << tiles(d).size();
    }
}

TEST(Catalogue, TheProductListFollowsTheVisitDate) {
    SaleDesk d;
    // The evening ticket's season starts in a week.
    RawDb(d.park.file())
        .exec(
            QStringLiteral("UPDATE PACKAGETOUR SET SEASONFROM = '%1' WHERE ID = 4921").arg(day(7)));
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    EXPECT_FALSE(tiles(d).contains(4921));
    d.page->dtTarih->setDate(os::Clock::today().addDays(7));
    EXPECT_EQ(d.page->dtPicker->date(), os::Clock::today().addDays(7));
    EXPECT_TRUE(tiles(d).contains(4921));
    // A date before today is not taken.
    d.page->dtTarih->setDate(os::Clock::today().addDays(-3));
    EXPECT_GE(d.page->dtTarih->date(), os::Clock::today());
    d.page->dtPicker->setDate(os::Clock::today().addDays(-3));
    EXPECT_EQ(d.page->dtPicker->date(), os::Clock::today());
    EXPECT_EQ(d.page->dtTarih->date(), os::Clock::today());
}

TEST(Catalogue, TheAttractionPictureGoesByTheNameInAnyLetterCase) {
    struct Case {
        const char* name;
        bool kart;
        int picture;
    };
    const Case cases[] = {
        {"Lumbra Şelalesi", false, 2}, {"LUMBRA GİRİŞ", false, 2}, {"Kolumbra", true, 2},
        {"İlumbra Işık", false, 2},    {"LuMbRa", false, 2},       {"Lümbra", false, 0},
        {"Lum bra", true, 1},          {"lumbr", false, 0},        {"", true, 1},
    };
    // The Turkish dotted and dotless I lower-case unlike elsewhere; neither is in the name.
    for (const char* locale : {"tr_TR", "en_US"}) {
        const QLocale before;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const Case& c : cases)
            EXPECT_EQ(sale::urunResmi(QString::fromUtf8(c.name), c.kart), c.picture)
                << locale << ' ' << c.name;
        QLocale::setDefault(before);
    }
}

TEST(Catalogue, ProductsFilledFromAResultTheyOwnOrShareEndTheSame) {
    sql::ResultSet rs;
    rs.addColumn(QStringLiteral("ID"), QMetaType::Int);
    rs.addColumn(QStringLiteral("URUNADI"), QMetaType::QString);
    rs.addColumn(QStringLiteral("KARTMI"), QMetaType::Int);
    rs.rows = {{4940, QStringLiteral("Lumbra"), 0},
               {4930, QStringLiteral("Kart"), 1},
               {4920, QStringLiteral("Tam"), 0}};
    data::MemTable shared, owned;
    sale::declareTUrun(shared);
    sale::declareTUrun(owned);
    sale::urunleriDoldur(shared, rs);
    sale::urunleriDoldur(owned, sql::ResultSet(rs));
    EXPECT_EQ(rs.rows.size(), 3);  // the shared result is left as it was
    EXPECT_EQ(rs.columnCount(), 3);
    for (data::MemTable* t : {&shared, &owned}) {
        QList<QPair<int, int>> rows;
        for (int r = 0; r < t->recordCount(); ++r)
            rows.append({t->valueAt(r, t->fieldByName(u"ID")).toInt(),
                         t->valueAt(r, t->fieldByName(u"IMAGEINDEX")).toInt()});
        // Backwards, each with its picture.
        EXPECT_EQ(rows, (QList<QPair<int, int>>{{4920, 0}, {4930, 1}, {4940, 2}}));
        EXPECT_TRUE(t->valueAt(1, t->fieldByName(u"KARTMI")).toBool());
    }
}

TEST(Catalogue, TheQueryParametersFollowPortalDayAndBoothFromCallToCall) {
    const QDate today = os::Clock::today();
    struct Case {
        QString portal;
        QDate day;
        QString booth;
        QVariant portalArg;
        QString boothArg;
    };
    const Case cases[] = {
        {QStringLiteral("282"), today, QStringLiteral("1"), 282, QStringLiteral(",1,")},
        {QStringLiteral("282"), today, QStringLiteral("1"), 282, QStringLiteral(",1,")},
        {QStringLiteral("282"), today, QStringLiteral(" 7 "), 282, QStringLiteral(",7,")},
        {QStringLiteral("282"), today.addDays(1), QStringLiteral("7"), 282, QStringLiteral(",7,")},
        {QStringLiteral("X"), today.addDays(1), QStringLiteral("7"), QStringLiteral("X"),
         QStringLiteral(",7,")},
        {QStringLiteral("282"), today, QStringLiteral("1"), 282, QStringLiteral(",1,")},
    };
    for (const Case& c : cases) {
        const QVariantMap p = sale::urunParametreleri(c.portal, c.day, c.booth);
        EXPECT_EQ(p.value(QStringLiteral("PORTALID")), c.portalArg) << c.portal.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("TARIH")).toDateTime(), QDateTime(c.day, QTime(0, 0)));
        EXPECT_EQ(p.value(QStringLiteral("TAVROKODU")).toString(), c.boothArg);
    }
}

TEST(Catalogue, TileCountsStartAtZeroAfterAReload) {
    SaleDesk d;
    d.selectProduct(4920);
    d.add(sale::Yetiskin, 2);
    const auto& tc = *d.page->tcTasksState;
    EXPECT_EQ(tc.tile(tc.indexOfTag(4920)).texts[1], QStringLiteral("2"));
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    EXPECT_EQ(tc.tile(tc.indexOfTag(4920)).texts[1], QStringLiteral("0"));
    EXPECT_EQ(d.sepet().recordCount(), 1);
    d.selectProduct(4920);
    d.add(sale::Yetiskin);
    EXPECT_EQ(tc.tile(tc.indexOfTag(4920)).texts[1], QStringLiteral("3"));
}

TEST(Catalogue, LookupsListLiveRowsOfThePortal) {
    SaleDesk d;
    QStringList agencies;
    for (int r = 0; r < d.page->TAcente.recordCount(); ++r)
        agencies << d.page->TAcente.valueAt(r, d.page->TAcente.fieldByName(u"ID")).toString();
    // Deleted (23) and disabled (24) agencies are out; each agency once, by name.
    EXPECT_EQ(agencies, (QStringList{QStringLiteral("20"), QStringLiteral("25"),
                                     QStringLiteral("22"), QStringLiteral("21")}));
    d.page->cbAcente->setKeyValue(22);
    EXPECT_EQ(d.page->cbAcente->listValue(QStringLiteral("PRICEPORTALSELLERNAME")).toString(),
              QStringLiteral("Otel Fiyat Şablonu"));
    EXPECT_EQ(d.page->cbAcente->listValue(QStringLiteral("GRUP")).toString(),
              QStringLiteral("Otel"));

    QList<int> campaigns, types;
    for (int r = 0; r < d.page->TKampanya.recordCount(); ++r)
        campaigns << d.page->TKampanya.valueAt(r, d.page->TKampanya.fieldByName(u"ID")).toInt();
    for (int r = 0; r < d.page->TBiletTipi.recordCount(); ++r)
        types << d.page->TBiletTipi.valueAt(r, d.page->TBiletTipi.fieldByName(u"ID")).toInt();
    std::sort(campaigns.begin(), campaigns.end());
    EXPECT_EQ(campaigns, (QList<int>{31, 37, 40, 41, 75}));
    EXPECT_FALSE(types.contains(98));
    EXPECT_FALSE(types.contains(99));
    EXPECT_TRUE(types.contains(3));  // ISDISABLED NULL counts as 0
}

TEST(Catalogue, AFailingProductQueryIsReportedAndLeavesNoStaleTiles) {
    SaleDesk d;
    RawDb(d.park.file()).exec(QStringLiteral("ALTER TABLE STDCURCODE RENAME TO STDCURCODE_GONE"));
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    ASSERT_EQ(d.dialogs.messages.size(), 2);
    EXPECT_TRUE(d.dialogs.messages[0].startsWith(QStringLiteral("Query Calismadi : ")));
    EXPECT_EQ(d.page->tcTasksState->count(), 0);
    EXPECT_EQ(d.ctx.FSeciliUrunId, 0);
    d.dialogs.messages.clear();
    d.add(sale::Yetiskin);
    EXPECT_EQ(d.dialogs.messages,
              QStringList{QStringLiteral("Lütfen önce satılacak ürünü seçin.")});
}

}  // namespace
}  // namespace tavro::testing
