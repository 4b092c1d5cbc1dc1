// The HTTP client against a server on loopback that answers well or badly on purpose: what
// arrives, every failure kind with its Turkish text, TLS with good and bad certificates, redirects
// and cancelling.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include "kit/net/httpclient.h"
#include "sim/services/minihttpserver.h"
#include "sim/services/testcertificates.h"
#include "tests/kit/net/netfixture.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using net::HttpClient;
using net::HttpReply;
using net::HttpRequest;
using sim::HttpServerRequest;
using sim::HttpServerResponse;

namespace {

// What the server saw, as JSON: method, decoded query pairs, body, content type.
HttpServerResponse echo(const HttpServerRequest& r) {
    QJsonArray query;
    for (const auto& [k, v] : r.query) query.append(QJsonArray{k, v});
    QJsonArray form;
    for (const auto& [k, v] : r.form()) form.append(QJsonArray{k, v});
    const QJsonObject o{{u"method"_s, QString::fromLatin1(r.method)},
                        {u"path"_s, r.path},
                        {u"query"_s, query},
                        {u"form"_s, form},
                        {u"contentType"_s, QString::fromLatin1(r.header("content-type"))},
                        {u"soapAction"_s, QString::fromLatin1(r.header("soapaction"))}};
    return HttpServerResponse::text(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct Arrival {
    std::promise<void> promise;
    std::atomic_bool armed{false};
};

class Http : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tavro::testing::ensureApp();
        certs = new sim::TestCertificates(sim::TestCertificates::make());
        ASSERT_TRUE(certs->ok());
        ASSERT_TRUE(caDir.isValid());
        caFile = caDir.filePath(u"ca.pem"_s);
        ASSERT_TRUE(sim::writePem(caFile, certs->authority.certificate));
        const auto other = sim::TestCertificates::make(u"Başka CA"_s);
        otherCaFile = caDir.filePath(u"other.pem"_s);
        ASSERT_TRUE(sim::writePem(otherCaFile, other.authority.certificate));
        plain = new sim::ThreadedHttpServer(handle);
        tls = new sim::ThreadedHttpServer(handle, certs->server.certificate,
                                          certs->server.privateKey);
        ASSERT_TRUE(plain->start()) << qPrintable(plain->errorString());
        ASSERT_TRUE(tls->start()) << qPrintable(tls->errorString());
    }
    static void TearDownTestSuite() {
        delete plain;
        delete tls;
        delete certs;
    }

    static HttpServerResponse handle(const HttpServerRequest& r) {
        if (arrival && arrival->armed.exchange(false)) arrival->promise.set_value();
        const QString p = r.path;
        if (p == u"/slow") {
            HttpServerResponse s = echo(r);
            s.delayMs = 3000;
            return s;
        }
        if (p == u"/big") return HttpServerResponse::text(QByteArray(2 * 1024 * 1024, 'x'));
        if (p == u"/cut") {
            HttpServerResponse s = HttpServerResponse::text("<string>yarım kalacak yanıt</string>");
            s.truncateTo = 5;
            return s;
        }
        if (p == u"/drop") {
            HttpServerResponse s;
            s.dropConnection = true;
            return s;
        }
        if (p == u"/fault") return HttpServerResponse::xml("<fault>iç hata</fault>", 500);
        const QByteArray host = r.header("host");
        const QByteArray scheme = r.tls ? "https://" : "http://";
        if (p == u"/same") return HttpServerResponse::redirect(scheme + host + "/echo?yeni=1", 307);
        if (p == u"/same302") return HttpServerResponse::redirect(scheme + host + "/echo", 302);
        if (p == u"/other")
            return HttpServerResponse::redirect(
                "http://127.0.0.2:" + QByteArray::number(plain->port()) + "/echo");
        if (p == u"/loop") return HttpServerResponse::redirect(scheme + host + "/loop");
        return echo(r);
    }

    static QJsonObject seen(const HttpReply& r) { return QJsonDocument::fromJson(r.body).object(); }
    static QString url(const char* path, bool secure = false) {
        return (secure ? tls : plain)->baseUrl() + QLatin1String(path);
    }

    HttpClient http;
    static inline sim::TestCertificates* certs = nullptr;
    static inline sim::ThreadedHttpServer* plain = nullptr;
    static inline sim::ThreadedHttpServer* tls = nullptr;
    static inline QTemporaryDir caDir;
    static inline QString caFile, otherCaFile;
    static inline Arrival* arrival = nullptr;
};

TEST_F(Http, QueryAndFormValuesArriveExactlyAndInOrder) {
    const QString tricky = u"a&b=c+d e%/?#ğüşİıöç"_s;
    HttpReply r = http.send(
        HttpRequest::get(url("/echo"), {{u"z"_s, u"1"_s}, {u"kod"_s, tricky}, {u"a"_s, u""_s}}));
    ASSERT_TRUE(r.ok()) << qPrintable(r.errorText);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(seen(r)[u"query"_s].toArray(),
              (QJsonArray{QJsonArray{u"z"_s, u"1"_s}, QJsonArray{u"kod"_s, tricky},
                          QJsonArray{u"a"_s, u""_s}}));

    r = http.send(HttpRequest::postForm(
        url("/echo"), {{u"Numbers"_s, u"5321234567"_s}, {u"Mesgbody"_s, tricky}}));
    ASSERT_TRUE(r.ok()) << qPrintable(r.errorText);
    const QJsonObject o = seen(r);
    EXPECT_EQ(o[u"method"_s].toString(), u"POST"_s);
    EXPECT_EQ(o[u"contentType"_s].toString(), u"application/x-www-form-urlencoded"_s);
    EXPECT_EQ(o[u"form"_s].toArray(), (QJsonArray{QJsonArray{u"Numbers"_s, u"5321234567"_s},
                                                  QJsonArray{u"Mesgbody"_s, tricky}}));
}

TEST_F(Http, FailuresAreTurkishAndNeverShowTheQuery) {
    struct Case {
        const char* path;
        HttpReply::Error error;
        const char* textPart;
    };
    const Case cases[] = {
        {"/big", HttpReply::Error::TooLarge, "çok büyük"},
        {"/cut", HttpReply::Error::Truncated, "eksik"},
        {"/drop", HttpReply::Error::Truncated, "yanıt vermeden"},
        {"/fault", HttpReply::Error::Status, "HTTP 500"},
        {"/same", HttpReply::Error::Redirect, "yönlendirme izlenmez"},
        {"/other", HttpReply::Error::Redirect, "başka bir sunucuya (127.0.0.2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpReply r =
            http.send(HttpRequest::get(url(c.path), {{u"servPass"_s, u"GizliParola42"_s}}));
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.errorText.contains(QString::fromUtf8(c.textPart))) << qPrintable(r.errorText);
        EXPECT_FALSE(r.errorText.contains(u"GizliParola42"_s));
        EXPECT_FALSE(r.errorText.contains(u"servPass"_s));
    }
    // A fault's body stays readable (SOAP faults come with status 500).
    EXPECT_EQ(http.send(HttpRequest::get(url("/fault"))).body, "<fault>iç hata</fault>");

    HttpReply bad = http.send(HttpRequest::get(u"ftp://127.0.0.1/dosya"_s));
    EXPECT_EQ(bad.error, HttpReply::Error::BadUrl);
    EXPECT_EQ(http.send(HttpRequest::get(QString())).error, HttpReply::Error::BadUrl);

    // A port nobody listens on.
    sim::ThreadedHttpServer closed(echo);
    ASSERT_TRUE(closed.start());
    const QString gone = closed.baseUrl();
    closed.stop();
    bad = http.send(HttpRequest::get(gone + u"/echo?servPass=GizliParola42"_s));
    EXPECT_EQ(bad.error, HttpReply::Error::Connect);
    EXPECT_FALSE(bad.errorText.contains(u"GizliParola42"_s));
}

TEST_F(Http, TimeOutEndsTheCallAtItsLimit) {
    HttpRequest req = HttpRequest::get(url("/slow"));
    req.timeoutMs = 200;
    QElapsedTimer t;
    t.start();
    const HttpReply r = http.send(req);
    EXPECT_EQ(r.error, HttpReply::Error::Timeout);
    EXPECT_EQ(r.errorText, u"Sunucu 200 ms içinde yanıt vermedi (zaman aşımı)."_s);
    EXPECT_LT(t.elapsed(), 2000);
    // The client is usable again at once.
    EXPECT_TRUE(http.send(HttpRequest::get(url("/echo"))).ok());
}

TEST_F(Http, CancelEndsAWaitingCall) {
    Arrival a;
    auto arrived = a.promise.get_future();
    a.armed = true;
    arrival = &a;
    std::atomic_bool cancel{false};
    std::thread canceller([&] {
        arrived.wait();
        cancel = true;
    });
    QElapsedTimer t;
    t.start();
    const HttpReply r = http.send(HttpRequest::get(url("/slow")), &cancel);
    canceller.join();
    arrival = nullptr;
    EXPECT_EQ(r.error, HttpReply::Error::Cancelled);
    EXPECT_EQ(r.errorText, u"İşlem iptal edildi."_s);
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(Http, TlsNeedsACertificateTheClientTrusts) {
    http.setCaBundle(caFile);
    HttpReply r = http.send(HttpRequest::get(url("/echo", true), {{u"a"_s, u"1"_s}}));
    ASSERT_TRUE(r.ok()) << qPrintable(r.errorText);
    EXPECT_EQ(seen(r)[u"query"_s].toArray().size(), 1);

    for (const QString& bundle : {otherCaFile, QString()}) {
        HttpClient other;
        other.setCaBundle(bundle);  // another authority, or the system's store
        r = other.send(HttpRequest::get(url("/echo", true)));
        EXPECT_EQ(r.error, HttpReply::Error::Tls) << qPrintable(bundle);
        EXPECT_TRUE(r.errorText.contains(u"sertifikası doğrulanamadı"_s))
            << qPrintable(r.errorText);
    }
    HttpClient missing;
    missing.setCaBundle(caDir.filePath(u"yok.pem"_s));
    EXPECT_EQ(missing.send(HttpRequest::get(url("/echo", true))).error, HttpReply::Error::Tls);
}

TEST_F(Http, RedirectsAreFollowedOnlyWhereAllowedAndOnTheSameHost) {
    HttpRequest post = HttpRequest::postForm(url("/same"), {{u"PassWord"_s, u"x"_s}});
    post.maxRedirects = 3;
    HttpReply r = http.send(post);
    ASSERT_TRUE(r.ok()) << qPrintable(r.errorText);
    // 307 repeats the post with its body.
    EXPECT_EQ(seen(r)[u"method"_s].toString(), u"POST"_s);
    EXPECT_EQ(seen(r)[u"form"_s].toArray().size(), 1);
    EXPECT_EQ(seen(r)[u"path"_s].toString(), u"/echo"_s);

    post.url = url("/same302");
    r = http.send(post);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(seen(r)[u"method"_s].toString(), u"GET"_s);

    post.url = url("/other");
    EXPECT_EQ(http.send(post).error, HttpReply::Error::Redirect);
    post.url = url("/loop");
    r = http.send(post);
    EXPECT_EQ(r.error, HttpReply::Error::Redirect);
    EXPECT_EQ(r.errorText, u"Sunucu çok fazla yönlendirme yaptı."_s);
}

}  // namespace
