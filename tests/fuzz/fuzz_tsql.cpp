// The T-SQL translator on any text: it must return a plan (or pass the text through) without
// crashing, and every SQL step must be something SQLite can be handed safely.
#include <sqlite3.h>

#include <QString>
#include <cstddef>
#include <cstdint>

#include "kit/sql/tsql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sqlite3* db = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        tavro::sql::tsql::registerHelperFunctions(h);
        sqlite3_exec(h, "CREATE TABLE T (A INT, B TEXT, C DATETIME)", nullptr, nullptr, nullptr);
        return h;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const tavro::sql::tsql::Plan plan = tavro::sql::tsql::translate(text);
    for (const tavro::sql::tsql::Step& step : plan.steps) {
        if (step.sql.isEmpty()) continue;
        const QByteArray sql = step.sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);  // may refuse
        sqlite3_finalize(st);
    }
    return 0;
}
