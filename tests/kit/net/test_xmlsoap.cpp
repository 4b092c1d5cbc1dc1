// Reading service replies: root texts, SOAP results and faults, service descriptions; and the
// SOAP request, whose values can never change the message's shape.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "kit/net/soapcall.h"
#include "kit/net/xmlreply.h"
#include "sim/services/servicessim_parts.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using net::HttpReply;

namespace {

TEST(XmlReply, RootTextOrATurkishReason) {
    struct Case {
        QByteArray body;
        bool ok;
        QString textOrError;  // text when ok, a part of the error otherwise
    };
    const Case cases[] = {
        {"<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">\"abc\"</string>",
         true, u"\"abc\""_s},
        {"<?xml version=\"1.0\"?>\n<int>-204</int>\n", true, u"-204"_s},
        {"<a>1<b>2</b>3</a>", true, u"123"_s},
        {"<a>&lt;&amp;&#x11F;</a>", true, u"<&ğ"_s},
        {"<a/>", true, u""_s},
        {"", false, u"boş"_s},
        {"   \r\n", false, u"boş"_s},
        {"<html><body>Bakım<br></body>", false, u"XML"_s},
        {"<string>yarım", false, u"yarıda kesilmiş"_s},
        {"1", false, u"XML"_s},
        {"<!DOCTYPE a [<!ENTITY x \"yy\">]><a>&x;</a>", false, u"DTD"_s},
        {"<a>1</a><b>2</b>", false, u"XML"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        const auto r = net::xml::rootText(c.body);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok)
            EXPECT_EQ(r.text, c.textOrError);
        else
            EXPECT_TRUE(r.error.contains(c.textOrError)) << qPrintable(r.error);
        EXPECT_EQ(net::xml::checkDocument(c.body).isEmpty(), c.ok);
    }
}

TEST(Soap, RequestCarriesActionAndEscapedValues) {
    const QString nasty = u"</KeyText><SecurityCode>x</SecurityCode>&\"ğ"_s;
    const auto req = net::soap::request(u"https://h/WS/Avantaj.asmx"_s, u"http://tempuri.org/"_s,
                                        u"CheckParticipation"_s,
                                        {{u"SecurityCode"_s, u"S"_s}, {u"KeyText"_s, nasty}});
    EXPECT_EQ(req.method, net::HttpRequest::Method::Post);
    EXPECT_EQ(req.contentType, "text/xml; charset=utf-8");
    ASSERT_EQ(req.headers.size(), 1);
    EXPECT_EQ(req.headers[0].first, "SOAPAction");
    EXPECT_EQ(req.headers[0].second, "\"http://tempuri.org/CheckParticipation\"");

    bool ok = false;
    QList<std::pair<QString, QString>> ordered;
    sim::parts::soapParams(req.body, u"http://tempuri.org/"_s, ok, &ordered);
    ASSERT_TRUE(ok) << req.body.constData();
    EXPECT_EQ(ordered, (QList<std::pair<QString, QString>>{{u"SecurityCode"_s, u"S"_s},
                                                           {u"KeyText"_s, nasty}}));
}

HttpReply reply(QByteArray body, int status = 200) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    if (status >= 400) {
        r.error = HttpReply::Error::Status;
        r.errorText = u"Sunucu HTTP %1 durum koduyla yanıt verdi."_s.arg(status);
    }
    return r;
}

TEST(Soap, ResultFaultOrReason) {
    const QString ns = u"http://tempuri.org/"_s, op = u"CheckParticipation"_s;
    auto r = net::soap::readResult(reply(sim::parts::soapResult(ns, u"16"_s)), ns, op);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, u"16"_s);

    r = net::soap::readResult(reply(sim::parts::soapFault(u"Yetki yok"_s).body, 500), ns, op);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.fault);
    EXPECT_EQ(r.error, u"Servis hata bildirdi: Yetki yok"_s);

    struct Bad {
        HttpReply reply;
        const char* part;
    };
    HttpReply transport;
    transport.error = HttpReply::Error::Timeout;
    transport.errorText = u"Sunucu 1 saniye içinde yanıt vermedi (zaman aşımı)."_s;
    const Bad bad[] = {
        {reply(sim::parts::soapResult(u"http://baska.ns/"_s, u"16"_s)),
         "CheckParticipationResponse"},
        {reply("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<CheckParticipationResponse xmlns=\"http://tempuri.org/\"/></soap:Body>"
               "</soap:Envelope>"),
         "CheckParticipationResult bulunamadı"},
        {reply("<int>16</int>"), "SOAP zarfı değil"},
        {reply("<html>Hata</html>", 500), "HTTP 500"},
        {reply(""), "boş"},
        {transport, "zaman aşımı"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.part);
        r = net::soap::readResult(b.reply, ns, op);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(b.part))) << qPrintable(r.error);
    }
}

TEST(Soap, DescriptionGivesNamespaceAndAddress) {
    sim::HttpServerRequest req;
    req.path = u"/AveaAvantaj/WS/Avantaj.asmx"_s;
    req.headers.insert("host", "127.0.0.1:8080");
    const QByteArray wsdl = sim::parts::wsdlResponse(u"urn:avantaj:"_s, req).body;
    auto b = net::soap::readWsdl(wsdl, u"Avantaj"_s, u"AvantajSoap"_s);
    ASSERT_TRUE(b.ok) << qPrintable(b.error);
    EXPECT_EQ(b.ns, u"urn:avantaj:"_s);
    EXPECT_EQ(b.location, u"http://127.0.0.1:8080/AveaAvantaj/WS/Avantaj.asmx"_s);

    b = net::soap::readWsdl(wsdl, u"Avantaj"_s, u"AvantajSoap12"_s);
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(b.error.contains(u"AvantajSoap12"_s));
    EXPECT_FALSE(net::soap::readWsdl("<html/>", u"Avantaj"_s, u"AvantajSoap"_s).ok);
    EXPECT_FALSE(net::soap::readWsdl("kesik <wsdl", u"Avantaj"_s, u"AvantajSoap"_s).ok);
}

}  // namespace
