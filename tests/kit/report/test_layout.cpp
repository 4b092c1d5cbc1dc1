// Bands over data sets, checked on the page models.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kit/os/clock.h"
#include "kit/report/exports.h"
#include "kit/report/report.h"
#include "kit/sql/connection.h"
#include "reportfixture.h"
#include "tests/support/temppark.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

// A page of `heightMm` without margins holding `bands` (XML of bands).
QByteArray pageXml(double heightMm, const QString& bands, const QString& extra = {}) {
    return (u"<TfrxReport>%3<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"%1\" "
            "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">%2"
            "</TfrxReportPage></TfrxReport>"_s)
        .arg(heightMm)
        .arg(bands, extra)
        .toUtf8();
}

// A band of `mm` height with one text object.
QString band(const char* cls, const char* name, double top, double mm, const QString& text,
             const QString& attrs = {}) {
    const double h = mm * 96 / 25.4;
    return u"<%1 Name=\"%2\" Top=\"%3\" Height=\"%4\" Width=\"370\" %5>"
           "<TfrxMemoView Name=\"%2Text\" Left=\"0\" Top=\"0\" Width=\"370\" Height=\"%4\" Text=\"%6\"/></%1>"_s
               .arg(QString::fromLatin1(cls), QString::fromLatin1(name))
               .arg(top)
               .arg(h)
               .arg(attrs, text.toHtmlEscaped());
}

QStringList texts(const PageModel& p) { return pageTexts(p); }

class Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        tt::ensureGuiApp();
        r.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    Report r;
    data::MemTable tickets;
};

}  // namespace

TEST_F(Layout, RowsFillPagesThenBreakWithHeadersAndFootersOnEveryPage) {
    QList<std::tuple<QString, int, double>> rows;
    for (int i = 1; i <= 20; ++i) rows.append({u"P%1"_s.arg(i, 2, 10, QChar(u'0')), 1, 10.0 * i});
    tt::ticketTable(tickets, rows);
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    // 100 mm: header 10 + footer 10 leaves 80 mm, eight rows of 10 mm.
    ASSERT_TRUE(r.loadFromData(pageXml(
        100, band("TfrxPageHeader", "PH", 0, 10, u"Başlık"_s) +
                 band("TfrxMasterData", "MasterData1", 20, 10, u"[frBilet.\"ISLEMONYAKODU\"]"_s,
                      u"DataSet=\"frBilet\""_s) +
                 band("TfrxPageFooter", "PF", 40, 10, u"Sayfa [Page#] / [TotalPages#]"_s))));
    const PreparedReport& p = r.prepare();
    EXPECT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
    ASSERT_EQ(p.pages.size(), 3u);
    EXPECT_EQ(texts(p.pages[0]),
              (QStringList{u"Başlık"_s, u"P01"_s, u"P02"_s, u"P03"_s, u"P04"_s, u"P05"_s, u"P06"_s,
                           u"P07"_s, u"P08"_s, u"Sayfa 1 / 3"_s}));
    EXPECT_EQ(texts(p.pages[2]),
              (QStringList{u"Başlık"_s, u"P17"_s, u"P18"_s, u"P19"_s, u"P20"_s, u"Sayfa 3 / 3"_s}));
    // The footer sits at the bottom of the paper.
    EXPECT_NEAR(p.pages[2].items.back().rect.top(), 90 * 96 / 25.4, 0.01);
}

TEST_F(Layout, GroupsWithHeadersFootersTotalsAndChildBands) {
    tt::ticketTable(
        tickets,
        {{u"A"_s, 1, 10}, {u"A"_s, 1, 20}, {u"B"_s, 2, 5}, {u"C"_s, 1, 1}, {u"C"_s, 3, 2}});
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    const QString bands =
        band("TfrxReportTitle", "T", 0, 5, u"Rapor"_s, u"Child=\"Child1\""_s) +
        band("TfrxChild", "Child1", 6, 5, u"alt bant"_s) +
        band("TfrxHeader", "H", 10, 5, u"Sütunlar"_s) +
        band(
            "TfrxGroupHeader", "G", 20, 5, u"Grup [frBilet.\"ISLEMONYAKODU\"]"_s,
            u"Condition=\"frBilet.&quot;ISLEMONYAKODU&quot;\" OutlineText=\"frBilet.&quot;ISLEMONYAKODU&quot;\""_s) +
        band("TfrxMasterData", "MasterData1", 30, 5, u"[Line#]: [frBilet.\"FIYATI\"]"_s,
             u"DataSet=\"frBilet\""_s) +
        band("TfrxGroupFooter", "GF", 40, 5,
             u"Ara toplam [SUM(<frBilet.\"FIYATI\">, MasterData1)]"_s) +
        band("TfrxFooter", "F", 50, 5, u"Satır sayısı [COUNT(MasterData1)]"_s) +
        band("TfrxReportSummary", "S", 60, 5,
             u"Toplam [SUM(<frBilet.\"FIYATI\">, MasterData1) #n%2,2f]"_s);
    ASSERT_TRUE(r.loadFromData(pageXml(297, bands)));
    const PreparedReport& p = r.prepare();
    EXPECT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(texts(p.pages[0]),
              (QStringList{u"Rapor"_s, u"alt bant"_s, u"Sütunlar"_s, u"Grup A"_s, u"1: 10"_s,
                           u"2: 20"_s, u"Ara toplam 30"_s, u"Grup B"_s, u"3: 5"_s,
                           u"Ara toplam 5"_s, u"Grup C"_s, u"4: 1"_s, u"5: 2"_s, u"Ara toplam 3"_s,
                           u"Satır sayısı 5"_s, u"Toplam 38,00"_s}));
    ASSERT_EQ(p.outline.size(), 3u);
    EXPECT_EQ(p.outline[1].text, u"B");
}

TEST_F(Layout, TheTemplateSeesOnlyTheRowsTheFilterLetThrough) {
    // Ticket rows with PLU 1, 2, 2, 1, 3: the ticket template prints rows 1 and 4, and the
    // table keeps all five.
    tt::ticketTable(tickets, {{u"PNR001"_s, 1, 10},
                              {u"PNR002"_s, 2, 10},
                              {u"PNR003"_s, 2, 10},
                              {u"PNR004"_s, 1, 10},
                              {u"PNR005"_s, 3, 10}});
    tickets.setRecNo(3);
    r.data().bindDataSet(u"frBilet"_s, &tickets, [](const data::DataSet& ds, int row) {
        return ds.valueAt(row, ds.findField(u"PLU")).toInt() <= 1;
    });
    ASSERT_TRUE(r.loadFromFile(tt::demoTemplate("Bilet.Fr3")));
    const PreparedReport& p = r.prepare();
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_TRUE(texts(p.pages[0]).contains(u"PNR001"));
    EXPECT_TRUE(texts(p.pages[1]).contains(u"PNR004"));
    const auto bars = std::find_if(p.pages[1].items.begin(), p.pages[1].items.end(),
                                   [](const DrawItem& i) { return i.name == u"bcPNR"; });
    ASSERT_NE(bars, p.pages[1].items.end());
    ASSERT_TRUE(bars->barcode);
    EXPECT_EQ(bars->barcode->data, u"PNR004");
    EXPECT_EQ(tickets.recordCount(), 5);
    EXPECT_EQ(tickets.recNo(), 3);  // reading did not move the cursor
}

TEST_F(Layout, VariablesAreAskedWithTheTemplatesSpelling) {
    QStringList asked;
    r.data().setValueCallback([&](const QString& name, QVariant& v) {
        asked.append(name);
        if (name.toLower() == u"username") {
            v = u"Ayşe"_s;
            return true;
        }
        return false;  // the template's own value stays
    });
    ASSERT_TRUE(r.loadFromData(
        pageXml(50, band("TfrxReportTitle", "T", 0, 10, u"[UserName]|[PortalId]|[Sabit]"_s),
                u"<Variables><item Name=\" Tavro\"/><item Name=\"PortalId\" Value=\"'282'\"/>"
                "<item Name=\"Sabit\" Value=\"1 + 1\"/></Variables>"_s)));
    const PreparedReport& p = r.prepare();
    EXPECT_EQ(texts(p.pages[0]), QStringList{u"Ayşe|282|2"_s});
    EXPECT_TRUE(asked.contains(u"UserName"));
    EXPECT_TRUE(asked.contains(u"PortalId"));
}

TEST_F(Layout, FaultsOfATemplateAreReportedOnceAndTheRestIsDrawn) {
    tt::ticketTable(tickets, {{u"A1"_s, 1, 1}, {u"A2"_s, 1, 2}});
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    QTemporaryDir outside;
    QFile(outside.filePath(u"foto.png"_s)).open(QIODevice::WriteOnly);
    QTemporaryDir program;
    r.data().setPictureFolders({program.path()});
    const QString objects =
        u"<TfrxMasterData Name=\"MasterData1\" Top=\"0\" Height=\"40\" Width=\"370\" "
        u"DataSet=\"frBilet\">"
        "<TfrxMemoView Name=\"Ok\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
        "Text=\"[frBilet.&quot;ISLEMONYAKODU&quot;]\"/>"
        "<TfrxMemoView Name=\"NoField\" Left=\"100\" Top=\"0\" Width=\"100\" Height=\"20\" "
        "Text=\"x[frBilet.&quot;YOK&quot;]y\"/>"
        "<TfrxMemoView Name=\"BadExpr\" Left=\"200\" Top=\"0\" Width=\"100\" Height=\"20\" "
        "Text=\"[1 +]\"/>"
        "<TfrxChartView Name=\"Chart1\" Left=\"0\" Top=\"20\" Width=\"100\" Height=\"20\"/>"
        "<TfrxPictureView Name=\"PicOut\" Left=\"100\" Top=\"20\" Width=\"50\" Height=\"20\" "
        "FileLink=\"%1\"/>"
        "<TfrxPictureView Name=\"PicUp\" Left=\"150\" Top=\"20\" Width=\"50\" Height=\"20\" "
        "FileLink=\"../../etc/passwd\"/>"
        "<TfrxBarCodeView Name=\"Ean\" Left=\"200\" Top=\"20\" Width=\"100\" Height=\"20\" "
        "BarType=\"bcCodeEAN13\" Expression=\"'ABC'\"/>"
        "</TfrxMasterData>"_s.arg(outside.filePath(u"foto.png"_s));
    ASSERT_TRUE(r.loadFromData(pageXml(100, objects)));
    const PreparedReport& p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    const QStringList shown = texts(p.pages[0]);
    EXPECT_EQ(shown, (QStringList{u"A1"_s, u"xy"_s, u"A2"_s, u"xy"_s}));
    const QStringList m = r.messages();
    auto has = [&](const char* object, const char* words) {
        return std::count_if(m.begin(), m.end(), [&](const QString& s) {
                   return s.startsWith(QString::fromLatin1(object)) &&
                          s.contains(QString::fromUtf8(words));
               }) == 1;
    };
    EXPECT_TRUE(has("NoField", "YOK alanı yok")) << m.join(u"\n"_s).toStdString();
    EXPECT_TRUE(has("BadExpr", "İfade okunamadı"));
    EXPECT_TRUE(has("Chart1", "Bilinmeyen nesne türü: TfrxChartView"));
    EXPECT_TRUE(has("PicOut", "program klasörünün dışında"));
    EXPECT_TRUE(has("PicUp", "program klasörünün dışında"));
    EXPECT_TRUE(has("Ean", "bu türe uymuyor"));
    const auto marked = std::count_if(p.pages[0].items.begin(), p.pages[0].items.end(),
                                      [](const DrawItem& i) { return i.kind == DrawItem::Marked; });
    EXPECT_EQ(marked, 4);  // the chart and the bad bar code, on both rows
}

TEST_F(Layout, BuiltInLayoutUntilATemplateIsLoadedAndNothingForAMissingOne) {
    tt::ticketTable(tickets, {{u"ZX9876"_s, 1, 750}});
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    const PreparedReport& p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages[0].sizeMm, QSizeF(140, 51));
    EXPECT_TRUE(texts(p.pages[0]).contains(u"ZX9876"));
    EXPECT_TRUE(texts(p.pages[0]).contains(u"750"));
    EXPECT_EQ(r.layout().root().attr(u"PrintOptions.Printer"), u"Boca BIDI FGL 26/46 200 DPI");

    EXPECT_FALSE(r.loadFromFile(u"/yok/TavroFr3/Bilet.Fr3"_s));
    EXPECT_TRUE(r.issues().isEmpty());
    EXPECT_FALSE(r.hasPages());
    EXPECT_TRUE(r.prepare().isEmpty());
}

TEST_F(Layout, TemplateQueriesRunBoundOnTheGivenConnectionOnly) {
    tt::TempPark park;
    sql::Connection db;
    db.setConnectionString(park.platformConnectionString());
    ASSERT_TRUE(r.loadFromFile(tt::demoTemplate("KasaDovizli.fr3")));
    ASSERT_EQ(r.queries().size(), 1);
    EXPECT_EQ(r.queries()[0].connection, kMainConnection);
    // No connection given: nothing runs, the report says so and still prints its frame.
    r.prepare();
    EXPECT_TRUE(r.messages().join(u"\n"_s).contains(u"bağlantısı verilmedi"))
        << r.messages().join(u"\n"_s).toStdString();

    QString portal = u"282"_s;
    r.data().setConnection(kMainConnection, &db);
    r.data().setValueCallback([&](const QString& n, QVariant& v) {
        if (n == u"Tarih")
            v = QVariant(os::Clock::today().addDays(-1));
        else if (n == u"portalid")
            v = portal;
        else
            return false;
        return true;
    });
    ASSERT_TRUE(r.loadFromFile(tt::demoTemplate("KasaDovizli.fr3")));
    const QStringList all = texts(r.prepare().pages.at(0));
    EXPECT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
    EXPECT_TRUE(all.contains(u"Nakit"));
    EXPECT_TRUE(all.contains(u"Kredi Kartı"));
    // A value that looks like SQL stays a value.
    portal = u"282 OR 1=1"_s;
    const QStringList none = texts(r.prepare().pages.at(0));
    EXPECT_FALSE(none.contains(u"Nakit"));
}
