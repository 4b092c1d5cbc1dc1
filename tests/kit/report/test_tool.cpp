// tavro-report on a park: the sale's tickets, the cash report, and its errors.
#include <gtest/gtest.h>

#include <QProcess>

#include "kit/os/clock.h"
#include "reportfixture.h"
#include "tests/support/temppark.h"

using namespace tavro;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVRO_REPORT_TOOL), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(ReportTool, PrintsTheTicketsOfOneSaleAndTheCashReport) {
    tt::TempPark park;
    QTemporaryDir dir;
    ToolRun r = tool({tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"b.pdf"_s), u"--park"_s,
                      park.dir(), u"--operation"_s, u"1"_s, u"--var"_s, u"tavrono=3"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"4 sayfa")) << r.out.toStdString();
    r = tool({tt::demoTemplate("KasaDovizli.fr3"), dir.filePath(u"k.xlsx"_s), u"--park"_s,
              park.dir(), u"--var"_s,
              u"Tarih=%1"_s.arg(os::Clock::today().addDays(-1).toString(Qt::ISODate))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"Uyarı")) << r.err.toStdString();
    SKIP_WITHOUT("pdftotext");
    const QString text =
        QString::fromUtf8(*tt::runTool(u"pdftotext"_s, {dir.filePath(u"b.pdf"_s), u"-"_s}));
    EXPECT_TRUE(text.contains(u"DEMO01"));
    EXPECT_TRUE(text.contains(u"Gişe: 3"));
}

TEST(ReportTool, ErrorsAreTurkishWithANonZeroExit) {
    tt::TempPark park;
    QTemporaryDir dir;
    QFile bad(dir.filePath(u"bozuk.fr3"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("bu bir şablon değil");
    bad.close();
    struct Case {
        QStringList args;
        const char* words;
    } cases[] = {
        {{dir.filePath(u"yok.fr3"_s), dir.filePath(u"o.pdf"_s)}, "Şablon bulunamadı"},
        {{bad.fileName(), dir.filePath(u"o.pdf"_s)}, "Şablon okunamadı"},
        {{tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"o.doc"_s)}, "uzantısı"},
        {{tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"o.pdf"_s), u"--park"_s, dir.path()},
         "Park bulunamadı"},
        {{tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"o.pdf"_s), u"--park"_s, park.dir(),
          u"--operation"_s, u"x1"_s},
         "Geçersiz işlem numarası"},
        {{tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"o.pdf"_s), u"--park"_s, park.dir(),
          u"--operation"_s, u"999"_s},
         "bileti ya da kartı yok"},
        {{tt::demoTemplate("Bilet.Fr3"), dir.filePath(u"yok/o.pdf"_s)}, "yazılamadı"},
        {{tt::demoTemplate("Bilet.Fr3")}, "Kullanım"},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args);
        EXPECT_NE(r.code, 0) << c.words;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.words)))
            << c.words << ": " << r.err.toStdString();
    }
}
