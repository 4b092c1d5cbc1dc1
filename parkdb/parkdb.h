#pragma once
// The embedded stand-in of the sales platform: three SQLite files in one folder.
//   Qelda.db       the platform database (tables, views, routines)
//   Qelda_LOGS.db  the log database (attempt log)
//   NETSIS.db      the ERP database (staging tables of the ERP transfer)
// The client reaches them only through connection strings "Provider=SQLite;Data Source=<file>".
#include <QDate>
#include <QList>
#include <QString>

namespace tavro::parkdb {

inline const QString kPlatformFile = QStringLiteral("Qelda.db");
inline const QString kLogFile = QStringLiteral("Qelda_LOGS.db");
inline const QString kErpFile = QStringLiteral("NETSIS.db");

// Registers the platform's routines, collations and open hooks in the global routine registry,
// so that every SQLite Connection opened afterwards behaves like the platform. Idempotent.
void installEmbeddedPlatform();

// "Provider=SQLite;Data Source=<dir>/<file>"
QString connectionStringFor(const QString& dir, const QString& file = kPlatformFile);

}  // namespace tavro::parkdb
