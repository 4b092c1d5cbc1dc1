// The simulated register's rules, driven directly, and the line codec.
#include <gtest/gtest.h>

#include "kit/net/lineprotocol.h"
#include "sim/fiscal/fiscalregister.h"

using namespace tavro::sim;
using namespace Qt::StringLiterals;

namespace {

template <typename List>
QStringList toList(const List& a) {
    QStringList out;
    for (const char* s : a) out << QString::fromUtf8(s);
    return out;
}
QStringList argsOf(std::initializer_list<const char*> a) { return toList(a); }

// A register with one session and a short way to send it requests.
struct Bench {
    explicit Bench(std::optional<QString> password = std::nullopt) : reg(std::move(password)) {}
    Reply run(const char* op, std::initializer_list<const char*> args = {}) {
        return reg.handle(session, QString::fromUtf8(op), argsOf(args));
    }
    // Connected, cashier 7 logged in.
    void ready(const char* password = "") {
        ASSERT_TRUE(run("Baglan", {"127.0.0.1", "4444", "T1"}).ok);
        ASSERT_TRUE(run("KasiyerGiris", {"7", password}).ok);
    }
    FiscalRegister reg;
    Session session;
};

struct Step {
    const char* op;
    std::vector<const char*> args;
};

struct RefusalCase {
    const char* name;
    bool connect;              // Baglan first
    bool login;                // KasiyerGiris first
    std::vector<Step> before;  // must all succeed
    Step refused;
    const char* says;  // part of the refusal's text
};

TEST(FiscalRegister, RefusesWhatARegisterRefuses) {
    // clang-format off
    const RefusalCase cases[] = {
        {"call before Baglan", false, false, {}, {"KasiyerGiris", {"7", ""}}, "önce Baglan"},
        {"receipt before cashier", true, false, {}, {"FisBaslat", {}}, "Kasiyer girişi yapılmadı"},
        {"report before cashier", true, false, {}, {"XRaporu", {}}, "Kasiyer girişi yapılmadı"},
        {"sale line with no receipt", true, true, {}, {"SatisYap", {"1", "1", "10"}}, "Açık fiş yok"},
        {"payment with no lines", true, true, {{"FisBaslat", {}}}, {"Odeme", {"0", "10"}},
         "Fişte satış yok"},
        {"close with nothing sold", true, true, {{"FisBaslat", {}}}, {"FisiKapat", {"0"}},
         "Fişte satış yok"},
        {"close not covered", true, true,
         {{"FisBaslat", {}}, {"SatisYap", {"1", "1", "40"}}, {"Odeme", {"0", "39.99"}}},
         {"FisiKapat", {"0"}}, "Toplam: 40,00 TL, Ödenen: 39,99 TL"},
        {"Z with an open receipt", true, true, {{"FisBaslat", {}}}, {"ZRaporu", {}}, "Açık fiş varken Z"},
        {"second receipt while one is open", true, true, {{"FisBaslat", {}}}, {"FisBaslat", {}},
         "Açık fiş var"},
        {"sale line after a payment", true, true,
         {{"FisBaslat", {}}, {"SatisYap", {"1", "1", "40"}}, {"Odeme", {"0", "10"}}},
         {"SatisYap", {"1", "1", "5"}}, "Ödeme başladıktan sonra"},
        {"other cashier while a receipt is open", true, true, {{"FisBaslat", {}}},
         {"KasiyerGiris", {"8", ""}}, "kasiyer değiştirilemez"},
        {"comma as decimal separator", true, true, {{"FisBaslat", {}}},
         {"SatisYap", {"1", "1", "17,5"}}, "Geçersiz fiyat"},
        {"unknown payment type", true, true, {{"FisBaslat", {}}, {"SatisYap", {"1", "1", "5"}}},
         {"Odeme", {"3", "5"}}, "Geçersiz ödeme tipi"},
        {"negative payment", true, true, {{"FisBaslat", {}}, {"SatisYap", {"1", "1", "5"}}},
         {"Odeme", {"0", "-5"}}, "Geçersiz ödeme tutarı"},
        {"cancel with no receipt", true, true, {}, {"FisiIptalEt", {}}, "İptal edilecek açık fiş yok"},
        {"slip flag that is no boolean", true, true,
         {{"FisBaslat", {}}, {"SatisYap", {"1", "1", "5"}}, {"Odeme", {"0", "5"}}},
         {"FisiKapat", {"false"}}, "Geçersiz slip"},
        {"wrong argument count", true, true, {}, {"SatisYap", {"1", "1"}}, "3 bağımsız değişken"},
        {"unknown operation", true, true, {}, {"Satis", {}}, "Bilinmeyen işlem"},
        {"unknown protocol version", false, false, {}, {"Protokol", {"1"}}, "Desteklenmeyen"},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        if (c.connect) {
            ASSERT_TRUE(b.run("Baglan", {"127.0.0.1", "4444", "T1"}).ok);
        }
        if (c.login) {
            ASSERT_TRUE(b.run("KasiyerGiris", {"7", ""}).ok);
        }
        for (const Step& s : c.before) {
            const Reply r = b.reg.handle(b.session, QString::fromUtf8(s.op), toList(s.args));
            ASSERT_TRUE(r.ok) << s.op << ": " << r.message.toStdString();
        }
        const Reply r =
            b.reg.handle(b.session, QString::fromUtf8(c.refused.op), toList(c.refused.args));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
    }
}

TEST(FiscalRegister, ReceiptTotalsNumbersAndDayReports) {
    Bench b;
    b.ready();
    ASSERT_TRUE(b.run("FisBaslat").ok);
    ASSERT_TRUE(b.run("SatisYap", {"1", "1", "17"}).ok);
    ASSERT_TRUE(b.run("SatisYap", {"3", "1", "23.299999237"}).ok);  // a float's decimal text
    EXPECT_EQ(b.reg.openTotalKurus(), 4030);
    ASSERT_TRUE(b.run("Odeme", {"0", "50"}).ok);
    ASSERT_TRUE(b.run("Odeme", {"1", "0.3"}).ok);
    const Reply closed = b.run("FisiKapat", {"0"});
    ASSERT_TRUE(closed.ok) << closed.message.toStdString();
    ASSERT_TRUE(closed.closed.has_value());
    EXPECT_EQ(closed.closed->number, 1);
    EXPECT_EQ(closed.closed->cashier, 7);
    EXPECT_EQ(closed.closed->terminal, u"T1");
    EXPECT_EQ(closed.closed->totalKurus, 4030);
    EXPECT_EQ(closed.closed->changeKurus, 1000);  // 50.30 paid on 40.30
    EXPECT_FALSE(b.reg.receiptOpen());

    // A cancelled receipt uses a number but counts nowhere.
    ASSERT_TRUE(b.run("FisBaslat").ok);
    ASSERT_TRUE(b.run("SatisYap", {"1", "1", "99"}).ok);
    ASSERT_TRUE(b.run("FisiIptalEt").ok);
    ASSERT_TRUE(b.run("FisBaslat").ok);
    EXPECT_EQ(b.reg.lastReceiptNumber(), 3);
    ASSERT_TRUE(b.run("SatisYap", {"5", "2", "10"}).ok);
    ASSERT_TRUE(b.run("Odeme", {"2", "20"}).ok);
    ASSERT_TRUE(b.run("FisiKapat", {"0"}).ok);

    const Reply x = b.run("XRaporu");
    EXPECT_TRUE(x.ok);
    EXPECT_TRUE(
        x.message.contains(u"Fiş sayısı: 2, Toplam: 60,30 TL (Nakit 40,00, Kredi Kartı 0,30, "
                           u"Açık Hesap 20,00)"))
        << x.message.toStdString();
    const Reply z = b.run("ZRaporu");
    EXPECT_TRUE(z.ok);
    EXPECT_TRUE(z.message.contains(u"Z No: 1")) << z.message.toStdString();
    EXPECT_EQ(b.reg.receiptsToday(), 0);
    EXPECT_EQ(b.reg.dayTotalKurus(), 0);
    EXPECT_TRUE(b.run("ZRaporu").message.contains(u"Z No: 2"));
}

// Two lines of 90,000,000,000,000,000 TL wrapped the kuruş total negative and the receipt
// closed with 1 TL paid. Every amount is now held to what a register prints (99.999,99 TL).
TEST(FiscalRegister, AmountsBeyondWhatARegisterPrintsAreRefused) {
    struct Case {
        const char* name;
        std::vector<Step> before;  // after FisBaslat; must all succeed
        Step refused;
        const char* says;
    };
    // clang-format off
    const Case cases[] = {
        {"overflowing line", {}, {"SatisYap", {"1", "1", "90000000000000000"}}, "Birim fiyat"},
        {"second overflowing line", {{"SatisYap", {"1", "1", "99999.99"}}},
         {"SatisYap", {"1", "1", "90000000000000000"}}, "Birim fiyat"},
        {"largest double", {}, {"SatisYap", {"1", "1", "1.7e308"}}, "Birim fiyat"},
        {"largest float", {}, {"SatisYap", {"1", "1", "3.4e38"}}, "Birim fiyat"},
        {"line of quantity times price", {}, {"SatisYap", {"1", "3", "40000"}}, "Satır tutarı"},
        {"quantity beyond 9999", {}, {"SatisYap", {"1", "10000", "1"}}, "Geçersiz miktar"},
        {"receipt total", {{"SatisYap", {"1", "1", "60000"}}},
         {"SatisYap", {"1", "1", "40000"}}, "Fiş toplamı"},
        {"payment", {{"SatisYap", {"1", "1", "10"}}}, {"Odeme", {"0", "100000"}}, "Ödeme tutarı"},
        {"payment of less than a kuruş", {{"SatisYap", {"1", "1", "10"}}}, {"Odeme", {"0", "0.001"}},
         "Geçersiz ödeme tutarı"},
        {"payments together", {{"SatisYap", {"1", "1", "10"}}, {"Odeme", {"0", "99999"}}},
         {"Odeme", {"0", "1"}}, "Ödenen toplam"},
        {"card beyond the total", {{"SatisYap", {"1", "1", "10"}}, {"Odeme", {"2", "4"}}},
         {"Odeme", {"1", "6.01"}}, "Kredi Kartı ödemesi fiş toplamını aşamaz. Toplam: 10,00 TL"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.ready();
        ASSERT_TRUE(b.run("FisBaslat").ok);
        for (const Step& s : c.before)
            ASSERT_TRUE(b.reg.handle(b.session, QString::fromUtf8(s.op), toList(s.args)).ok);
        const qint64 total = b.reg.openTotalKurus(), paid = b.reg.openPaidKurus();
        const Reply r =
            b.reg.handle(b.session, QString::fromUtf8(c.refused.op), toList(c.refused.args));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
        EXPECT_EQ(b.reg.openTotalKurus(), total);
        EXPECT_EQ(b.reg.openPaidKurus(), paid);
    }

    // The limit itself is printed exactly, and a receipt that reaches it still closes only
    // when paid in full.
    Bench b;
    b.ready();
    ASSERT_TRUE(b.run("FisBaslat").ok);
    ASSERT_TRUE(b.run("SatisYap", {"1", "1", "99999.99"}).ok);
    EXPECT_EQ(b.reg.openTotalKurus(), 9999999);
    ASSERT_TRUE(b.run("Odeme", {"0", "1"}).ok);
    EXPECT_FALSE(b.run("FisiKapat", {"0"}).ok);
    ASSERT_TRUE(b.run("Odeme", {"1", "99998.99"}).ok);  // card up to the total
    EXPECT_TRUE(b.run("FisiKapat", {"0"}).ok);
}

TEST(FiscalRegister, CashierPasswordIsCheckedAndNeverEchoed) {
    Bench b(QStringLiteral("s3cr3t"));
    ASSERT_TRUE(b.run("Baglan", {"127.0.0.1", "4444", "T1"}).ok);
    const Reply wrong = b.run("KasiyerGiris", {"7", "guess"});
    EXPECT_FALSE(wrong.ok);
    EXPECT_FALSE(wrong.message.contains(u"s3cr3t"));
    EXPECT_FALSE(wrong.message.contains(u"guess"));
    const Reply right = b.run("KasiyerGiris", {"7", "s3cr3t"});
    EXPECT_TRUE(right.ok);
    EXPECT_FALSE(right.message.contains(u"s3cr3t"));
    EXPECT_EQ(b.reg.cashier(), 7);

    // A refused log-in ends the previous one: a Z report cannot run under the old cashier.
    EXPECT_FALSE(b.run("KasiyerGiris", {"9", "guess"}).ok);
    EXPECT_FALSE(b.reg.cashier().has_value());
    EXPECT_FALSE(b.run("ZRaporu").ok);
}

// The register is one device: a receipt left open by a lost connection is still open for the
// next one, while "connected" belongs to each connection.
TEST(FiscalRegister, StateOutlivesTheConnection) {
    Bench b;
    b.ready();
    ASSERT_TRUE(b.run("FisBaslat").ok);
    ASSERT_TRUE(b.run("SatisYap", {"1", "1", "17"}).ok);

    Session other;
    EXPECT_FALSE(b.reg.handle(other, u"BaglantiDurumu"_s, {}).ok);
    ASSERT_TRUE(b.reg.handle(other, u"Baglan"_s, argsOf({"127.0.0.1", "4444", "T2"})).ok);
    EXPECT_TRUE(b.reg.handle(other, u"BaglantiDurumu"_s, {}).message.contains(u"T2"));
    const Reply state = b.reg.handle(other, u"DurumKontrol"_s, {});
    EXPECT_TRUE(state.message.contains(u"Açık fiş var. Fiş No: 1")) << state.message.toStdString();
    EXPECT_FALSE(b.reg.handle(other, u"ZRaporu"_s, {}).ok);

    const Reply bye = b.run("BaglantiyiKes");
    EXPECT_TRUE(bye.ok);
    EXPECT_TRUE(bye.endSession);
    EXPECT_FALSE(b.run("FisiIptalEt").ok);  // this connection must Baglan again
    EXPECT_TRUE(b.reg.handle(other, u"FisiIptalEt"_s, {}).ok);
}

TEST(LineProtocol, FieldsSurviveEscaping) {
    const QStringList fields{u"EBelge"_s,          u"a\tb"_s,    u"iki\nsatır"_s, u"ters\\bölü"_s,
                             u"\\t yazı olarak"_s, u"sonda\\"_s, u""_s,           u"ğüşİöç"_s};
    const QByteArray wire = tavro::net::line::join(fields);
    EXPECT_EQ(wire.count('\n'), 1);
    EXPECT_TRUE(wire.endsWith('\n'));
    EXPECT_EQ(wire.count('\t'), fields.size() - 1);
    EXPECT_EQ(tavro::net::line::split(wire), fields);
    EXPECT_EQ(tavro::net::line::split("OK\tTamam\r\n"), (QStringList{u"OK"_s, u"Tamam"_s}));
    EXPECT_TRUE(tavro::net::line::split("\n").isEmpty());
}

}  // namespace
