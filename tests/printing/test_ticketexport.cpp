// The ticket export: the platform's tickets of each operation of the sale's ticket records, read
// again at every change of operation, into a file the cashier names.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "printing/ticketexport.h"
#include "sale/guesttables.h"
#include "shell/context.h"
#include "tests/support/temppark.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;

class TicketExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ctx.DB.setConnectionString(park.platformConnectionString());
        sale::declareTBilet(ctx.TBilet);
        ctx.TBilet.open();
        RawDb db(park.file());
        family =
            db.scalar(u"SELECT OPERATIONID FROM PACKAGETOUR_RESERVATION WHERE PNR = 'DEMO01'"_s)
                .toLongLong();
        agency =
            db.scalar(u"SELECT OPERATIONID FROM PACKAGETOUR_RESERVATION WHERE PNR = 'DEMO04'"_s)
                .toLongLong();
    }
    // Ticket records of these operations, in this order.
    void records(std::initializer_list<qint64> operations) {
        for (qint64 op : operations) {
            ctx.TBilet.append();
            ctx.TBilet.field(sale::TBiletAlani::OPERATIONID)->setAsInteger(op);
            ctx.TBilet.post();
        }
    }
    QStringList lines() { return printing::biletAktarimSatirlari(ctx.DB, ctx.TBilet); }

    TempPark park;
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    qint64 family = 0, agency = 0;
    QTemporaryDir dir;
};

TEST_F(TicketExport, EachOperationsTicketsAtEveryChangeOfOperation) {
    // The family's sale holds three day tickets and a ride; the agency's two weekly tickets.
    const QStringList familyLines = {u"ADULT;{6F1C2A10-1001-4A00-8000-000000000001};DEMO01;1"_s,
                                     u"ADULT;{6F1C2A10-1001-4A00-8000-000000000002};DEMO01;2"_s,
                                     u"CHILD;{6F1C2A10-1001-4A00-8000-000000000003};DEMO01;3"_s,
                                     u"CHILD;{6F1C2A10-1002-4A00-8000-000000000001};DEMO02;1"_s};
    const QStringList agencyLines = {u"ADULT;{6F1C2A10-1004-4A00-8000-000000000001};DEMO04;1"_s,
                                     u"ADULT;{6F1C2A10-1004-4A00-8000-000000000002};DEMO04;2"_s};
    records({family, family, family});
    EXPECT_EQ(lines(), QStringList{printing::kBiletAktarimBasligi} + familyLines);

    ctx.TBilet.emptyTable();
    records({family, agency, agency, family});
    ctx.TBilet.setRecNo(2);
    EXPECT_EQ(lines(), QStringList{printing::kBiletAktarimBasligi} + familyLines + agencyLines +
                           familyLines);
    EXPECT_EQ(ctx.TBilet.recNo(), 2);  // the cursor stays
}

TEST_F(TicketExport, ASaleNotCompletedHasNothingToExport) {
    // Operation 0 is no operation: other sales' tickets must not come with it.
    RawDb(park.file())
        .exec(u"UPDATE PACKAGETOUR_RESERVATION SET OPERATIONID = 0 WHERE PNR = 'DEMO05'"_s);
    records({0, 0});
    EXPECT_EQ(lines(), QStringList{printing::kBiletAktarimBasligi});
    printing::biletleriDisariAktar(ctx);
    EXPECT_EQ(dialogs.shown.size(), 1);  // said so, asked for no file
    EXPECT_EQ(
        dialogs.lastMessage(),
        u"Aktarılacak bilet yok: biletler satış tamamlandıktan sonra dışarıya aktarılabilir."_s);
}

TEST_F(TicketExport, TheFileTheCashierNames) {
    records({agency});
    struct Case {
        QString typed, written;
    };
    const Case cases[] = {{u"biletler"_s, u"biletler.csv"_s},
                          {u"biletler.csv"_s, u"biletler.csv"_s},
                          {u"Satış.CSV"_s, u"Satış.CSV"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.answerFile(dir.filePath(c.typed));
        printing::biletleriDisariAktar(ctx);
        QFile f(dir.filePath(c.written));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(),
                  "BILETTIPI;BILETKODU;ISLEMONYAKODU;SIRANO\r\n"
                  "ADULT;{6F1C2A10-1004-4A00-8000-000000000001};DEMO04;1\r\n"
                  "ADULT;{6F1C2A10-1004-4A00-8000-000000000002};DEMO04;2\r\n");
        EXPECT_FALSE(QFile::exists(dir.filePath(c.written + u".csv"_s)));
    }
    // Cancelled: no file, no message.
    dialogs.messages.clear();
    printing::biletleriDisariAktar(ctx);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TicketExport, TurkishLettersSurviveTheWorkstationsCodePage) {
    const QString path = dir.filePath(u"t.csv"_s);
    const QStringList written = {u"BILETTIPI;BILETKODU;ISLEMONYAKODU;SIRANO"_s,
                                 u"ÇOCUK;İĞÜŞÖç;ığ;1"_s};
    QString error;
    ASSERT_TRUE(printing::csvYaz(path, written, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder decode(QStringDecoder::System);
    const QString back = decode(f.readAll());
    EXPECT_EQ(back, written.join(u"\r\n"_s) + u"\r\n"_s);
    EXPECT_FALSE(printing::csvYaz(dir.filePath(u"no/such/folder/t.csv"_s), written, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tavro::testing
