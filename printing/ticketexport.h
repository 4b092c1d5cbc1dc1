#pragma once
// The ticket export "Dışarıya Aktar": the platform's tickets of the sale's operations as a CSV
// file, one line per ticket (type, ticket key, PNR, position), separated by ";".
#include <QString>
#include <QStringList>

namespace tavro::data {
class DataSet;
}
namespace tavro::sql {
class Connection;
}
namespace tavro::shell {
class Context;
}

namespace tavro::printing {

inline const QString kBiletAktarimBasligi =
    QStringLiteral("BILETTIPI;BILETKODU;ISLEMONYAKODU;SIRANO");

// The statement reading the tickets of one operation (parameter :OPERATIONID).
const QString& islemBiletleriSorgusu();
// Appends a line TYPE;UID;PNR;SERINO for every ticket the platform lists for operation
// `operationId` (the search window exports one operation so). Throws SqlError.
void islemBiletleriniEkle(sql::Connection& db, qint64 operationId, QStringList& lines);
// The header and the tickets of the operations of `TBilet`'s rows, walked in order: an
// operation's tickets are read again whenever a row's OPERATIONID differs from the row's before.
// Rows of a sale not completed yet (OPERATIONID 0) have no tickets on the platform and give no
// lines. The cursor of `TBilet` does not move. Throws SqlError.
QStringList biletAktarimSatirlari(sql::Connection& db, const data::DataSet& TBilet);

// The name the cashier chose with ".csv" added, unless it ends so already.
QString csvDosyaAdi(const QString& chosen);
// Writes `lines` to `path` in the workstation's code page, one line per row (CR LF). False and
// `error` when it could not.
bool csvYaz(const QString& path, const QStringList& lines, QString* error);

// "Dışarıya Aktar" of the sale's tickets: the lines, the file name, the file.
void biletleriDisariAktar(shell::Context& ctx);

}  // namespace tavro::printing
