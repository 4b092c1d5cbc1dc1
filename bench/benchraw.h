#pragma once
// The raw SQLite side of the benchmarks' baselines: a statement prepared once from the text the
// connection would run, and reading every row as a dataset does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

#include "kit/os/apperror.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/tsql.h"

namespace tavro::bench {

// The raw prepared statement of the SQLite text the connection runs for `tsqlText`.
class RawStatement {
  public:
    RawStatement(sqlite3* db, const QString& tsqlText) {
        const QByteArray text = sql::tsql::translate(tsqlText).steps.first().sql.toUtf8();
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_stmt, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }

    // Binds `params` by name, runs the statement and reads every column of every row.
    int run(const QVariantMap& params) {
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            const int i =
                sqlite3_bind_parameter_index(m_stmt, (u':' + it.key()).toUtf8().constData());
            if (i <= 0) continue;
            const QVariant& v = it.value();
            if (v.isNull()) {
                sqlite3_bind_null(m_stmt, i);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_stmt, i, v.toDouble());
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QByteArray t =
                    v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
                sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        int rows = 0;
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
            ++rows;
        }
        sqlite3_reset(m_stmt);
        return rows;
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Steps through every row, reading every column, as a dataset does; returns the rows.
inline int stepAll(sql::lite::Stmt& st) {
    int rows = 0;
    const int n = st.columnCount();
    while (st.step()) {
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st.value(i));
        ++rows;
    }
    st.reset();
    return rows;
}

}  // namespace tavro::bench
