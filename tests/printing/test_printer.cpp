// The sale's print functions over the program folder's templates: what each prints, previews or
// designs, what the templates see of the sale's records, and what the cashier is told when a
// template, a printer or the permission is missing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "kit/os/apperror.h"
#include "kit/report/exports.h"
#include "kit/report/printout.h"
#include "kit/report/widgets/reportdesigner.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "printing/printer.h"
#include "sale/guesttables.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "tests/support/salefixture.h"
#include "tests/support/temppark.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
namespace B = sale::TBiletAlani;
namespace K = sale::TKartAlani;

QString allText(const report::PreparedReport& r) {
    QStringList out;
    for (const auto& p : r.pages) out << report::pageTexts(p).join(u' ');
    return out.join(u'\n');
}

class Printing : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::resetAppGlobals();
        const QString folder = bin.filePath(u"TavroFr3"_s);
        QDir().mkpath(folder);
        for (const QString& f : QDir(QStringLiteral(TAVRO_TEMPLATES_DIR)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(TAVRO_TEMPLATES_DIR "/") + f, QDir(folder).filePath(f));
        ctx.AppDizin = bin.path() + u'/';
        ctx.FUserName = u"Deniz Kasiyer"_s;
        ctx.FUserId = 17;
        ctx.FTavroNo = u"7"_s;
        ctx.FPortalId = u"282"_s;
        ctx.FKartFotoYaz = u"1"_s;
        ctx.FAdminLevel = 10;
        sale::declareTBilet(ctx.TBilet);
        sale::declareTKart(ctx.TKart);
        ctx.TBilet.open();
        ctx.TKart.open();
        printer = std::make_unique<printing::Printer>(ctx);
        realPrintOut = printer->printOut;
        // What a print sends: the pages and the settings, in a list the tests read.
        printer->printOut = [this](const report::PreparedReport& r, const QList<int>& pages,
                                   const report::PrintSettings& ps) {
            printed.append(pages.size());
            printedText += allText(r);
            printedSettings = ps;
        };
    }
    void tickets(const QList<std::pair<QString, int>>& rows) {
        for (const auto& [pnr, plu] : rows) {
            ctx.TBilet.append();
            ctx.TBilet.field(B::ISLEMONYAKODU)->setAsString(pnr);
            ctx.TBilet.field(B::PLU)->setAsInteger(plu);
            ctx.TBilet.field(B::URUNADI)->setAsString(u"Günlük Giriş"_s);
            ctx.TBilet.field(B::FIYATI)->setAsFloat(750);
            ctx.TBilet.field(B::GECERLILIK)->setAsDate(QDate(2026, 12, 21));
            ctx.TBilet.post();
        }
    }
    void cards(const QStringList& names) {
        int n = 0;
        for (const QString& name : names) {
            ctx.TKart.append();
            ctx.TKart.field(K::AD)->setAsString(name);
            ctx.TKart.field(K::SOYAD)->setAsString(u"Yıldırım"_s);
            ctx.TKart.field(K::KARTID)->setAsString(u"04A1B2C3D%1"_s.arg(++n));
            ctx.TKart.field(K::ISLEMONYAKODU)->setAsString(u"KRT00%1"_s.arg(n));
            ctx.TKart.post();
        }
    }
    // Records the preview's pages and settings each time one is shown.
    void expectPreviews(int count) {
        for (int i = 0; i < count; ++i)
            modals.on(u"frxPreviewForm"_s, [this](QDialog&) {
                previews.append(printer->frx().prepared());
                previewSettings.append(printer->frx().printSettings());
            });
    }
    QStringList ticketPnrs() const {
        QStringList out;
        for (int r = 0; r < ctx.TBilet.recordCount(); ++r)
            out << ctx.TBilet.valueAt(r, ctx.TBilet.field(B::ISLEMONYAKODU)).toString();
        return out;
    }
    QString templatePath(const QString& name) const { return bin.filePath(u"TavroFr3/"_s + name); }

    GuiApplication app;
    QTemporaryDir bin;
    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;
    shell::Context ctx;
    std::unique_ptr<printing::Printer> printer;
    printing::Printer::PrintOut realPrintOut;
    QList<qsizetype> printed;
    QString printedText;
    report::PrintSettings printedSettings;
    QList<report::PreparedReport> previews;
    QList<report::PrintSettings> previewSettings;
};

TEST_F(Printing, VariablesByTheirNamesAsTheProgramMatchesThem) {
    struct Case {
        const char* name;
        QVariant value;  // invalid: the program gives none
    } cases[] = {
        {"username", u"Deniz Kasiyer"_s},
        {"UserName", u"Deniz Kasiyer"_s},
        {"USERID", 17},
        {"tavrono", u"7"_s},
        {"TavroNo", {}},
        {"portalid", u"282"_s},
        {"PortalId", {}},
        {"Tarih", {}},
    };
    for (const Case& c : cases) {
        QVariant v = u"şablonun"_s;
        const bool given = printer->frxGetValue(QString::fromLatin1(c.name), v);
        EXPECT_EQ(given, c.value.isValid()) << c.name;
        EXPECT_EQ(v, c.value.isValid() ? c.value : QVariant(u"şablonun"_s)) << c.name;
    }

    // A variable the program does not give keeps the template's own value.
    QFile f(templatePath(u"Degisken.fr3"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<TfrxReport><TfrxDataPage Name=\"Data\"/>"
        "<TfrxReportPage Name=\"P\" PaperWidth=\"100\" PaperHeight=\"40\">"
        "<TfrxReportTitle Name=\"T\" Height=\"30\" Width=\"300\">"
        "<TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" "
        "Text=\"[UserName]/[PortalId]/[portalid]\"/></TfrxReportTitle></TfrxReportPage>"
        "<Variables><item Name=\"PortalId\" Value=\"'yok'\"/></Variables></TfrxReport>");
    f.close();
    ASSERT_TRUE(printer->sablonYukle(u"Degisken.fr3"_s));
    EXPECT_TRUE(allText(printer->frx().prepare()).contains(u"Deniz Kasiyer/yok/282"_s))
        << allText(printer->frx().prepared()).toStdString();
}

TEST_F(Printing, CardPagesPrintEachFrontFollowedByItsBack) {
    struct Case {
        const char* setting;
        int cards;
        const char* list;
    } cases[] = {
        {"1", 3, "1,4,2,5,3,6"}, {"1", 2, "1,3,2,4"}, {"1", 1, "1,2"}, {"1", 0, ""}, {"0", 3, ""},
        {"2", 2, "1,3,2,4"}};
    for (const Case& c : cases) {
        ctx.FKartFotoYaz = QString::fromLatin1(c.setting);
        EXPECT_EQ(printer->KartSayfa(c.cards), QString::fromLatin1(c.list))
            << c.setting << " " << c.cards;
    }

    // Kart.Fr3 lays out three fronts, then three backs; the list pairs them card by card.
    ctx.FKartFotoYaz = u"1"_s;
    cards({u"Ayşe"_s, u"Mehmet"_s, u"Zeynep"_s});
    expectPreviews(1);
    printer->KartYazdir(printing::kKartSablonu);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previewSettings[0].showDialog);
    const QList<int> order =
        report::parsePageList(previewSettings[0].pageList, int(previews[0].pages.size()));
    ASSERT_EQ(order, (QList<int>{0, 3, 1, 4, 2, 5}));
    const QStringList names = {u"Ayşe"_s, u"Mehmet"_s, u"Zeynep"_s};
    for (int card = 0; card < 3; ++card) {
        const QString front =
            report::pageTexts(previews[0].pages[size_t(order[card * 2])]).join(u' ');
        const QString back =
            report::pageTexts(previews[0].pages[size_t(order[card * 2 + 1])]).join(u' ');
        EXPECT_TRUE(front.contains(names[card])) << front.toStdString();
        EXPECT_TRUE(back.contains(u"04A1B2C3D%1"_s.arg(card + 1))) << back.toStdString();
    }

    // No cards: no preview at all.
    ctx.TKart.emptyTable();
    printer->KartYazdir(printing::kKartVipSablonu);
    EXPECT_EQ(modals.shown, QStringList{u"frxPreviewForm"_s});
}

TEST_F(Printing, PreviewLeavesOutNonTicketRowsWithoutDeletingThem) {
    tickets(
        {{u"PNR001"_s, 1}, {u"PNR002"_s, 2}, {u"PNR003"_s, 2}, {u"PNR004"_s, 1}, {u"PNR005"_s, 3}});
    cards({u"Ayşe"_s});
    expectPreviews(2);
    printer->Yazdr1Click();
    ASSERT_EQ(previews.size(), 2);  // the tickets, then the cards
    ASSERT_EQ(previews[0].pages.size(), 2u);
    const QString seen = allText(previews[0]);
    EXPECT_TRUE(seen.contains(u"PNR001"_s) && seen.contains(u"PNR004"_s)) << seen.toStdString();
    for (const QString& left : {u"PNR002"_s, u"PNR003"_s, u"PNR005"_s})
        EXPECT_FALSE(seen.contains(left)) << left.toStdString();
    EXPECT_TRUE(allText(previews[1]).contains(u"Ayşe"_s));

    // The sale keeps every record: "Yazdır" afterwards prints all five tickets.
    EXPECT_EQ(ticketPnrs(),
              (QStringList{u"PNR001"_s, u"PNR002"_s, u"PNR003"_s, u"PNR004"_s, u"PNR005"_s}));
    expectPreviews(1);
    printer->btnYazdirClick();
    EXPECT_EQ(printed, QList<qsizetype>{5});

    // Only goods and cards: no ticket preview, the cards still.
    ctx.TBilet.emptyTable();
    tickets({{u"PNR006"_s, 2}});
    previews.clear();
    expectPreviews(1);
    printer->Yazdr1Click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(allText(previews[0]).contains(u"Ayşe"_s));
}

TEST_F(Printing, PrintSendsTicketsToThePrinterAndPreviewsTheCards) {
    tickets({{u"PNR001"_s, 1}, {u"PNR002"_s, 1}});
    cards({u"Ayşe"_s, u"Mehmet"_s});
    expectPreviews(1);
    printer->btnYazdirClick();
    EXPECT_EQ(printed, QList<qsizetype>{2});
    EXPECT_FALSE(printedSettings.showDialog);  // at once, without a dialog
    EXPECT_TRUE(printedText.contains(u"Gişe: 7"_s)) << printedText.toStdString();
    ASSERT_EQ(previews.size(), 1);  // only the cards are previewed
    EXPECT_EQ(previewSettings[0].pageList, u"1,3,2,4"_s);
    EXPECT_TRUE(previewSettings[0].showDialog);

    // A sale of cards only prints no ticket.
    ctx.TBilet.emptyTable();
    printed.clear();
    expectPreviews(1);
    printer->btnYazdirClick();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(previews.size(), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_F(Printing, AMissingOrUnreadableTemplateIsToldAndNothingPrints) {
    struct Case {
        const char* ticketTemplate;
        const char* fileContent;  // written as TavroFr3/Bilet.Fr3; nullptr removes it
        const char* message;      // part of the one message; nullptr: printed without one
    } cases[] = {
        {"Bilet.Fr3", nullptr, "\"Bilet.Fr3\" şablonu bulunamadı"},
        {"BILET.fr3", "", nullptr},  // names compared without letter case
        {"../TavroFr3/Bilet.Fr3", "", "Şablon adı geçersiz"},
        {"Bilet.Fr3", "bu bir şablon değil", "\"Bilet.Fr3\" şablonu okunamadı"},
    };
    tickets({{u"PNR001"_s, 1}});
    cards({u"Ayşe"_s});
    const QByteArray original = [&] {
        QFile f(templatePath(u"Bilet.Fr3"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticketTemplate);
        shell::appGlobals().TicketTemplateName = QString::fromUtf8(c.ticketTemplate);
        QFile::remove(templatePath(u"Bilet.Fr3"_s));
        if (c.fileContent) {
            QFile f(templatePath(u"Bilet.Fr3"_s));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.fileContent ? QByteArray(c.fileContent) : original);
        }
        printed.clear();
        previews.clear();
        dialogs.messages.clear();
        expectPreviews(1);
        printer->btnYazdirClick();
        if (c.message) {
            EXPECT_TRUE(printed.isEmpty());
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(c.message)))
                << dialogs.messages[0].toStdString();
        } else {
            EXPECT_EQ(printed, QList<qsizetype>{1});
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
        EXPECT_EQ(previews.size(), 1);  // the cards go on regardless
    }

    // The cash report without its template: told, no empty preview.
    QFile::remove(templatePath(u"KasaDovizli.fr3"_s));
    modals.shown.clear();
    dialogs.messages.clear();
    printer->KasaRaporu1Click();
    EXPECT_TRUE(modals.shown.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(u"\"KasaDovizli.fr3\" şablonu bulunamadı"_s));
}

TEST_F(Printing, WithoutAPrinterTheCashierIsToldAndTheSaleGoesOn) {
    // The real print, on a machine without any printer (a booth whose printer is off or gone).
    if (report::printerAvailable()) GTEST_SKIP() << "bu makinede yazıcı var; gerçekten yazdırırdı";
    printer->printOut = realPrintOut;
    tickets({{u"PNR001"_s, 1}, {u"PNR002"_s, 2}});
    cards({u"Ayşe"_s});
    expectPreviews(1);
    EXPECT_NO_THROW(printer->btnYazdirClick());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u"Yazıcı bulunamadı"_s))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(previews.size(), 1);  // the cards' preview still comes
    EXPECT_EQ(ticketPnrs(), (QStringList{u"PNR001"_s, u"PNR002"_s}));
    EXPECT_EQ(ctx.TKart.recordCount(), 1);
}

TEST_F(Printing, DesignersAreRefusedBelowLevelNineBeforeAnythingIsTouched) {
    struct Case {
        const char* what;
        int level;
        const char* refusal;  // nullptr: the designer opens
    } cases[] = {
        {"Tasarla", 8, "Yetki Seviyeniz Yeterli Değildir-Tasarla"},
        {"Tasarla", 9, nullptr},
        {"Kasa Raporu Tasarla", 8, "Yetki Seviyeniz yeterli değildir-KasaRapTasarla"},
        {"Kasa Raporu Tasarla", 9, nullptr},
    };
    tickets({{u"PNR001"_s, 1}, {u"PNR002"_s, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.level));
        ctx.FAdminLevel = c.level;
        modals.shown.clear();
        if (!c.refusal) modals.on(u"frxDesignerForm"_s, [](QDialog&) {});
        const bool cash = QString::fromUtf8(c.what) == u"Kasa Raporu Tasarla";
        try {
            cash ? printer->miKasaRaporuTasarlaClick() : printer->miYazdirTasarlaClick(true);
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(modals.shown, QStringList{u"frxDesignerForm"_s});
        } catch (const AppError& e) {
            ASSERT_NE(c.refusal, nullptr);
            EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(modals.shown.isEmpty());
        }
        EXPECT_EQ(ticketPnrs(), (QStringList{u"PNR001"_s, u"PNR002"_s}));
    }
}

TEST_F(Printing, DesignerSeesTicketsOnlyAndMakesAMissingTemplate) {
    tickets({{u"PNR001"_s, 1}, {u"PNR002"_s, 2}, {u"PNR003"_s, 1}});
    int pagesSeen = -1;
    modals.on(u"frxDesignerForm"_s,
              [&](QDialog&) { pagesSeen = int(printer->frx().prepare().pages.size()); });
    printer->miYazdirTasarlaClick(true);
    EXPECT_EQ(pagesSeen, 2);
    EXPECT_EQ(ticketPnrs().size(), 3);
    // Afterwards the report sees every record again (the reprints bind their own).
    ASSERT_TRUE(printer->sablonYukle(u"Bilet.Fr3"_s));
    EXPECT_EQ(printer->frx().prepare().pages.size(), 3u);

    // The cards tab: the card template, with its print dialog and page list.
    cards({u"Ayşe"_s, u"Mehmet"_s});
    report::PrintSettings designed;
    modals.on(u"frxDesignerForm"_s, [&](QDialog&) { designed = printer->frx().printSettings(); });
    printer->miYazdirTasarlaClick(false);
    EXPECT_TRUE(printer->frx().fileName().endsWith(u"Kart.Fr3"_s));
    EXPECT_EQ(designed.pageList, u"1,3,2,4"_s);
    EXPECT_TRUE(designed.showDialog);

    // A park without the template designs a new one, saved under the template's name.
    QFile::remove(templatePath(u"Bilet.Fr3"_s));
    modals.on(u"frxDesignerForm"_s,
              [](QDialog& d) { EXPECT_TRUE(static_cast<report::ReportDesigner&>(d).save()); });
    printer->miYazdirTasarlaClick(true);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(u"yeni bir şablon"_s));
    EXPECT_TRUE(QFile::exists(templatePath(u"Bilet.Fr3"_s)));
    report::Report saved;
    EXPECT_TRUE(saved.loadFromFile(templatePath(u"Bilet.Fr3"_s)));
    EXPECT_TRUE(saved.hasPages());
}

TEST_F(Printing, CashReportRunsItsQueryOnTheBoothsConnection) {
    TempPark park;
    ctx.DB.setConnectionString(park.platformConnectionString());
    ctx.uniDb.setConnectionString(park.platformConnectionString());
    expectPreviews(1);
    printer->KasaRaporu1Click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    const QString text = allText(previews[0]);
    EXPECT_TRUE(text.contains(u"Gişe: 7"_s) && text.contains(u"Kasiyer: Deniz Kasiyer"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Genel toplam"_s));
}

TEST_F(Printing, CardPhotosComeFromTheGuestPhotoFolderOnly) {
    QTemporaryDir photos, elsewhere;
    shell::appGlobals().PictureFolder = photos.path();
    QImage img(40, 50, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(photos.filePath(u"guest.jpg"_s)));
    ASSERT_TRUE(img.save(elsewhere.filePath(u"guest.jpg"_s)));
    auto picture = [](const char* name, const QString& path) {
        return u"<TfrxPictureView Name=\"%1\" Width=\"40\" Height=\"50\" FileLink=\"%2\"/>"_s.arg(
            QString::fromLatin1(name), path);
    };
    QFile f(templatePath(u"Foto.fr3"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((u"<TfrxReport><TfrxDataPage Name=\"Data\"/>"
             u"<TfrxReportPage Name=\"P\" PaperWidth=\"86\" PaperHeight=\"54\">"
             u"<TfrxMasterData Name=\"MD\" Height=\"60\" Width=\"300\" DataSet=\"frKart\" "
             u"DataSetName=\"frKart\">"_s +
             picture("pIceride", photos.filePath(u"guest.jpg"_s)) +
             picture("pDisarida", elsewhere.filePath(u"guest.jpg"_s)) +
             u"</TfrxMasterData></TfrxReportPage></TfrxReport>"_s)
                .toUtf8());
    f.close();
    cards({u"Ayşe"_s});
    expectPreviews(1);
    printer->KartYazdir(u"Foto.fr3"_s);
    ASSERT_EQ(previews.size(), 1);
    int drawn = 0;
    for (const auto& item : previews[0].pages[0].items)
        if (item.kind == report::DrawItem::Picture && item.image) {
            EXPECT_EQ(item.name, u"pIceride"_s);
            ++drawn;
        }
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(dialogs.messages.size(), 1);  // the outside one is reported, once
    EXPECT_TRUE(dialogs.messages[0].contains(u"pDisarida"_s)) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(dialogs.messages[0].contains(u"pIceride"_s));
}

TEST_F(Printing, APrintedTicketsBarCodeScansAsItsPnr) {
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm ya da zbarimg yok (scripts/setup kurar)";
    QTemporaryDir out;
    const QString pdf = out.filePath(u"bilet.pdf"_s);
    printer->printOut = [&](const report::PreparedReport& r, const QList<int>& pages,
                            const report::PrintSettings&) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        report::printPages(r, p, pages);
    };
    tickets({{u"TVR4K7"_s, 1}, {u"QX83ZA"_s, 1}});
    printer->btnYazdirClick();
    ASSERT_TRUE(QFile::exists(pdf)) << dialogs.messages.join(u'\n').toStdString();
    QProcess::execute(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, pdf, out.filePath(u"s"_s)});
    QStringList codes;
    for (int page = 1; page <= 2; ++page) {
        QProcess z;
        z.start(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, out.filePath(u"s-%1.png"_s.arg(page))});
        ASSERT_TRUE(z.waitForFinished(30000));
        codes << QString::fromUtf8(z.readAllStandardOutput()).trimmed();
    }
    EXPECT_EQ(codes, (QStringList{u"TVR4K7"_s, u"QX83ZA"_s}));
}

}  // namespace
}  // namespace tavro::testing
