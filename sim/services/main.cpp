// tavro-services-sim: the park's outside services on loopback for the demo and the tests — the
// voucher service, the operator's campaign service, the promotion service and an SMS gateway.
//
//   tavro-services-sim [--http-port P] [--https-port P] [--no-https] [--ca-out FILE]
//                      [--journal FILE] [--order CODE:DEAL[:used|cancelled]]...
//                      [--no-credit-deal DEAL]... [--participant MSISDN:KEY[=RESULT]]...
//                      [--promotion CODE=TEXT]... [--fault ENDPOINT=KIND[:MS]]...
//                      [--security-code CODE] [--namespace NS]
//
// Without --order, --participant or --promotion the demo's codes are served. Once it listens it
// prints "HTTP <port>", "HTTPS <port>" and, with --ca-out, "CA <file>" (the authority that signed
// the HTTPS certificate, made at start), then serves until SIGTERM or SIGINT.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "sim/common/quitonsignals.h"
#include "sim/services/servicessim.h"

namespace {

using namespace tavro::sim;
using namespace Qt::StringLiterals;

int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 2;
}

bool readPort(const QCommandLineParser& p, const QString& name, quint16& out) {
    if (!p.isSet(name)) return true;
    bool ok = false;
    const uint v = p.value(name).toUInt(&ok);
    out = quint16(v);
    return ok && v <= 65535;
}

std::optional<OrderCode> parseOrder(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty()) return std::nullopt;
    OrderCode o;
    bool ok = false;
    o.code = parts[0];
    o.dealId = parts[1].toInt(&ok);
    if (!ok) return std::nullopt;
    const QString state = parts.value(2);
    if (state == u"used")
        o.state = OrderCode::State::Used;
    else if (state == u"cancelled")
        o.state = OrderCode::State::Cancelled;
    else if (!state.isEmpty())
        return std::nullopt;
    return o;
}

std::optional<Participant> parseParticipant(const QString& text) {
    Participant p;
    QString pair = text;
    if (const qsizetype eq = text.indexOf(u'='); eq >= 0) {
        bool ok = false;
        p.forcedResult = text.mid(eq + 1).toInt(&ok);
        if (!ok || p.forcedResult < 0) return std::nullopt;
        pair = text.left(eq);
    }
    p.msisdn = pair.section(u':', 0, 0);
    p.key = pair.section(u':', 1);
    if (p.msisdn.isEmpty() || p.key.isEmpty()) return std::nullopt;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tavro-services-sim"_s);

    QCommandLineParser p;
    p.setApplicationDescription(u"Tavro dış servis simülatörü (yalnız 127.0.0.1)."_s);
    p.addHelpOption();
    const auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        if (value)
            p.addOption(
                {QString::fromLatin1(name), QString::fromUtf8(help), QString::fromUtf8(value)});
        else
            p.addOption({QString::fromLatin1(name), QString::fromUtf8(help)});
    };
    opt("http-port", "HTTP portu; 0: boş bir port.", "port");
    opt("https-port", "HTTPS portu; 0: boş bir port.", "port");
    opt("no-https", "HTTPS sunma.");
    opt("ca-out", "HTTPS sertifikasını imzalayan yetkilinin PEM dosyası.", "dosya");
    opt("journal", "Günlük dosyası (her istek bir JSON satırı).", "dosya");
    opt("order", "Sipariş kodu: KOD:FIRSAT[:used|cancelled].", "kod");
    opt("no-credit-deal", "Kredisi bitmiş fırsat numarası.", "fırsat");
    opt("participant", "Operatör katılımı: CEPTEL:ŞİFRE[=SONUÇ].", "katılım");
    opt("promotion", "Promosyon kodu: KOD=METİN.", "kod");
    opt("fault", "Arıza: UÇ=TÜR[:MS] (örn. voucher-check=slow:5000).", "arıza");
    opt("security-code", "Operatör servisinin yetki kodu.", "kod");
    opt("namespace", "Operatör servisinin ad alanı.", "ad");
    p.process(app);

    ServicesOptions o = ServicesOptions::demo();
    if (!readPort(p, u"http-port"_s, o.httpPort) || !readPort(p, u"https-port"_s, o.httpsPort))
        return fail(u"Port 0 ile 65535 arasında bir sayı olmalı."_s);
    o.https = !p.isSet(u"no-https"_s);
    o.journalPath = p.value(u"journal"_s);
    if (p.isSet(u"order"_s)) o.orders.clear();
    for (const QString& v : p.values(u"order"_s)) {
        const auto order = parseOrder(v);
        if (!order) return fail(u"Geçersiz sipariş kodu: "_s + v);
        o.orders.append(*order);
    }
    for (const QString& v : p.values(u"no-credit-deal"_s)) {
        bool ok = false;
        o.noCreditDeals.insert(v.toInt(&ok));
        if (!ok) return fail(u"Geçersiz fırsat numarası: "_s + v);
    }
    if (p.isSet(u"participant"_s)) o.participants.clear();
    for (const QString& v : p.values(u"participant"_s)) {
        const auto part = parseParticipant(v);
        if (!part) return fail(u"Geçersiz katılım: "_s + v);
        o.participants.append(*part);
    }
    if (p.isSet(u"promotion"_s)) o.promotions.clear();
    for (const QString& v : p.values(u"promotion"_s)) {
        const qsizetype eq = v.indexOf(u'=');
        if (eq <= 0) return fail(u"Geçersiz promosyon kodu: "_s + v);
        o.promotions.insert(v.left(eq), v.mid(eq + 1));
    }
    if (p.isSet(u"security-code"_s)) o.securityCode = p.value(u"security-code"_s);
    if (p.isSet(u"namespace"_s)) o.operatorNamespace = p.value(u"namespace"_s);

    QList<std::pair<Endpoint, Fault>> faults;
    for (const QString& v : p.values(u"fault"_s)) {
        Endpoint ep;
        bool ok = false;
        const Fault f = Fault::parse(v.section(u'=', 1), &ok);
        if (!parseEndpoint(v.section(u'=', 0, 0), ep) || !ok)
            return fail(u"Geçersiz arıza: "_s + v);
        faults.append({ep, f});
    }

    ServicesSim sim(o);
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", sim.errorString().toLocal8Bit().constData());
        return 1;
    }
    for (const auto& [ep, f] : faults) sim.setFault(ep, f);
    const QString caOut = p.value(u"ca-out"_s);
    if (!caOut.isEmpty() && o.https && !writePem(caOut, sim.authorityPem())) {
        std::fprintf(stderr, "Sertifika dosyası yazılamadı: %s\n", caOut.toLocal8Bit().constData());
        return 1;
    }
    quitOnSignals(app);
    std::printf("HTTP %u\n", unsigned(sim.httpPort()));
    if (o.https) std::printf("HTTPS %u\n", unsigned(sim.httpsPort()));
    if (!caOut.isEmpty() && o.https) std::printf("CA %s\n", caOut.toLocal8Bit().constData());
    std::fflush(stdout);
    return app.exec();
}
