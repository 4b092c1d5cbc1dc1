// The fr3 reader and writer: round trips, what is kept, and damaged files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kit/os/apperror.h"
#include "kit/report/template.h"
#include "reportfixture.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A template from another installation: objects, plug-ins and a script this engine does not
// know, in the layout another writer uses (attribute order, quoting, line breaks).
const char kForeign[] = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ScriptText.Text="begin&#13;&#10;  ShowMessage('x');&#13;&#10;end." PrintOptions.Printer="Default">
  <Styles Name="Stil"><item Name="Baslik" Color="536870911" Font.Height="-16"/></Styles>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" TopMargin="10" RightMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Top="20" Height="30" Width="718" RowCount="2">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" Text="Satır [Line#] &amp; &#34;tırnak&#34; &lt;ok&gt;"/>
      <TfrxChartView Name="Chart1" Left="300" Top="0" Width="200" Height="28" SeriesData="&lt;a/&gt;">
        <TfrxSeriesItem DataType="dtDBData" Source1="x"/>
      </TfrxChartView>
      <TfrxMapView Name="Map1" Left="520" Top="0" Width="150" Height="28"/>
    </TfrxMasterData>
    <TfrxUnknownBand Name="Odd1" Top="60" Height="10"/>
  </TfrxReportPage>
  <TfrxDialogPage Name="DialogPage1" Caption="Soru"><TfrxButtonControl Name="b1" Caption="Tamam"/></TfrxDialogPage>
</TfrxReport>
)";

}  // namespace

TEST(Fr3Template, DemoTemplatesRoundTripByteForByte) {
    const QDir dir(QStringLiteral(TAVRO_TEMPLATES_DIR));
    const QStringList files = dir.entryList({u"*.fr3"_s, u"*.Fr3"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 5) << files.join(u", "_s).toStdString();
    for (const QString& f : files) {
        ReportTemplate t;
        ASSERT_TRUE(t.load(dir.filePath(f))) << f.toStdString();
        EXPECT_TRUE(t.issues().isEmpty()) << f.toStdString();
        EXPECT_EQ(t.save(), readAll(dir.filePath(f))) << f.toStdString();
    }
}

TEST(Fr3Template, UnknownObjectsScriptsAndDialogsSurviveASave) {
    ReportTemplate t;
    ASSERT_TRUE(t.loadData(kForeign, u"yabanci.fr3"_s));
    ReportTemplate again;
    ASSERT_TRUE(again.loadData(t.save()));
    EXPECT_EQ(again, t);  // same tree: every element, attribute and order
    const TemplateNode* chart = again.root().findByName(u"Chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->attr(u"SeriesData"), u"<a/>");
    ASSERT_EQ(chart->children.size(), 1u);
    EXPECT_EQ(chart->children[0].tag, u"TfrxSeriesItem");
    EXPECT_EQ(again.root().attr(u"ScriptText.Text"), u"begin\r\n  ShowMessage('x');\r\nend.");
    EXPECT_EQ(again.root().findByName(u"Memo1")->attr(u"Text"), u"Satır [Line#] & \"tırnak\" <ok>");
    EXPECT_NE(again.root().findByName(u"b1"), nullptr);
    // And a second save gives the same bytes as the first.
    EXPECT_EQ(again.save(), t.save());
}

TEST(Fr3Template, DamagedFilesSayWhereAndWhyAndKeepWhatWasRead) {
    const QByteArray good = readAll(tt::demoTemplate("Bilet.Fr3"));
    struct Case {
        const char* name;
        QByteArray data;
        bool usable;        // something came out of it
        const char* words;  // in the message
    } cases[] = {
        {"not XML", "PK\x03\x04 this is a zip, not a template", false, "XML"},
        {"empty", "", false, "boş"},
        {"truncated", good.left(good.size() / 2), true, "yarıda kesilmiş"},
        {"broken tag", good.left(600) + "<<<>>>" + good.mid(600), true, "bozuk"},
        {"other root", "<Report><Page/></Report>", false, "TfrxReport değil"},
        {"binary noise", QByteArray(4096, '\xff'), false, "XML"},
    };
    for (const Case& c : cases) {
        ReportTemplate t;
        EXPECT_EQ(t.loadData(c.data, u"x.fr3"_s), c.usable) << c.name;
        ASSERT_FALSE(t.issues().isEmpty()) << c.name;
        const QString msg = t.issues().first().message();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.words)))
            << c.name << ": " << msg.toStdString();
        EXPECT_TRUE(msg.startsWith(u"x.fr3")) << msg.toStdString();
    }
    // The half file still holds its first bands and objects.
    ReportTemplate half;
    half.loadData(good.left(good.size() / 2));
    EXPECT_FALSE(half.reportPages().empty());
    EXPECT_NE(half.root().findByName(u"mParkAdi"), nullptr);
    EXPECT_TRUE(half.issues().first().where.contains(u"satır"));
}

TEST(Fr3Template, HugeFileIsRefusedBeforeReading) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"buyuk.fr3"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(100LL * 1024 * 1024));  // sparse: no 100 MB written
    f.close();
    ReportTemplate t;
    EXPECT_FALSE(t.load(path));
    ASSERT_EQ(t.issues().size(), 1);
    EXPECT_TRUE(t.issues().first().text.contains(u"çok büyük (100 MB)"))
        << t.issues().first().message().toStdString();
}

TEST(Fr3Template, AnsiFileWithoutDeclarationReadsTurkishLetters) {
    // "Gişe" in Windows-1254, no encoding declared.
    const QByteArray ansi =
        "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMemoView Name=\"M\" Text=\"Gi\xfe"
        "e\"/></TfrxReportPage></TfrxReport>";
    ReportTemplate t;
    ASSERT_TRUE(t.loadData(ansi)) << t.issues().value(0).message().toStdString();
    const QString text = t.root().findByName(u"M")->attr(u"Text");
    EXPECT_TRUE(text == u"Gişe" || text == u"Gi\u00fee")
        << text.toStdString();  // Latin-1 where no 1254 codec
}

TEST(Fr3Template, MissingFileGivesFalseWithoutAnIssue) {
    ReportTemplate t;
    EXPECT_FALSE(t.load(u"/yok/Bilet.Fr3"_s));
    EXPECT_TRUE(t.issues().isEmpty());
}

TEST(Fr3Template, SaveGoesThroughATemporaryFileAndReportsFailures) {
    QTemporaryDir dir;
    ReportTemplate t;
    t.saveFile(dir.filePath(u"yeni.fr3"_s));
    ReportTemplate back;
    ASSERT_TRUE(back.load(dir.filePath(u"yeni.fr3"_s)));
    EXPECT_EQ(back, t);
    // A new page is A4 portrait with 10 mm margins.
    const TemplateNode* page = back.reportPages().front();
    EXPECT_EQ(page->attr(u"PaperWidth"), u"210");
    EXPECT_EQ(page->attr(u"LeftMargin"), u"10");
    EXPECT_THROW(t.saveFile(dir.filePath(u"yok/klasor/yeni.fr3"_s)), AppError);
}

TEST(Fr3Template, FileNamesCompareWithoutLetterCase) {
    QTemporaryDir dir;
    QFile(dir.filePath(u"KartVip.fr3"_s)).open(QIODevice::WriteOnly);
    EXPECT_EQ(findFileIgnoringCase(dir.path(), u"KartVIP.fr3"_s), dir.filePath(u"KartVip.fr3"_s));
    EXPECT_EQ(findFileIgnoringCase(dir.path(), u"KARTVIP.FR3"_s), dir.filePath(u"KartVip.fr3"_s));
    EXPECT_TRUE(findFileIgnoringCase(dir.path(), u"Kart.fr3"_s).isEmpty());
}
