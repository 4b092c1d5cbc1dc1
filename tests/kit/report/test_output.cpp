// What leaves the engine: PDF (text and scannable bar codes), spreadsheet, dot-matrix text,
// printing in page-list order.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <thread>

#include "kit/os/apperror.h"
#include "kit/report/barcode.h"
#include "kit/report/exports.h"
#include "kit/report/printout.h"
#include "kit/report/render.h"
#include "reportfixture.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

class Output : public ::testing::Test {
  protected:
    void SetUp() override {
        tt::ensureGuiApp();
        r.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        tt::ticketTable(tickets,
                        {{u"TVR4K7"_s, 1, 750}, {u"QX83ZA"_s, 1, 1250.5}, {u"M0RV4N"_s, 1, 0}});
        r.data().bindDataSet(u"frBilet"_s, &tickets);
        ASSERT_TRUE(r.loadFromFile(tt::demoTemplate("Bilet.Fr3")));
        r.prepare();
        ASSERT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
    }
    QString path(const QString& name) { return dir.filePath(name); }
    Report r;
    data::MemTable tickets;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Output, PdfHoldsTheTextsTheAuthorAndScannableBarCodesOfThePnrs) {
    exportPdf(r.prepared(), path(u"b.pdf"_s), {u"Bilet"_s});
    SKIP_WITHOUT("pdftotext");
    const auto text = tt::runTool(u"pdftotext"_s, {u"-layout"_s, path(u"b.pdf"_s), u"-"_s});
    ASSERT_TRUE(text);
    const QString t = QString::fromUtf8(*text);
    for (const char* s : {"TVR4K7", "QX83ZA", "Günlük Giriş", "Yetişkin", "750,00 TL",
                          "1.250,50 TL", "Geçerlilik: 21.12.2026", "Sıra: 2/3"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(t.count(u'\f'), 3);  // three pages
    const auto info = tt::runTool(u"pdfinfo"_s, {path(u"b.pdf"_s)});
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->contains("Author:          Morvane")) << info->constData();
    EXPECT_TRUE(info->contains("Pages:           3"));
    EXPECT_TRUE(info->contains("397 x 145 pts")) << info->constData();  // 140 x 51 mm

    SKIP_WITHOUT("zbarimg");
    SKIP_WITHOUT("pdftoppm");
    tt::runTool(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, path(u"b.pdf"_s), path(u"sayfa"_s)});
    QStringList codes;
    for (int page = 1; page <= 3; ++page) {
        const auto out =
            tt::runTool(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, path(u"sayfa-%1.png"_s.arg(page))});
        ASSERT_TRUE(out);
        codes.append(QString::fromUtf8(*out).trimmed());
    }
    EXPECT_EQ(codes, (QStringList{u"TVR4K7"_s, u"QX83ZA"_s, u"M0RV4N"_s}));
    // The bars are drawn, not pictures: the PDF holds no image.
    const auto images = tt::runTool(u"pdfimages"_s, {u"-list"_s, path(u"b.pdf"_s)});
    if (images) {
        EXPECT_LE(images->count('\n'), 2) << images->constData();
    }
}

TEST_F(Output, QrAndEanBarCodesDecode) {
    QByteArray xml =
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"80\" PaperHeight=\"60\" "
        "LeftMargin=\"5\" TopMargin=\"5\">"
        "<TfrxReportTitle Name=\"T\" Height=\"200\" Width=\"280\">"
        "<TfrxBarcode2DView Name=\"Q\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"100\" "
        "BarType=\"bcCodeQR\" Expression=\"'Tavro kart 9000000001'\"/>"
        "<TfrxBarCodeView Name=\"E\" Left=\"120\" Top=\"0\" Width=\"150\" Height=\"80\" "
        "BarType=\"bcCodeEAN13\" Expression=\"'869012345678'\"/>"
        "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
    ASSERT_TRUE(r.loadFromData(xml));
    exportPdf(r.prepare(), path(u"q.pdf"_s));
    SKIP_WITHOUT("zbarimg");
    SKIP_WITHOUT("pdftoppm");
    tt::runTool(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, path(u"q.pdf"_s), path(u"q"_s)});
    const auto out = tt::runTool(u"zbarimg"_s, {u"-q"_s, path(u"q-1.png"_s)});
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->contains("QR-Code:Tavro kart 9000000001")) << out->constData();
    EXPECT_TRUE(out->contains("EAN-13:8690123456789")) << out->constData();
}

TEST(Barcode, ACodeMadeAfterOthersIsTheCodeMadeAlone) {
    // Codes of one thread share one symbol; nothing of a bigger code before may stay in it.
    const BarcodeRequest codes[] = {
        {u"bcCodeQR"_s, u"Tavro kart 9000000001 / uzun bir karekod metni"_s.repeated(3)},
        {u"bcCodePDF417"_s, u"Kasa raporu 2026-12-21"_s},
        {u"bcCode128"_s, u"TVR4K7"_s},
        {u"bcCodeEAN13"_s, u"869012345678"_s},
        {u"bcCodeDataMatrix"_s, u"9000000001"_s},
        {u"bcCode128"_s, u"P"_s},
    };
    auto same = [](const BarShape& a, const BarShape& b) {
        return a.width == b.width && a.height == b.height && a.bars == b.bars && a.text == b.text;
    };
    for (const BarcodeRequest& c : codes) {
        QString error;
        const auto after = makeBarcode(c, &error);
        ASSERT_TRUE(after) << error.toStdString();
        std::shared_ptr<const BarShape> alone;
        std::thread([&] { alone = makeBarcode(c, nullptr); }).join();  // a thread's first code
        ASSERT_TRUE(alone);
        EXPECT_TRUE(same(*after, *alone)) << c.type.toStdString();
    }
}

TEST(PageList, Table) {
    struct Case {
        const char* list;
        int pages;
        QList<int> expected;  // 0-based
        bool error;
    } cases[] = {
        {"", 3, {0, 1, 2}, false},
        {"1,4,2,5,3,6", 6, {0, 3, 1, 4, 2, 5}, false},
        {"1,3,2,4", 4, {0, 2, 1, 3}, false},
        {" 2 - 4 , 1", 5, {1, 2, 3, 0}, false},
        {"1,9", 3, {0}, false},  // beyond the report: left out
        {"abc", 3, {}, true},
        {"0", 3, {}, true},
        {"3-1", 3, {}, true},
        {"1--2", 3, {}, true},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(parsePageList(QString::fromLatin1(c.list), c.pages, &error), c.expected)
            << c.list;
        EXPECT_EQ(!error.isEmpty(), c.error) << c.list;
    }
}

TEST_F(Output, PrintingFollowsThePageList) {
    // A PDF printer stands in for the ticket printer; pages come out in the list's order.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(u"p.pdf"_s));
    printPages(r.prepared(), printer, parsePageList(u"3,1"_s, 3));
    SKIP_WITHOUT("pdftotext");
    const QString t = QString::fromUtf8(*tt::runTool(u"pdftotext"_s, {path(u"p.pdf"_s), u"-"_s}));
    EXPECT_EQ(t.count(u'\f'), 2);
    EXPECT_LT(t.indexOf(u"M0RV4N"), t.indexOf(u"TVR4K7"));
    EXPECT_FALSE(t.contains(u"QX83ZA"));
}

TEST_F(Output, NoPrinterIsAClearErrorNotACrash) {
    if (printerAvailable()) GTEST_SKIP() << "bu makinede yazıcı var";
    QPrinter printer;
    try {
        printPages(r.prepared(), printer, {0});
        FAIL() << "printed without a printer";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(u"Yazıcı bulunamadı")) << e.text().toStdString();
    }
}

TEST_F(Output, SpreadsheetHoldsTextsAndNumbersOneSheetPerPage) {
    exportXlsx(r.prepared(), path(u"b.xlsx"_s));
    SKIP_WITHOUT("unzip");
    const auto list = tt::runTool(u"unzip"_s, {u"-l"_s, path(u"b.xlsx"_s)});
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->contains("xl/worksheets/sheet3.xml"));
    const auto strings =
        tt::runTool(u"unzip"_s, {u"-p"_s, path(u"b.xlsx"_s), u"xl/sharedStrings.xml"_s});
    ASSERT_TRUE(strings);
    EXPECT_TRUE(strings->contains("TVR4K7"));
    EXPECT_TRUE(QString::fromUtf8(*strings).contains(u"Günlük Giriş"));
    const auto sheet = tt::runTool(u"unzip"_s, {u"-p"_s, path(u"b.xlsx"_s), u"xl/workbook.xml"_s});
    EXPECT_TRUE(QString::fromUtf8(*sheet).contains(u"Sayfa 2"));
}

TEST_F(Output, DotMatrixTextPutsTextsOnAGridWithFormFeeds) {
    const QString t = QString::fromUtf8(textExport(r.prepared()));
    const QStringList pages = t.split(u'\f');
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(u"TAVRO PARK"));
    EXPECT_TRUE(pages[1].contains(u"QX83ZA"));
    // 140 mm at 10 characters per inch: no line is wider than 55 characters.
    for (const QString& line : t.split(u"\r\n"_s)) EXPECT_LE(line.size(), 56) << line.toStdString();
    // On the grid "TAVRO PARK" (left) comes before "PNR" (right) on the first line.
    const QString first = pages[0].section(u"\r\n"_s, 0, 0);
    EXPECT_LT(first.indexOf(u"TAVRO"), first.indexOf(u"PNR"));
}

TEST_F(Output, RenderedPageShowsDarkBarsWhereTheBarCodeIs) {
    const QImage img = renderPage(r.prepared().pages[0], 96);
    EXPECT_EQ(img.size(), QSize(529, 193));
    int dark = 0;
    for (int x = 340; x < 520; ++x) dark += qGray(img.pixel(x, 60)) < 100;
    EXPECT_GT(dark, 40);
}
