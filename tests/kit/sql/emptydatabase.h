#pragma once
// A connection to a new, empty SQLite file in a folder of the test's own. Call it as
// ASSERT_NO_FATAL_FAILURE(openEmptyDatabase(dir, conn)) so that a failure ends the set-up.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"

namespace tavro::testing {

inline void openEmptyDatabase(const QTemporaryDir& dir, sql::Connection& conn) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Text.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_close(db);
    conn.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
}

}  // namespace tavro::testing
