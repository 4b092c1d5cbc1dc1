// Detail bands under their master's rows: bound data sets linked by the program, the template's
// own queries linked by field or by parameter, band filters; checked on the page models.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "kit/report/exports.h"
#include "kit/report/report.h"
#include "kit/sql/connection.h"
#include "reportfixture.h"

using namespace tavro;
using namespace tavro::report;
using namespace Qt::StringLiterals;
namespace tt = tavro::testing;

namespace {

// A band 20 units high with one text; `attrs` go on the band.
QString band(const char* cls, const char* name, double top, const QString& text,
             const QString& attrs = {}) {
    return u"<%1 Name=\"%2\" Top=\"%3\" Height=\"20\" Width=\"370\" %4>"
           "<TfrxMemoView Name=\"%2T\" Left=\"0\" Top=\"0\" Width=\"370\" Height=\"20\" "
           "Text=\"%5\"/></%1>"_s.arg(QString::fromLatin1(cls), QString::fromLatin1(name))
               .arg(top)
               .arg(attrs, text.toHtmlEscaped());
}

QByteArray templateXml(const QString& bands, const QString& dataPage = {}) {
    return (u"<TfrxReport><TfrxDataPage Name=\"Data\">%2</TfrxDataPage>"
            "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"297\" "
            "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">%1"
            "</TfrxReportPage></TfrxReport>"_s)
        .arg(bands, dataPage)
        .toUtf8();
}

void table(data::MemTable& t, const QString& name, const QStringList& fields,
           const QList<QVariantList>& rows) {
    t.setName(name);
    for (const QString& f : fields)
        t.addFieldDef(
            f,
            f == u"AD" || f == u"URUN" ? data::FieldType::ftWideString : data::FieldType::ftInteger,
            40);
    t.open();
    for (const QVariantList& r : rows) t.appendRecord(r);
}

class MasterDetail : public ::testing::Test {
  protected:
    void SetUp() override {
        tt::ensureGuiApp();
        table(customers, u"Musteri"_s, {u"NO"_s, u"AD"_s},
              {{1, u"Ayşe"_s}, {2, u"Mehmet"_s}, {3, u"Zeynep"_s}});
        table(orders, u"Siparis"_s, {u"SIPNO"_s, u"MUSTERINO"_s, u"TUTAR"_s},
              {{10, 1, 100}, {11, 2, 50}, {12, 1, 30}, {13, 1, 0}});
        table(items, u"Kalem"_s, {u"SIPNO"_s, u"URUN"_s},
              {{10, u"Bilet"_s}, {12, u"Bilet"_s}, {10, u"Kart"_s}});
        r.data().bindDataSet(u"Musteri"_s, &customers);
        r.data().bindDataSet(u"Siparis"_s, &orders);
        r.data().bindDataSet(u"Kalem"_s, &items);
    }
    QStringList texts() {
        const PreparedReport& p = r.prepare();
        return p.pages.empty() ? QStringList() : pageTexts(p.pages[0]);
    }
    Report r;
    data::MemTable customers, orders, items;
};

const QString kBands =
    band("TfrxMasterData", "M", 0, u"[Musteri.\"AD\"]"_s, u"DataSet=\"Musteri\""_s) +
    band("TfrxHeader", "DH", 30, u"Siparişler"_s) +
    band("TfrxDetailData", "D", 60, u"[Line#]. [Siparis.\"SIPNO\"]"_s,
         u"DataSet=\"Siparis\" Filter=\"&lt;Siparis.&quot;TUTAR&quot;&gt; &gt; 0\""_s) +
    band("TfrxSubdetailData", "S", 90, u"- [Kalem.\"URUN\"]"_s, u"DataSet=\"Kalem\""_s) +
    band("TfrxFooter", "F", 120, u"Müşteri: [COUNT(M)]"_s);

}  // namespace

TEST_F(MasterDetail, DetailsPrintOnlyTheirMastersRowsWithHeadersSubDetailsAndFilters) {
    r.data().setMasterLink(u"Siparis"_s, u"Musteri"_s, u"MUSTERINO=NO"_s);
    r.data().setMasterLink(u"Kalem"_s, u"Siparis"_s, u"SIPNO"_s);  // one name for both
    ASSERT_TRUE(r.loadFromData(templateXml(kBands)));
    EXPECT_EQ(texts(), (QStringList{u"Ayşe"_s, u"Siparişler"_s, u"1. 10"_s, u"- Bilet"_s,
                                    u"- Kart"_s, u"2. 12"_s, u"- Bilet"_s, u"Mehmet"_s,
                                    u"Siparişler"_s, u"1. 11"_s, u"Zeynep"_s, u"Müşteri: 3"_s}));
    EXPECT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
    // A pair written master field first is read the right way round.
    r.data().setMasterLink(u"Siparis"_s, u"Musteri"_s, u"NO=MUSTERINO"_s);
    EXPECT_EQ(texts().mid(0, 3), (QStringList{u"Ayşe"_s, u"Siparişler"_s, u"1. 10"_s}));
}

TEST_F(MasterDetail, ABrokenLinkIsToldAndTheDetailPrintsUnlinked) {
    struct Case {
        const char* what;
        QString master, fields, says;
    };
    const Case cases[] = {
        {"ana veri kümesi yok", u"Yok"_s, u"MUSTERINO=NO"_s, u"Ana veri kümesi bulunamadı: Yok"_s},
        {"alan yok", u"Musteri"_s, u"MUSTERI=NUMARA"_s, u"Ana-ayrıntı bağı kurulamadı"_s},
        {"alan verilmedi", u"Musteri"_s, u" ; "_s, u"alanları verilmedi"_s},
    };
    for (const Case& c : cases) {
        r.data().setMasterLink(u"Siparis"_s, c.master, c.fields);
        r.data().setMasterLink(u"Kalem"_s, {}, {});
        ASSERT_TRUE(r.loadFromData(templateXml(
            band("TfrxMasterData", "M", 0, u"[Musteri.\"AD\"]"_s, u"DataSet=\"Musteri\""_s) +
            band("TfrxDetailData", "D", 60, u"[Siparis.\"SIPNO\"]"_s, u"DataSet=\"Siparis\""_s))));
        const QStringList t = texts();
        EXPECT_EQ(t.count(), 3 + 3 * 4) << c.what;  // every order under every customer
        EXPECT_TRUE(r.messages().join(u"\n"_s).contains(c.says))
            << c.what << ": " << r.messages().join(u"\n"_s).toStdString();
    }
    // Two data sets that follow each other.
    r.data().setMasterLink(u"Musteri"_s, u"Siparis"_s, u"NO=MUSTERINO"_s);
    r.data().setMasterLink(u"Siparis"_s, u"Musteri"_s, u"MUSTERINO=NO"_s);
    ASSERT_TRUE(r.loadFromData(templateXml(kBands)));
    texts();
    EXPECT_TRUE(r.messages().join(u"\n"_s).contains(u"kendine dönüyor"))
        << r.messages().join(u"\n"_s).toStdString();
}

TEST_F(MasterDetail, AFilterThatCannotBeWorkedOutHidesNothing) {
    ASSERT_TRUE(r.loadFromData(templateXml(band("TfrxMasterData", "M", 0, u"[Musteri.\"AD\"]"_s,
                                                u"DataSet=\"Musteri\" Filter=\"&lt;Musteri.&quot;"
                                                u"YOK&quot;&gt; = 1\""_s))));
    EXPECT_EQ(texts(), (QStringList{u"Ayşe"_s, u"Mehmet"_s, u"Zeynep"_s}));
    EXPECT_TRUE(r.messages().join(u"\n"_s).contains(u"Süzgeç hesaplanamadı"));
}

TEST_F(MasterDetail, TemplateQueriesFollowTheirMasterByParameterOrByField) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"kasa.db"_s);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE KASA (ID INTEGER, AD TEXT);"
                           "INSERT INTO KASA VALUES (1, 'Gişe 1'), (2, 'Gişe 2'), (3, 'Gişe 3');"
                           "CREATE TABLE HAREKET (KASAID INTEGER, TUTAR INTEGER);"
                           "INSERT INTO HAREKET VALUES (1, 10), (2, 20), (1, 11), (3, 30);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    sql::Connection db;
    db.setConnectionString(u"Provider=SQLite;Data Source="_s + file);
    r.data().setConnection(kMainConnection, &db);
    const QString queries =
        u"<TfrxADOQuery Name=\"qKasa\" UserName=\"qKasa\" SQL.Text=\"SELECT ID, AD FROM KASA "
        "ORDER BY ID\"/>"
        // By parameter: :ID takes the master row's ID; the query runs for each master row.
        "<TfrxADOQuery Name=\"qHareket\" UserName=\"qHareket\" Master=\"qKasa\" "
        "SQL.Text=\"SELECT TUTAR FROM HAREKET WHERE KASAID = :ID ORDER BY TUTAR\">"
        "<Parameters><item Name=\"ID\" DataType=\"ftInteger\"/></Parameters></TfrxADOQuery>"
        // By field: one run, the rows of the master row shown.
        "<TfrxADOQuery Name=\"qTumu\" UserName=\"qTumu\" Master=\"qKasa\" "
        "MasterFields=\"KASAID=ID\" SQL.Text=\"SELECT KASAID, TUTAR FROM HAREKET ORDER BY "
        "TUTAR\"/>"_s;
    ASSERT_TRUE(r.loadFromData(templateXml(
        band("TfrxMasterData", "M", 0, u"[qKasa.\"AD\"]"_s, u"DataSet=\"qKasa\""_s) +
            band("TfrxDetailData", "D1", 30, u"p [qHareket.\"TUTAR\"]"_s,
                 u"DataSet=\"qHareket\""_s) +
            band("TfrxDetailData", "D2", 60, u"f [qTumu.\"TUTAR\"]"_s, u"DataSet=\"qTumu\""_s),
        queries)));
    EXPECT_EQ(texts(),
              (QStringList{u"Gişe 1"_s, u"p 10"_s, u"p 11"_s, u"f 10"_s, u"f 11"_s, u"Gişe 2"_s,
                           u"p 20"_s, u"f 20"_s, u"Gişe 3"_s, u"p 30"_s, u"f 30"_s}));
    EXPECT_TRUE(r.issues().isEmpty()) << r.messages().join(u"\n"_s).toStdString();
}
