#pragma once
// The collations and SQL functions that the park's databases need, the way SQL Server behaves:
//   GUID           uniqueidentifier texts: braces and letter case ignored
//   DATETIME       date-time texts: a missing time part counts as 00:00:00.000
//   TURKISH_CI_AS  text: Turkish, case-insensitive, accent-sensitive (textfold.h)
//   upper(x), lower(x), x LIKE y [ESCAPE z]   with the Turkish letter rules
//
// The same code is linked into the booth (registered on every handle it opens) and built as the
// SQLite loadable extension that the stock sqlite3 shell and database browsers load
// (".load libtavropark"), so both read, check and write the files alike. Plain C++ on the sqlite3
// API only: the extension carries no Qt.
struct sqlite3;

namespace tavro::sql::ext {

inline constexpr const char* kTextCollation = "TURKISH_CI_AS";

// Registers every collation and function on `db`; returns an SQLite result code.
int registerAll(sqlite3* db);

// The comparisons behind the collations (exposed for tests of the ordering itself).
int compareGuid(const void* a, int na, const void* b, int nb);
int compareDateTime(const void* a, int na, const void* b, int nb);

}  // namespace tavro::sql::ext
