// tavro-fiscal-sim: a fiscal register on loopback for the demo and the tests.
//
//   tavro-fiscal-sim PORT [--journal FILE] [--fail-after N] [--drop-after N]
//                         [--cashier-password TEXT]
//
// Prints "PORT <n>" as its first line once it listens (PORT 0 picks a free one), then serves
// until a "quit" request, SIGTERM or SIGINT.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "sim/common/quitonsignals.h"
#include "sim/fiscal/fiscalserver.h"

namespace {

bool readCount(const QCommandLineParser& p, const QString& name, int& out) {
    if (!p.isSet(name)) return true;
    bool ok = false;
    out = p.value(name).toInt(&ok);
    return ok && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavro-fiscal-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tavro yazarkasa simülatörü (yalnız 127.0.0.1)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("port"),
                            QStringLiteral("Dinlenecek port; 0: boş bir port."));
    p.addOption(
        {QStringLiteral("journal"), QStringLiteral("Günlük dosyası."), QStringLiteral("dosya")});
    p.addOption({QStringLiteral("fail-after"), QStringLiteral("N çağrıdan sonrakileri reddet."),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("drop-after"),
                 QStringLiteral("N+1. çağrıda bağlantıyı yanıtsız kapat."), QStringLiteral("N")});
    p.addOption({QStringLiteral("cashier-password"), QStringLiteral("Kasiyer şifresi."),
                 QStringLiteral("şifre")});
    p.process(app);

    tavro::sim::ServerOptions options;
    const QStringList pos = p.positionalArguments();
    bool portOk = pos.size() == 1;
    const uint port = portOk ? pos.first().toUInt(&portOk) : 0;
    if (!portOk || port > 65535) {
        std::fprintf(stderr,
                     "Kullanım: tavro-fiscal-sim PORT [--journal DOSYA] [--fail-after N]"
                     " [--drop-after N] [--cashier-password ŞİFRE]\n");
        return 2;
    }
    options.port = quint16(port);
    options.journalPath = p.value(QStringLiteral("journal"));
    if (p.isSet(QStringLiteral("cashier-password")))
        options.cashierPassword = p.value(QStringLiteral("cashier-password"));
    if (!readCount(p, QStringLiteral("fail-after"), options.failAfter) ||
        !readCount(p, QStringLiteral("drop-after"), options.dropAfter)) {
        std::fprintf(stderr, "--fail-after ve --drop-after negatif olmayan bir tamsayı ister.\n");
        return 2;
    }

    tavro::sim::FiscalServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", server.errorString().toLocal8Bit().constData());
        return 1;
    }
    QObject::connect(&server, &tavro::sim::FiscalServer::quitRequested, &app,
                     &QCoreApplication::quit);
    tavro::sim::quitOnSignals(app);
    std::printf("PORT %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
