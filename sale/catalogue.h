#pragma once
// The sale's catalogue on the platform: the products of a group for a visit date, and the
// lookups of agencies, campaigns and ticket types.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "kit/sql/resultset.h"

namespace tavro::data {
class MemTable;
class SqlDataSet;
}  // namespace tavro::data
namespace tavro::sql {
class Connection;
}

namespace tavro::sale {

// Values of the product-group switch.
enum UrunGrubu { GrupBilet = 1, GrupKart = 2, GrupDiger = 4 };

// The product query for `grup` (1 tickets, 2 cards, above 2 everything else) and the booth's
// catalogue source: by destination (the booth's number between commas in DESTINATIONLOCATION)
// or the normal booth catalogue (no destination, or one holding ";"). Ordered by PORTALORDER,
// then NAME, both descending.
QString urunSorgusu(int grup, bool hedeftenGelsin);
// Its parameters: portal, visit date (as the midnight of the day) and the booth number.
QVariantMap urunParametreleri(const QString& portalId, const QDate& ziyaretTarihi,
                              const QString& tavroNo);

// The tile picture of a product: 2 when its name, lower-cased with the user's locale, holds
// "lumbra", else 1 for a card, else 0.
int urunResmi(const QString& urunAdi, bool kartmi);

// Fills TUrun from the product query's result so that each row stands before the one read
// before it: the table ends in ascending PORTALORDER, then ascending name.
void urunleriDoldur(data::MemTable& TUrun, const sql::ResultSet& urunler);
// The same, taking the result's rows over instead of copying them.
void urunleriDoldur(data::MemTable& TUrun, sql::ResultSet&& urunler);

// Sets up the read-only catalogue lookups on `db` (not opened).
void acenteSorgusu(data::SqlDataSet& TAcente, sql::Connection& db);
void kampanyaSorgusu(data::SqlDataSet& TKampanya, sql::Connection& db);
void biletTipiSorgusu(data::SqlDataSet& TBiletTipi, sql::Connection& db);

}  // namespace tavro::sale
