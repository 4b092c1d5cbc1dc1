// The synthetic sales history: a year of booth and web sales with guests, cards and passes.
#include "parkdb/generator.h"

#include <QDir>
#include <QRandomGenerator>

#include "kit/os/clock.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema.h"

namespace tavro::parkdb {

namespace {

using namespace tavro::sql;

const char* const kFirstNames[] = {"Ahmet", "Mehmet", "Ayşe",    "Fatma", "Mustafa", "Emine",
                                   "Ali",   "Zeynep", "Hüseyin", "Elif",  "Can",     "Deniz",
                                   "Murat", "Selin",  "Burak",   "Ece",   "Oğuz",    "Şule"};
const char* const kLastNames[] = {"Yılmaz",   "Kaya",   "Demir", "Şahin",   "Çelik",  "Yıldız",
                                  "Yıldırım", "Öztürk", "Aydın", "Özdemir", "Arslan", "Doğan",
                                  "Kılıç",    "Aslan",  "Çetin", "Kara",    "Koç",    "Kurt"};

// Products of the demo park the history sells, with their person prices (domestic market).
struct Product {
    int id;
    int weight;  // share of the sales, in percent
    double adult, child;
    bool card;
    int ticketType;
    int incomeType;
    int validDays;
};
const Product kProducts[] = {
    {4920, 55, 750, 500, false, 1, 2, 1},    {4921, 5, 450, 300, false, 1, 2, 1},
    {4925, 10, 1900, 1300, false, 89, 2, 7}, {4930, 15, 2500, 2000, true, 0, 0, 365},
    {4940, 10, 150, 150, false, 0, 2, 1},    {4941, 5, 100, 100, false, 0, 2, 1},
};

class Rng {
  public:
    explicit Rng(quint32 seed) : m_gen(seed) {}
    int below(int n) { return int(m_gen.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    QString guid() {
        const quint64 a = m_gen.generate64(), b = m_gen.generate64();
        const QString h = QStringLiteral("%1%2")
                              .arg(a, 16, 16, QLatin1Char('0'))
                              .arg(b, 16, 16, QLatin1Char('0'))
                              .toUpper();
        return u'{' + h.mid(0, 8) + u'-' + h.mid(8, 4) + QStringLiteral("-4") + h.mid(13, 3) +
               u'-' + QLatin1Char("89AB"[b & 3]) + h.mid(17, 3) + u'-' + h.mid(20, 12) + u'}';
    }
    template <size_t N>
    QString pick(const char* const (&list)[N]) {
        return QString::fromUtf8(list[below(int(N))]);
    }

  private:
    QRandomGenerator m_gen;
};

const Product& pickProduct(Rng& rng) {
    int r = rng.below(100);
    for (const Product& p : kProducts) {
        if (r < p.weight) return p;
        r -= p.weight;
    }
    return kProducts[0];
}

// A Turkish identity number of the right form, distinct for distinct n below 10^9.
QString idNoFor(qint64 n) { return QString::number(10000000000LL + (n * 7919LL) % 89999999999LL); }

}  // namespace

void generateHistory(const QString& dir, int guests, quint32 seed) {
    if (guests < 0) throw AppError(QStringLiteral("Misafir sayısı negatif olamaz."));
    const QString path = QDir(dir).absoluteFilePath(kPlatformFile);
    ParkHandle h(path);
    sqlite3* db = h.get();
    // The history sells the demo park's products; on a bare schema its rows would match nothing.
    const int products =
        lite::scalar(db, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR WHERE ID IN "
                                        "(4920, 4921, 4925, 4930, 4940, 4941)"))
            .toInt();
    if (products != int(std::size(kProducts)))
        throw AppError(
            QStringLiteral("Parkta demo ürünleri yok; satış geçmişi yalnız demo parka "
                           "eklenebilir (önce \"tavro-parkdb demo\")."));
    Rng rng(seed);
    const QDate today = os::Clock::today();

    // Big loads are faster with the guest indexes built once at the end.
    const bool rebuild = guests >= 50000;
    const QStringList heavy = {
        QStringLiteral("IX_GUEST_RES"),       QStringLiteral("IX_GUEST_UID"),
        QStringLiteral("IX_GUEST_CARDNO"),    QStringLiteral("IX_GUEST_IDNO"),
        QStringLiteral("IX_GUEST_GUESTID"),   QStringLiteral("IX_PASSLOG_GUEST"),
        QStringLiteral("IX_HOTELGUEST_IDNO"), QStringLiteral("IX_RES_PNR"),
        QStringLiteral("IX_RES_OPERATION"),   QStringLiteral("IX_RES_CREATOR_DAY"),
        QStringLiteral("IX_RES_DAY"),         QStringLiteral("IX_RES_UID"),
        QStringLiteral("IX_RES_HTID"),        QStringLiteral("IX_RES_KKARTNO"),
        QStringLiteral("IX_RES_CREATOR"),     QStringLiteral("IX_RES_CREATED"),
        QStringLiteral("IX_GUEST_NAME"),      QStringLiteral("IX_GUEST_SURNAME")};
    QStringList recreate;

    // A large page cache keeps the bulk load from spilling half-built pages to the log.
    lite::execScript(db, QStringLiteral("PRAGMA cache_size = -262144"));
    lite::execScript(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (rebuild) {
            for (const QString& name : heavy) {
                const QString sql =
                    lite::scalar(db,
                                 QStringLiteral("SELECT sql FROM sqlite_schema WHERE "
                                                "type = 'index' AND name = ?1"),
                                 {name})
                        .toString();
                if (sql.isEmpty()) continue;
                recreate.append(sql);
                lite::execScript(db, QStringLiteral("DROP INDEX ") + name);
            }
        }
        gen::SalesWriter w(db);
        const int creators[] = {2, 3, 4, 4, 4, 5};
        const int booths[] = {1, 1, 1, 2, 40, 41};
        const int sellers[] = {20, 21, 22};
        qint64 serial = w.nextReservationId() * 8;
        int webSales = 0;
        int written = 0;
        while (written < guests) {
            const Product& p = pickProduct(rng);
            gen::Reservation r;
            r.uid = rng.guid();
            r.tourId = p.id;
            r.ticketTypeId = p.ticketType;
            r.incomeType = p.incomeType;
            // Keys grow with time, as on a live platform: the history runs from a year ago to
            // today.
            const int daysAgo = 364 - int(qint64(written) * 365 / std::max(1, guests));
            r.created = QDateTime(
                today.addDays(-daysAgo),
                QTime(9 + rng.below(10), rng.below(60), rng.below(60), rng.below(1000)), Qt::UTC);
            r.tourStart = r.created.date();
            const bool web = rng.chance(10);
            r.channel = web ? 2 : (rng.chance(15) ? 4 : 1);
            r.boothNo = web ? 0 : booths[rng.below(6)];
            r.creatorId = web ? 0 : creators[rng.below(6)];
            r.marketId = rng.chance(80) ? 1444 : 1453;
            if (!web && rng.chance(10)) r.sellerId = sellers[rng.below(3)];
            const int n = std::min(1 + rng.below(6), guests - written);
            double total = 0;
            for (int i = 0; i < n; ++i) {
                gen::Guest g;
                g.uid = rng.guid();
                const bool child = rng.chance(30);
                g.type = child ? QStringLiteral("CHILD") : QStringLiteral("ADULT");
                g.amount = child ? p.child : p.adult;
                if (r.marketId == 1453) g.amount *= 2;
                total += g.amount;
                g.name = rng.pick(kFirstNames);
                g.surname = rng.pick(kLastNames);
                if (p.card) {
                    ++serial;
                    g.idNo = idNoFor(serial);
                    g.cardNo = QStringLiteral("9%1").arg(serial, 9, 10, QLatin1Char('0'));
                    g.validEnd = r.tourStart.addDays(p.validDays - 1);
                    g.birthDate = QDate(1950 + rng.below(65), 1 + rng.below(12), 1 + rng.below(28));
                    g.phone = QStringLiteral("05%1").arg(300000000 + rng.below(99999999));
                    g.blacklisted = rng.chance(1);
                } else if (p.validDays > 1) {
                    g.validEnd = r.tourStart.addDays(p.validDays - 1);
                }
                g.disabled = rng.chance(2);
                if (!g.disabled && daysAgo > 0 && rng.chance(70)) {
                    const int passes = 1 + rng.below(3);
                    QDateTime t(r.tourStart, QTime(10 + rng.below(3), rng.below(60)), Qt::UTC);
                    for (int k = 0; k < passes && t.date() <= today; ++k) {
                        g.passes.append({t, 1 + rng.below(12)});
                        t = t.addSecs(1800 + rng.below(7200));
                    }
                }
                r.guests.append(g);
            }
            if (web) {
                // The online sale's reference and the card it was paid with, which the kiosk
                // searches by; some online sales hold a second reservation (a ride).
                ++webSales;
                r.htid = 700000 + webSales;
                r.paymentCardNo = gen::testCardNumber(webSales);
                r.card = total;
                const bool company = rng.chance(20);
                r.basketProfileId = w.writeBasketProfile(
                    rng.guid(), r.guests.first().name, r.guests.first().surname,
                    QStringLiteral("musteri%1@example.com").arg(serial), r.created, total, company,
                    company ? 2 : 3);
            } else if (r.sellerId && rng.chance(50)) {
                r.open = total;
            } else if (rng.chance(45)) {
                r.card = total;
            } else {
                r.cash = total;
            }
            r.deleted = rng.chance(1);
            const qint64 head = w.write(r);
            written += n;
            if (web && written < guests && rng.chance(25)) {
                gen::Reservation ride = r;
                ride.uid = rng.guid();
                ride.operationId = head;
                ride.tourId = 4940;
                ride.ticketTypeId = 0;
                ride.card = 0;
                ride.guests = {r.guests.first()};
                ride.guests.first().uid = rng.guid();
                ride.guests.first().amount = 150;
                ride.guests.first().passes.clear();
                w.write(ride);
                ++written;
            }
        }
        for (const QString& sql : recreate) lite::execScript(db, sql);
        // Row counts per index, so that the planner picks the search window's indexes.
        lite::execScript(db, QStringLiteral("ANALYZE"));
        lite::execScript(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    h.checkpoint();
}

}  // namespace tavro::parkdb
