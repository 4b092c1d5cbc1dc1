#pragma once
// Connection strings keep the installations' OLE DB form:
//   Provider=SQLOLEDB.1;Password=…;User ID=sa;Initial Catalog=Qelda;Data Source=SRV\INST
// and the embedded park's form:
//   Provider=SQLite;Data Source=<folder>/Qelda.db
// The OLE DB form is mapped to an ODBC connection string for SQL Server.
#include <QHash>
#include <QString>

namespace tavro::sql {

enum class Dialect { None, SQLite, SqlServer };

struct ConnectionTarget {
    Dialect dialect = Dialect::None;
    QString sqlitePath;    // SQLite: the database file
    QString odbc;          // SQL Server: the ODBC connection string
    QString databaseName;  // "Qelda": the catalogue, or the SQLite file's base name
    QString error;         // why the string could not be used (Turkish), empty when fine
};

// Splits "Key=Value;Key2=Value2" (values may be double-quoted) into upper-cased keys.
QHash<QString, QString> splitConnectionString(const QString& s);

// Maps a connection string to what the driver needs. `odbcDriver` names the ODBC driver
// ("FreeTDS", "ODBC Driver 18 for SQL Server").
ConnectionTarget resolveConnectionString(const QString& s, const QString& odbcDriver);

// The ODBC driver name used for SQL Server targets when none is set: "FreeTDS" on Linux,
// "ODBC Driver 17 for SQL Server" on Windows.
QString defaultOdbcDriver();
// The driver name connections use from now on (the workstation's setting); empty: the default.
void setOdbcDriver(const QString& name);
QString odbcDriver();

}  // namespace tavro::sql
