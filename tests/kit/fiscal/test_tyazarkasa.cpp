// TYazarKasa against the register simulator: a whole receipt, the refusals and which of them
// stop the caller, lost and unreachable registers, injected failures, peers that answer
// nonsense or nothing, and how arguments travel.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <limits>

#include "kit/fiscal/tyazarkasa.h"
#include "kit/net/lineprotocol.h"
#include "kit/os/apperror.h"
#include "sim/fiscal/fiscalserver.h"
#include "tests/kit/fiscal/scriptedpeer.h"
#include "tests/sim/qtapp.h"

using tavro::AppError;
using tavro::fiscal::TYazarKasa;
using tavro::fiscal::YazarKasaCevap;
using namespace Qt::StringLiterals;

namespace {

const QString kHost = u"127.0.0.1"_s;

class Register : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
    }
    // Starts the simulator with `o` (its journal in the test's folder).
    void start(tavro::sim::ServerOptions o = {}) {
        o.journalPath = dir.filePath(u"journal.log"_s);
        sim = std::make_unique<tavro::sim::InProcessSimulator>(o);
        ASSERT_TRUE(sim->start()) << sim->errorString().toStdString();
    }
    void connectAndLogIn(const QString& password = {}) {
        ASSERT_TRUE(yk.Baglan(kHost, sim->port(), u"T1"_s).Basarili);
        ASSERT_TRUE(yk.KasiyerGiris(7, password).Basarili);
    }
    QByteArray journalText() const {
        QFile f(dir.filePath(u"journal.log"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<QJsonObject> journal() const {
        QList<QJsonObject> out;
        for (const QByteArray& l : journalText().split('\n'))
            if (!l.isEmpty()) out << QJsonDocument::fromJson(l).object();
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<tavro::sim::InProcessSimulator> sim;
    TYazarKasa yk;
};

// The number and the operation of a request line.
QByteArray numberOf(const QByteArray& line) { return line.left(line.indexOf('\t')); }
QByteArray opOf(const QByteArray& line) { return line.split('\t').value(1); }
// `rest` as the reply to `request`, with its number.
QByteArray numbered(const QByteArray& request, const QByteArray& rest) {
    return numberOf(request) + '\t' + rest + '\n';
}

// The AppError text `f` throws, or nullopt when it returns.
std::optional<QString> thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return std::nullopt;
}

TEST_F(Register, WholeReceiptWithTwoLinesAndTwoPayments) {
    tavro::sim::ServerOptions o;
    o.cashierPassword = u"s3cr3t"_s;
    start(o);
    connectAndLogIn(u"s3cr3t"_s);
    yk.FisBaslat();
    yk.SatisYap(1, 1, 17.0f);
    yk.SatisYap(3, 1, 23.3f);
    yk.Odeme(0, 30.0f);
    const YazarKasaCevap card = yk.Odeme(1, 10.3f);
    EXPECT_TRUE(card.Mesaj.contains(u"Kalan: 0,00 TL")) << card.Mesaj.toStdString();
    const YazarKasaCevap closed = yk.FisiKapat(false);
    EXPECT_TRUE(closed.Basarili);
    EXPECT_TRUE(closed.Mesaj.contains(u"Fiş No: 1")) << closed.Mesaj.toStdString();
    EXPECT_TRUE(yk.BaglantiDurumu().Basarili);

    const QList<QJsonObject> j = journal();
    QStringList ops;
    for (const QJsonObject& e : j)
        if (e.contains(u"op"_s)) ops << e[u"op"_s].toString();
    EXPECT_EQ(ops, (QStringList{u"Protokol"_s, u"Baglan"_s, u"KasiyerGiris"_s, u"FisBaslat"_s,
                                u"SatisYap"_s, u"SatisYap"_s, u"Odeme"_s, u"Odeme"_s,
                                u"FisiKapat"_s, u"BaglantiDurumu"_s}));
    const auto close = std::find_if(j.begin(), j.end(),
                                    [](const QJsonObject& e) { return e.contains(u"kapanis"_s); });
    ASSERT_NE(close, j.end());
    const QJsonObject r = (*close)[u"kapanis"_s].toObject();
    EXPECT_EQ(r[u"kasiyer"_s].toInt(), 7);
    EXPECT_EQ(r[u"terminal"_s].toString(), u"T1");
    EXPECT_DOUBLE_EQ(r[u"toplam"_s].toDouble(), 40.30);
    EXPECT_DOUBLE_EQ(r[u"odenen"_s].toDouble(), 40.30);
    EXPECT_DOUBLE_EQ(r[u"paraUstu"_s].toDouble(), 0.0);
    const QJsonArray lines = r[u"satirlar"_s].toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1][u"plu"_s].toInt(), 3);
    EXPECT_DOUBLE_EQ(lines[1][u"tutar"_s].toDouble(), 23.30);
    const QJsonArray pays = r[u"odemeler"_s].toArray();
    ASSERT_EQ(pays.size(), 2);
    EXPECT_EQ(pays[0][u"tip"_s].toInt(), 0);
    EXPECT_DOUBLE_EQ(pays[0][u"tutar"_s].toDouble(), 30.0);
    EXPECT_EQ(pays[1][u"tip"_s].toInt(), 1);
    EXPECT_DOUBLE_EQ(pays[1][u"tutar"_s].toDouble(), 10.30);

    EXPECT_TRUE(journalText().contains(R"("args":["7","***"])"));
    EXPECT_FALSE(journalText().contains("s3cr3t"));
}

TEST_F(Register, RefusalsReachTheCallerAsDocumented) {
    struct Case {
        const char* name;
        std::function<void(TYazarKasa&)> before;  // after Baglan and KasiyerGiris
        std::function<YazarKasaCevap(TYazarKasa&)> call;
        bool throws;  // AppError, as the receipt calls do
        const char* says;
    };
    const auto none = [](TYazarKasa&) {};
    const Case cases[] = {
        {"sale line with no receipt", none, [](TYazarKasa& y) { return y.SatisYap(1, 1, 5); }, true,
         "Açık fiş yok"},
        {"payment with no lines", [](TYazarKasa& y) { y.FisBaslat(); },
         [](TYazarKasa& y) { return y.Odeme(0, 5); }, true, "Fişte satış yok"},
        {"close not covered",
         [](TYazarKasa& y) {
             y.FisBaslat();
             y.SatisYap(1, 1, 40);
             y.Odeme(1, 39.99f);
         },
         [](TYazarKasa& y) { return y.FisiKapat(false); }, true, "karşılamıyor"},
        {"second receipt", [](TYazarKasa& y) { y.FisBaslat(); },
         [](TYazarKasa& y) { return y.FisBaslat(); }, true, "Açık fiş var"},
        {"Z with an open receipt", [](TYazarKasa& y) { y.FisBaslat(); },
         [](TYazarKasa& y) { return y.ZRaporu(); }, false, "Açık fiş varken Z"},
        {"wrong cashier password", none,
         [](TYazarKasa& y) { return y.KasiyerGiris(7, u"yanlış"_s); }, false, "şifresi hatalı"},
        {"cancel with no receipt", none, [](TYazarKasa& y) { return y.FisiIptalEt(); }, false,
         "İptal edilecek"},
    };
    tavro::sim::ServerOptions o;
    o.cashierPassword = u"s3cr3t"_s;
    start(o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectAndLogIn(u"s3cr3t"_s);
        c.before(yk);
        YazarKasaCevap reply;
        const auto text = thrown([&] { reply = c.call(yk); });
        EXPECT_EQ(text.has_value(), c.throws);
        const QString said = text.value_or(reply.Mesaj);
        EXPECT_FALSE(reply.Basarili);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_FALSE(said.contains(u"s3cr3t") || said.contains(u"yanlış"));
        // A refusal is no broken link.
        EXPECT_TRUE(yk.BaglantiDurumu().Basarili);
        yk.KasiyerGiris(7, u"s3cr3t"_s);
        yk.FisiIptalEt();
    }
}

TEST_F(Register, WithoutALinkNothingIsSentAndTheCallerIsTold) {
    start();
    EXPECT_FALSE(yk.BaglantiDurumu().Basarili);
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { yk.KasiyerGiris(7, {}); }, [&] { yk.FisBaslat(); }, [&] { yk.XRaporu(); }}) {
        const auto text = thrown(call);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->contains(u"bağlı değil")) << text->toStdString();
    }
    EXPECT_FALSE(yk.Baglan({}, sim->port(), u"T1"_s).Basarili);
    EXPECT_FALSE(yk.Baglan(kHost, 0, u"T1"_s).Basarili);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Register, UnreachableRegisterIsAReplyNotACrash) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that was free a moment ago and has no listener now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const YazarKasaCevap r = yk.Baglan(kHost, port, u"T1"_s);
    EXPECT_FALSE(r.Basarili);
    EXPECT_TRUE(r.Mesaj.contains(u"Yazarkasaya bağlanılamadı (127.0.0.1:%1)"_s.arg(port)))
        << r.Mesaj.toStdString();
    EXPECT_FALSE(yk.baglantiAcik());
    EXPECT_FALSE(yk.BaglantiDurumu().Basarili);
}

TEST_F(Register, DroppedConnectionInTheMiddleOfACall) {
    tavro::sim::ServerOptions o;
    o.dropAfter = 5;  // Baglan, KasiyerGiris, FisBaslat, SatisYap, SatisYap; then Odeme is lost
    start(o);
    connectAndLogIn();
    yk.FisBaslat();
    yk.SatisYap(1, 1, 17);
    yk.SatisYap(3, 1, 23);
    const auto text = thrown([&] { yk.Odeme(0, 40); });
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(u"koptu (ödeme)")) << text->toStdString();
    EXPECT_FALSE(yk.baglantiAcik());
    EXPECT_FALSE(yk.BaglantiDurumu().Basarili);

    // The register kept the receipt; the lost payment never reached it.
    ASSERT_TRUE(yk.Baglan(kHost, sim->port(), u"T1"_s).Basarili);
    EXPECT_TRUE(yk.DurumKontrol().Mesaj.contains(u"Toplam: 40,00 TL, Ödenen: 0,00 TL"));
    yk.Odeme(0, 40);
    EXPECT_TRUE(yk.FisiKapat(false).Basarili);
    const QList<QJsonObject> j = journal();
    EXPECT_TRUE(std::any_of(j.begin(), j.end(), [](const QJsonObject& e) {
        return e[u"dropped"_s].toBool() && e[u"op"_s] == u"Odeme"_s;
    }));
}

TEST_F(Register, DropWhileConnectingIsAFailedConnect) {
    tavro::sim::ServerOptions o;
    o.dropAfter = 0;
    start(o);
    const YazarKasaCevap r = yk.Baglan(kHost, sim->port(), u"T1"_s);
    EXPECT_FALSE(r.Basarili);
    EXPECT_TRUE(r.Mesaj.contains(u"koptu")) << r.Mesaj.toStdString();
    EXPECT_TRUE(yk.Baglan(kHost, sim->port(), u"T1"_s).Basarili);  // drops only once
}

TEST_F(Register, FailAfterRefusesEveryLaterCall) {
    tavro::sim::ServerOptions o;
    o.failAfter = 2;
    start(o);
    connectAndLogIn();
    const auto text = thrown([&] { yk.FisBaslat(); });
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(u"reddetti: Yazarkasa arızalı")) << text->toStdString();
    const YazarKasaCevap x = yk.XRaporu();
    EXPECT_FALSE(x.Basarili);
    EXPECT_TRUE(x.Mesaj.contains(u"arızalı"));
    EXPECT_FALSE(yk.Baglan(kHost, sim->port(), u"T1"_s).Basarili);
}

TEST_F(Register, PeersThatAnswerNonsenseOrNothing) {
    yk.setZamanAsimi(300, 300);
    const auto speaksUntil = [](const char* op, std::optional<QByteArray> then) {
        return [op, then](const QByteArray& line) -> std::optional<QByteArray> {
            if (opOf(line) != op) return numbered(line, "OK\tTamam");
            return then;
        };
    };
    {
        tavro::testing::ScriptedPeer web(
            [](const QByteArray&) { return QByteArray("HTTP/1.0 400 Bad Request\r\n\r\n"); });
        const YazarKasaCevap r = yk.Baglan(kHost, web.port(), u"T1"_s);
        EXPECT_FALSE(r.Basarili);
        EXPECT_TRUE(r.Mesaj.contains(u"protokolünü konuşmuyor")) << r.Mesaj.toStdString();
    }
    {
        tavro::testing::ScriptedPeer mute([](const QByteArray&) { return std::nullopt; });
        EXPECT_FALSE(yk.Baglan(kHost, mute.port(), u"T1"_s).Basarili);
    }
    {
        tavro::testing::ScriptedPeer garbled(speaksUntil("SatisYap", QByteArray("??\n")));
        ASSERT_TRUE(yk.Baglan(kHost, garbled.port(), u"T1"_s).Basarili);
        const auto text = thrown([&] { yk.SatisYap(1, 1, 5); });
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->contains(u"anlaşılmayan")) << text->toStdString();
        EXPECT_FALSE(yk.baglantiAcik());  // out of step: closed
    }
    {
        tavro::testing::ScriptedPeer slow(speaksUntil("ZRaporu", std::nullopt));
        ASSERT_TRUE(yk.Baglan(kHost, slow.port(), u"T1"_s).Basarili);
        const auto text = thrown([&] { yk.ZRaporu(); });
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->contains(u"yanıt vermedi (Z raporu)")) << text->toStdString();
        EXPECT_FALSE(yk.baglantiAcik());
    }
}

// Each reply must be the reply of its own request: a reply longer than the protocol's line, a
// line nobody asked for, another request's number or the old unnumbered form all end the link,
// and none is taken for an answer.
TEST_F(Register, RepliesThatAreNotTheReplyOfTheRequest) {
    yk.setZamanAsimi(500, 500);
    const QByteArray tooLong(tavro::net::line::kMaxLine + 1, 'A');
    struct Case {
        const char* name;
        tavro::testing::ScriptedPeer::Answer answerToSatisYap;
        const char* says;
    } cases[] = {
        {"LongReplyIsNoAnswer",
         [&](const QByteArray& l) { return numbered(l, "OK\t" + tooLong) + numbered(l, "OK\tx"); },
         "çok uzun"},
        {"ReplyOfAnotherRequest",
         [](const QByteArray& l) {
             return QByteArray::number(numberOf(l).toInt() - 1) + "\tOK\teski\n" +
                    numbered(l, "OK\tyeni");
         },
         "başka bir isteğin yanıtı"},
        {"OldFormReply", [](const QByteArray&) { return QByteArray("OK\tTamam\n"); },
         "anlaşılmayan"},
        {"RequestTheRegisterCouldNotRead",
         [](const QByteArray&) { return QByteArray("0\tERR\tİstek satırı çok uzun.\n"); },
         "okuyamadı: İstek satırı çok uzun."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> seen;
        tavro::testing::ScriptedPeer peer([&](const QByteArray& line) {
            seen << line;
            return opOf(line) == "SatisYap" ? c.answerToSatisYap(line)
                                            : numbered(line, "OK\tTamam");
        });
        ASSERT_TRUE(yk.Baglan(kHost, peer.port(), u"T1"_s).Basarili);
        const auto text = thrown([&] { yk.SatisYap(1, 1, 5); });
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->contains(QString::fromUtf8(c.says))) << text->toStdString();
        EXPECT_FALSE(yk.baglantiAcik());
    }
}

TEST_F(Register, StrayReplyIsNotTakenForTheNextCallsReply) {
    QList<QByteArray> seen;
    tavro::testing::ScriptedPeer peer([&](const QByteArray& line) {
        seen << line;
        QByteArray out = numbered(line, "OK\tTamam");
        if (opOf(line) == "FisBaslat") out += numbered(line, "OK\tgeç kalan");  // one too many
        return out;
    });
    ASSERT_TRUE(yk.Baglan(kHost, peer.port(), u"T1"_s).Basarili);
    EXPECT_EQ(yk.FisBaslat().Mesaj, u"Tamam");
    QThread::msleep(10);  // the stray line has arrived before the next call, as it would
    const auto text = thrown([&] { yk.SatisYap(1, 1, 5); });
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(u"istenmemiş bir yanıt")) << text->toStdString();
    EXPECT_FALSE(yk.baglantiAcik());
    for (const QByteArray& l : seen) EXPECT_NE(opOf(l), "SatisYap");  // never sent
}

// The register prints at most 99.999,99 TL in any amount; the client sends nothing beyond it
// (a float can say 3.4e38) and nothing the register could not print at all.
TEST_F(Register, AmountsARegisterCannotPrintAreNotSent) {
    start();
    connectAndLogIn();
    yk.FisBaslat();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"largest float as price", [&] { yk.SatisYap(1, 1, 3.4e38f); }},
        {"price above the limit", [&] { yk.SatisYap(1, 1, 100000.0f); }},
        {"line above the limit", [&] { yk.SatisYap(1, 2, 60000.0f); }},
        {"negative price", [&] { yk.SatisYap(1, 1, -5.0f); }},
        {"zero quantity", [&] { yk.SatisYap(1, 0, 5.0f); }},
        {"quantity above the limit", [&] { yk.SatisYap(1, 10000, 1.0f); }},
        {"payment above the limit", [&] { yk.Odeme(0, 1.0e6f); }},
        {"zero payment", [&] { yk.Odeme(0, 0.0f); }},
        {"negative payment", [&] { yk.Odeme(1, -1.0f); }},
    };
    const qsizetype before = journal().size();
    for (const auto& [name, call] : cases) {
        const auto text = thrown(call);
        ASSERT_TRUE(text.has_value()) << name;
        EXPECT_TRUE(text->contains(u"Yazarkasaya gönderilecek")) << name << text->toStdString();
    }
    EXPECT_EQ(journal().size(), before);  // nothing reached the register
    EXPECT_TRUE(yk.baglantiAcik());
    EXPECT_TRUE(yk.SatisYap(1, 1, 99999.99f).Basarili);  // the limit itself is printable
}

TEST_F(Register, ArgumentsCannotSpillIntoOtherFields) {
    start();
    const QString terminal = u"T\t1\\n\nFisBaslat"_s;
    ASSERT_TRUE(yk.Baglan(kHost, sim->port(), terminal).Basarili);
    ASSERT_TRUE(yk.KasiyerGiris(7, u"a\tb"_s).Basarili);
    const YazarKasaCevap doc = yk.EBelge(1, u"iki\nsatır\\"_s);
    EXPECT_TRUE(doc.Mesaj.contains(u"10 karakter")) << doc.Mesaj.toStdString();
    const QList<QJsonObject> j = journal();
    ASSERT_GE(j.size(), 2);
    const QJsonArray args = j[1][u"args"_s].toArray();
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[2].toString(), terminal);
    EXPECT_EQ(j.size(), 4);  // Protokol, Baglan, KasiyerGiris, EBelge: nothing smuggled in
}

TEST(YazarKasaNumbers, FloatsTravelAsShortestDecimalText) {
    const std::pair<float, const char*> cases[] = {
        {17.0f, "17"},
        {23.3f, "23.3"},
        {0.1f, "0.1"},
        {1195.01f, "1195.01"},
        {8.5f, "8.5"},
        {-2.25f, "-2.25"},
        {123456.78f, "123456.78"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(TYazarKasa::sayi(value), QLatin1String(text));
    EXPECT_THROW(TYazarKasa::sayi(std::numeric_limits<float>::quiet_NaN()), AppError);
    EXPECT_THROW(TYazarKasa::sayi(std::numeric_limits<float>::infinity()), AppError);
}

}  // namespace
