// tavro-parkdb: makes embedded parks for the demo and the tests.
//   tavro-parkdb demo DIR
//   tavro-parkdb generate DIR --guests N [--seed S]
//   tavro-parkdb schema DIR
//   tavro-parkdb load DIR [--booths N] [--sales N] [--logins N] [--quota N] [--seed S]
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "parkdb/demo.h"
#include "parkdb/loadrun.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema.h"

namespace {

using namespace tavro;

const char* kUsage =
    "Kullanım:\n"
    "  tavro-parkdb demo KLASÖR                          demo parkı oluşturur (şema, veriler,\n"
    "                                                   demo kullanıcıları)\n"
    "  tavro-parkdb generate KLASÖR --guests N [--seed S] var olan parka N misafirlik satış\n"
    "                                                   geçmişi ekler (aynı tohum, aynı veri)\n"
    "  tavro-parkdb schema KLASÖR                        yalnız boş şemayı oluşturur\n"
    "  tavro-parkdb load KLASÖR [--booths N] [--sales N] [--logins N] [--quota N] [--seed S]\n"
    "                                                   N gişe süreci aynı anda satış yapar\n"
    "                                                   (varsayılan 8 gişe × 200 satış); süreleri\n"
    "                                                   ve parkın denetimini yazar\n"
    "Var olan park dosyaları demo ve schema komutlarında silinip yeniden oluşturulur.\n";

int usage(const QString& problem) {
    QTextStream err(stderr);
    if (!problem.isEmpty()) err << problem << "\n\n";
    err << QString::fromUtf8(kUsage);
    return 2;
}

// A whole positive number, or -1.
qint64 positive(const QString& text, qint64 max) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v >= 0 && v <= max ? v : -1;
}

void printPark(QTextStream& out, const QString& dir) {
    const QDir d(dir);
    out << "Park klasörü: " << QDir::toNativeSeparators(d.absolutePath()) << "\n";
    for (const QString& f : {parkdb::kPlatformFile, parkdb::kLogFile, parkdb::kErpFile})
        out << "  " << f << "  " << parkdb::connectionStringFor(dir, f) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h"))
        return usage(args.isEmpty() ? QStringLiteral("Komut verilmedi.") : QString());
    const QString command = args.takeFirst();
    if (args.isEmpty()) return usage(QStringLiteral("Park klasörü verilmedi."));
    const QString dir = args.takeFirst();

    qint64 guests = -1;
    qint64 seed = 1;
    parkdb::LoadOptions load;
    load.dir = dir;
    load.program = QCoreApplication::applicationFilePath();
    qint64 booth = 0;
    if (command == QLatin1String("load") || command == QLatin1String("load-booth")) {
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            if (args.isEmpty()) return usage(opt + QStringLiteral(" için değer verilmedi."));
            const QString value = args.takeFirst();
            const qint64 v =
                positive(value, opt == QLatin1String("--seed") ? 0xffffffffLL : 1000000);
            if (v < 0) return usage(QStringLiteral("Geçersiz değer: %1 %2").arg(opt, value));
            if (opt == QLatin1String("--booths") && v >= 1 && v <= 64)
                load.booths = int(v);
            else if (opt == QLatin1String("--sales"))
                load.sales = int(v);
            else if (opt == QLatin1String("--logins"))
                load.logins = int(v);
            else if (opt == QLatin1String("--quota"))
                load.quota = int(v);
            else if (opt == QLatin1String("--seed"))
                load.seed = quint32(v);
            else if (opt == QLatin1String("--booth") && command == QLatin1String("load-booth"))
                booth = v;
            else
                return usage(
                    QStringLiteral("Bilinmeyen ya da geçersiz seçenek: %1 %2").arg(opt, value));
        }
    } else if (command == QLatin1String("generate")) {
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            if (args.isEmpty()) return usage(opt + QStringLiteral(" için değer verilmedi."));
            const QString value = args.takeFirst();
            if (opt == QLatin1String("--guests")) {
                guests = positive(value, 100000000);
                if (guests < 0) return usage(QStringLiteral("Geçersiz misafir sayısı: ") + value);
            } else if (opt == QLatin1String("--seed")) {
                seed = positive(value, 0xffffffffLL);
                if (seed < 0) return usage(QStringLiteral("Geçersiz tohum: ") + value);
            } else {
                return usage(QStringLiteral("Bilinmeyen seçenek: ") + opt);
            }
        }
        if (guests < 0) return usage(QStringLiteral("--guests N verilmelidir."));
    } else if (!args.isEmpty()) {
        return usage(QStringLiteral("Fazla argüman: ") + args.join(u' '));
    }

    parkdb::installEmbeddedPlatform();
    QTextStream out(stdout);
    try {
        if (command == QLatin1String("demo")) {
            const parkdb::DemoPark park = parkdb::createDemoPark(dir, os::Clock::today());
            printPark(out, dir);
            out << "Gişe numarası: " << park.boothNo << "\n";
            out << "Demo kullanıcıları (e-posta / şifre / yetki seviyesi):\n";
            for (const auto& l : park.logins)
                out << "  " << l.email << "  " << l.password << "  " << l.adminLevel << "\n";
        } else if (command == QLatin1String("generate")) {
            parkdb::generateHistory(dir, int(guests), quint32(seed));
            printPark(out, dir);
            out << guests << " misafirlik satış geçmişi eklendi (tohum " << seed << ").\n";
        } else if (command == QLatin1String("load")) {
            return parkdb::runLoad(load, out);
        } else if (command == QLatin1String("load-booth")) {
            // One booth of a load run, started by "load" itself.
            QTextStream in(stdin);
            return parkdb::runLoadBooth(dir, int(booth), load.sales, load.logins, load.seed, in,
                                        out);
        } else if (command == QLatin1String("schema")) {
            parkdb::createSchema(dir);
            printPark(out, dir);
        } else {
            return usage(QStringLiteral("Bilinmeyen komut: ") + command);
        }
    } catch (const AppError& e) {
        QTextStream(stderr) << "Hata: " << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Hata: " << QString::fromLocal8Bit(e.what()) << "\n";
        return 1;
    }
    return 0;
}
