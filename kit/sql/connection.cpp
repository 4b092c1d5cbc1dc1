#include "kit/sql/connection.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "kit/sql/checkpointer.h"
#include "kit/sql/ext/sqlext.h"
#include "kit/sql/routines.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/sqlitereader.h"
#include "kit/sql/sqlserverbatch.h"
#include "kit/sql/tsql.h"

#if defined(TAVRO_HAVE_ODBC_HEADERS) || defined(Q_OS_WIN)
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#define TAVRO_ODBC_TIMEOUT 1
#endif

namespace tavro::sql {
namespace {

QAtomicInt g_connectionCounter;

tsql::Translator& sharedTranslator() {
    static tsql::Translator t;
    return t;
}

// Case-insensitive lookup of a client parameter; `name` may carry its ':' or '@' prefix.
const QVariant* findParam(const QVariantMap& params, QStringView name) {
    if (name.startsWith(u':') || name.startsWith(u'@')) name = name.mid(1);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QStringView key(it.key());
        if (key.startsWith(u':') || key.startsWith(u'@')) key = key.mid(1);
        if (key.compare(name, Qt::CaseInsensitive) == 0) return &it.value();
    }
    return nullptr;
}

bool isSafeIdentifier(const QString& s) {
    // Routine and parameter names go into command texts: letters, digits, '_', '@', '#', '.',
    // and bracketed parts only.
    if (s.isEmpty() || s.size() > 256) return false;
    for (QChar c : s) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'.' || c == u'[' ||
            c == u']' || c == u'$')
            continue;
        return false;
    }
    return true;
}

SqlError timeoutError(int seconds, const QString& sql = {}) {
    return SqlError(QStringLiteral("Sorgu zaman aşımına uğradı (%1 sn).").arg(seconds), sql);
}

SqlError lockedError(int seconds, const QString& text, const QString& sql = {}) {
    return SqlError(QStringLiteral("Veritabanı başka bir işlem tarafından kilitli; %1 sn beklendi "
                                   "(%2).")
                        .arg(seconds)
                        .arg(text),
                    sql);
}

}  // namespace

struct Connection::Impl {
    ConnectionTarget target;
    QString qtName;
    QSqlDatabase qdb;
    sqlite3* lite = nullptr;
    // Prepared statements by translated text (SQLite). Bounded; cleared when full.
    std::unordered_map<std::string, std::unique_ptr<lite::Stmt>> stmts;
    std::unique_ptr<ResultReader> reader;  // SQLite
    QElapsedTimer deadlineClock;
    qint64 deadlineMs = 0;
    bool timedOut = false;
    bool busyGaveUp = false;
    // Transaction levels begun in SQLite; the connection's own depth may be ahead of it, since
    // a transaction takes the write lock only with its first statement.
    int liveDepth = 0;
    sqlite3_int64 changesSeen = 0;
    std::shared_ptr<Checkpointer::File> walFile;
    QVariant lastIdentity;  // SQL Server: SCOPE_IDENTITY() of the last INSERT sent by execute

    ~Impl() { shutdown(); }

    void shutdown() {
        stmts.clear();
        reader.reset();
        if (lite) lite::dropCached(lite);
        liveDepth = 0;
        if (walFile) Checkpointer::instance().detach(walFile);
        walFile.reset();
        lite = nullptr;
        if (qdb.isValid()) {
            qdb.close();
            qdb = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName);
        }
    }

    lite::Stmt& prepared(const QString& sql) {
        const std::string key = sql.toStdString();
        auto it = stmts.find(key);
        if (it != stmts.end()) return *it->second;
        if (stmts.size() >= 512) {
            stmts.clear();
            reader->clear();
        }
        auto st = std::make_unique<lite::Stmt>(lite, sql);
        return *stmts.emplace(key, std::move(st)).first->second;
    }

    static int progress(void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (impl->deadlineMs > 0 && impl->deadlineClock.elapsed() > impl->deadlineMs) {
            impl->timedOut = true;
            return 1;
        }
        if (impl->budgetMs > 0 && impl->budgetClock.elapsed() > impl->budgetMs) {
            impl->budgetSpent = true;
            return 1;
        }
        return 0;
    }

    // A statement's ordered form (Step::orderedSql) may run this long before its indexed form
    // takes over.
    static constexpr qint64 kOrderedReadMs = 4;
    QElapsedTimer budgetClock;
    qint64 budgetMs = 0;
    bool budgetSpent = false;

    void armTimeout(int seconds) {
        timedOut = false;
        busyGaveUp = false;
        deadlineMs = seconds > 0 ? qint64(seconds) * 1000 : 0;
        deadlineClock.restart();
    }

    // Another connection holds the lock: wait, in short and then longer steps, until the
    // statement's own time-out (none: for ever). Giving up makes SQLite answer SQLITE_BUSY.
    static int busy(void* self, int attempt) {
        auto* impl = static_cast<Impl*>(self);
        if (impl->deadlineMs > 0 && impl->deadlineClock.elapsed() >= impl->deadlineMs) {
            impl->busyGaveUp = true;
            return 0;
        }
        // Short steps: the lock is held for a sale's statements only, a millisecond or two.
        static constexpr int kStepsUs[] = {20, 50, 100, 200, 300, 400};
        const int us = attempt < int(std::size(kStepsUs)) ? kStepsUs[attempt] : 500;
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        return 1;
    }

    // Begins in SQLite the transaction levels the connection has opened so far. The outermost
    // one takes the write lock at once (BEGIN IMMEDIATE): a transaction that read first and
    // wrote later would fail with SQLITE_BUSY_SNAPSHOT whenever another booth committed in
    // between, and no busy wait helps with that.
    void materialize(int depth) {
        while (liveDepth < depth) {
            lite::cachedExec(lite, liveDepth == 0
                                       ? QStringLiteral("BEGIN IMMEDIATE")
                                       : QStringLiteral("SAVEPOINT tavro_tx%1").arg(liveDepth));
            ++liveDepth;
        }
    }

    // After work outside a transaction (or its commit): a write lets the checkpointer know.
    void noteWrites() {
        if (!lite || !walFile) return;
        const sqlite3_int64 total = sqlite3_total_changes64(lite);
        if (total == changesSeen) return;
        changesSeen = total;
        walFile->touch();
    }
};

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection() = default;

Connection::Impl& Connection::impl() {
    if (!m_impl) m_impl = std::make_unique<Impl>();
    return *m_impl;
}

void Connection::setConnectionString(const QString& s) {
    close();
    m_connectionString = s;
}

Dialect Connection::dialect() const {
    if (m_impl && connected()) return m_impl->target.dialect;
    return resolveConnectionString(m_connectionString, odbcDriver()).dialect;
}

QString Connection::databaseName() const {
    if (m_impl && connected()) return m_impl->target.databaseName;
    return resolveConnectionString(m_connectionString, odbcDriver()).databaseName;
}

bool Connection::connected() const {
    return m_impl && m_impl->qdb.isValid() && m_impl->qdb.isOpen();
}

void Connection::open() {
    if (connected()) return;
    Impl& d = impl();
    d.shutdown();
    m_txDepth = 0;
    d.target = resolveConnectionString(m_connectionString, odbcDriver());
    if (d.target.dialect == Dialect::None) throw SqlError(d.target.error);

    d.qtName =
        QStringLiteral("tavro-%1-%2").arg(m_name).arg(g_connectionCounter.fetchAndAddRelaxed(1));
    if (d.target.dialect == Dialect::SQLite) {
        // "mode=rw": a mistyped path must fail, not create an empty database.
        const QString path = QFileInfo(d.target.sqlitePath).absoluteFilePath();
        QUrl url = QUrl::fromLocalFile(path);
        url.setQuery(QStringLiteral("mode=rw"));
        d.qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d.qtName);
        d.qdb.setDatabaseName(url.toString(QUrl::FullyEncoded));
        d.qdb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!d.qdb.open()) {
            const QString text = d.qdb.lastError().text();
            d.shutdown();
            throw SqlError(text.isEmpty() ? QStringLiteral("unable to open database file: ") + path
                                          : text);
        }
        const QVariant h = d.qdb.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
            d.shutdown();
            throw SqlError(QStringLiteral("SQLite sürücüsünden veritabanı tanıtıcısı alınamadı."));
        }
        d.lite = *static_cast<sqlite3* const*>(h.constData());
        d.reader = std::make_unique<ResultReader>(d.lite);
        try {
            if (ext::registerAll(d.lite) != SQLITE_OK)
                throw SqlError(QString::fromUtf8(sqlite3_errmsg(d.lite)));
            tsql::registerHelperFunctions(d.lite);
            installRoutines(d.lite, d.target.databaseName, RoutineRegistry::global());
            lite::execScript(d.lite, QStringLiteral("PRAGMA read_uncommitted = 1"));
        } catch (...) {
            d.shutdown();
            throw;
        }
        sqlite3_progress_handler(d.lite, 4000, &Impl::progress, &d);
        // After the open hooks, which may set a fixed busy time-out of their own.
        sqlite3_busy_handler(d.lite, &Impl::busy, &d);
        try {
            const bool wal = lite::scalar(d.lite, QStringLiteral("PRAGMA journal_mode"))
                                 .toString()
                                 .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            if (wal && sqlite3_db_readonly(d.lite, "main") == 0) {
                // Checkpoints run on the checkpointer's thread, never inside a commit.
                lite::execScript(d.lite, QStringLiteral("PRAGMA wal_autocheckpoint = 0;"
                                                        " PRAGMA journal_size_limit = 16777216"));
                d.walFile = Checkpointer::instance().attach(path);
                d.changesSeen = sqlite3_total_changes64(d.lite);
            }
        } catch (...) {
            d.shutdown();
            throw;
        }
        return;
    }

    d.qdb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d.qtName);
    if (!d.qdb.isValid()) {
        d.shutdown();
        throw SqlError(QStringLiteral("ODBC sürücüsü (QODBC) yüklenemedi."));
    }
    d.qdb.setDatabaseName(d.target.odbc);
    if (!d.qdb.open()) {
        const QString text = d.qdb.lastError().text();
        d.shutdown();
        throw SqlError(text);
    }
    QSqlQuery q(d.qdb);
    if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"))) {
        const QString text = q.lastError().text();
        d.shutdown();
        throw SqlError(text);
    }
}

void Connection::close() {
    if (m_impl) m_impl->shutdown();
    m_txDepth = 0;
}

QSqlDatabase Connection::qtDatabase() {
    open();
    Impl& d = impl();
    // Whoever works below the connection works inside its transaction.
    if (d.lite && m_txDepth > d.liveDepth) {
        d.armTimeout(m_timeout);
        d.materialize(m_txDepth);
    }
    return d.qdb;
}

sqlite3* Connection::sqliteHandle() {
    qtDatabase();
    return impl().lite;
}

// ---- transactions ---------------------------------------------------------------------------

void Connection::beginTransaction() {
    open();
    Impl& d = impl();
    if (d.lite) {
        // Begun in SQLite with the first statement (materialize), so that a transaction holds
        // the write lock only while its statements run, not while the booth prepares them.
        ++m_txDepth;
        return;
    }
    QSqlQuery q(d.qdb);
    const QString sql = m_txDepth == 0
                            ? QStringLiteral("BEGIN TRANSACTION")
                            : QStringLiteral("SAVE TRANSACTION tavro_tx%1").arg(m_txDepth);
    if (!q.exec(sql)) throw SqlError(q.lastError().text(), sql);
    ++m_txDepth;
}

void Connection::commit() {
    if (m_txDepth == 0) throw SqlError(QStringLiteral("Açık bir işlem (transaction) yok."));
    Impl& d = impl();
    const int level = m_txDepth - 1;
    if (d.lite) {
        if (d.liveDepth > level) {
            d.armTimeout(m_timeout);
            lite::cachedExec(d.lite, level == 0 ? QStringLiteral("COMMIT")
                                                : QStringLiteral("RELEASE tavro_tx%1").arg(level));
            d.liveDepth = level;
        }
        m_txDepth = level;
        if (level == 0) d.noteWrites();
        return;
    }
    if (level == 0) {
        QSqlQuery q(d.qdb);
        if (!q.exec(QStringLiteral("COMMIT TRANSACTION"))) throw SqlError(q.lastError().text());
    }
    m_txDepth = level;
}

void Connection::rollback() {
    if (m_txDepth == 0) return;
    Impl& d = impl();
    const int level = m_txDepth - 1;
    m_txDepth = level;
    if (d.lite) {
        // SQLite ends the whole transaction itself after some failures (a full disk, an I/O
        // error): then there is nothing left to undo.
        if (sqlite3_get_autocommit(d.lite)) d.liveDepth = 0;
        if (d.liveDepth <= level) return;
        if (level == 0)
            lite::execScript(d.lite, QStringLiteral("ROLLBACK"));
        else
            lite::execScript(
                d.lite, QStringLiteral("ROLLBACK TO tavro_tx%1; RELEASE tavro_tx%1").arg(level));
        d.liveDepth = level;
        return;
    }
    QSqlQuery q(d.qdb);
    const QString sql = level == 0 ? QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")
                                   : QStringLiteral("ROLLBACK TRANSACTION tavro_tx%1").arg(level);
    if (!q.exec(sql)) throw SqlError(q.lastError().text(), sql);
}

QVariant Connection::lastInsertId() {
    open();
    Impl& d = impl();
    if (d.lite) return QVariant(qint64(sqlite3_last_insert_rowid(d.lite)));
    // Read in the insert's own batch (execute); nothing when the last statement inserted nothing.
    return d.lastIdentity;
}

// ---- SQLite execution -----------------------------------------------------------------------

namespace {

using Variables = QHash<QString, QVariant>;  // "@NAME" upper-cased -> value

QVariant resolveName(QStringView name, const Variables& vars, const QVariantMap& params,
                     bool* found) {
    *found = true;
    if (name.startsWith(u'@')) {
        auto it = vars.constFind(name.toString().toUpper());
        if (it != vars.constEnd()) return it.value();
    }
    if (const QVariant* p = findParam(params, name)) return *p;
    *found = false;
    return {};
}

void bindStatement(lite::Stmt& st, const Variables& vars, const QVariantMap& params) {
    const int n = st.parameterCount();
    for (int i = 1; i <= n; ++i) {
        const QString name = st.parameterName(i);
        if (name.isEmpty()) throw SqlError(QStringLiteral("Adsız parametre (?) desteklenmiyor."));
        bool found = false;
        const QVariant v = resolveName(name, vars, params, &found);
        if (!found)
            throw SqlError(QStringLiteral("Parametre değeri verilmedi: ") + name,
                           QString::fromUtf8(sqlite3_sql(st.handle())));
        st.bind(i, v);
    }
}

// Reads the ordered form of a TOP ... ORDER BY statement for a moment: a filter that many rows
// pass yields its first rows at once in key order. Returns false, having read nothing, when the
// moment passed first (few rows pass: the indexed form finds them quicker).
bool readOrdered(Connection::Impl& d, const tsql::Step& step, const Variables& vars,
                 const QVariantMap& params, ResultSet* out) {
    lite::Stmt& st = d.prepared(step.orderedSql);
    bindStatement(st, vars, params);
    d.budgetSpent = false;
    d.budgetMs = Connection::Impl::kOrderedReadMs;
    d.budgetClock.restart();
    try {
        *out = d.reader->read(st, step);
    } catch (const SqlError&) {
        st.reset();
        d.budgetMs = 0;
        if (!d.budgetSpent || d.timedOut) throw;
        d.budgetSpent = false;
        return false;
    }
    st.reset();
    d.budgetMs = 0;
    return true;
}

}  // namespace

// Runs a routine. Inside the caller's transaction it gets a savepoint of its own; alone it gets a
// transaction that takes the write lock first, unless it only reads. Either way whatever it wrote
// is undone when it throws.
static ResultSet runProcedure(sqlite3* db, const QString& databaseName, const ProcedureDef& def,
                              ProcedureCall& call) {
    call.db = db;
    call.databaseName = databaseName;
    // Slow work that only reads (a password check) comes before the lock.
    if (def.prepare) def.prepare(call);
    // The connection's own handle: these few statements are kept prepared.
    const bool nested = !sqlite3_get_autocommit(db);
    lite::cachedExec(db, nested          ? QStringLiteral("SAVEPOINT tavro_proc")
                         : def.readsOnly ? QStringLiteral("BEGIN")
                                         : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        ResultSet rs = def.fn(call);
        lite::cachedExec(db,
                         nested ? QStringLiteral("RELEASE tavro_proc") : QStringLiteral("COMMIT"));
        return rs;
    } catch (...) {
        if (nested) {
            sqlite3_exec(db, "ROLLBACK TO tavro_proc; RELEASE tavro_proc", nullptr, nullptr,
                         nullptr);
        } else if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

ResultSet Connection::execute(const QString& sql, const QVariantMap& params) {
    open();
    Impl& d = impl();
    if (!d.lite) {
        // ---- SQL Server: the text goes as it is; ":NAME" placeholders are bound by name. A
        // single INSERT brings the identity it assigned along in the same batch.
        const QString withIdentity = detail::withScopeIdentity(sql);
        const QString& text = withIdentity.isNull() ? sql : withIdentity;
        d.lastIdentity = QVariant();
        QSqlQuery q(d.qdb);
        q.setForwardOnly(true);
        if (!q.prepare(text)) throw SqlError(q.lastError().text(), sql);
#ifdef TAVRO_ODBC_TIMEOUT
        if (m_timeout > 0) {
            const QVariant h = q.result() ? q.result()->handle() : QVariant();
            if (h.isValid() && qstrcmp(h.typeName(), "SQLHANDLE") == 0) {
                SQLHANDLE hs = *static_cast<SQLHANDLE const*>(h.constData());
                SQLSetStmtAttr(hs, SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(qintptr(m_timeout)), 0);
            }
        }
#endif
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            QString key = it.key();
            if (key.startsWith(u':') || key.startsWith(u'@')) key = key.mid(1);
            if (text.contains(u':' + key, Qt::CaseInsensitive)) q.bindValue(u':' + key, it.value());
        }
        if (!q.exec()) throw SqlError(q.lastError().text(), sql);
        ResultSet last;
        last.rowsAffected = q.numRowsAffected();
        qint64 affectedByInsert = last.rowsAffected;
        do {
            if (!q.isSelect()) {
                last.rowsAffected = affectedByInsert = q.numRowsAffected();
                continue;
            }
            ResultSet rs;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                const QSqlField f = rec.field(i);
                Column c;
                c.name = f.name();
                c.type = QMetaType::Type(f.metaType().id());
                c.size = f.length() > 0 ? f.length() : 0;
                c.precision = f.precision() > 0 ? f.precision() : 0;
                c.nullable = f.requiredStatus() != QSqlField::Required;
                c.autoIncrement = f.isAutoValue();
                c.readOnly = f.isReadOnly() || f.isAutoValue();
                c.table = f.tableName();
                c.baseName = f.name();
                rs.columns.append(c);
            }
            while (q.next()) {
                QVariantList row;
                row.reserve(rec.count());
                for (int i = 0; i < rec.count(); ++i)
                    row.append(q.isNull(i) ? QVariant() : q.value(i));
                rs.rows.append(std::move(row));
            }
            last = std::move(rs);
        } while (q.nextResult());
        if (!withIdentity.isNull()) {
            // The last result is the identity, not the caller's.
            d.lastIdentity = last.scalar();
            ResultSet inserted;
            inserted.rowsAffected = affectedByInsert;
            return inserted;
        }
        return last;
    }

    // ---- SQLite: adapt the T-SQL, then carry out the plan's steps.
    const tsql::Plan& plan = sharedTranslator().translate(sql);
    Variables vars;
    ResultSet last;
    bool haveRows = false;
    d.armTimeout(m_timeout);
    try {
        d.materialize(m_txDepth);
        for (const tsql::Step& step : plan.steps) {
            switch (step.kind) {
                case tsql::Step::Kind::Declare:
                    for (int i = 0; i < step.variables.size(); ++i)
                        vars.insert(step.variables[i].toUpper(), step.initial.value(i));
                    break;
                case tsql::Step::Kind::Assign: {
                    lite::Stmt& st = d.prepared(step.sql);
                    bindStatement(st, vars, params);
                    const bool row = st.step();
                    if (row) {
                        for (int i = 0; i < step.variables.size() && i < st.columnCount(); ++i)
                            vars.insert(step.variables[i].toUpper(), st.value(i));
                    }
                    st.reset();
                    break;
                }
                case tsql::Step::Kind::Sql: {
                    // A schema change makes the catalogue read so far stale.
                    const QStringView head = QStringView(step.sql).trimmed().left(6);
                    if (head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive) ||
                        head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
                        head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive))
                        d.reader->clear();
                    if (!step.orderedSql.isEmpty() && readOrdered(d, step, vars, params, &last)) {
                        haveRows = true;
                        break;
                    }
                    lite::Stmt& st = d.prepared(step.sql);
                    bindStatement(st, vars, params);
                    if (st.columnCount() > 0) {
                        try {
                            last = d.reader->read(st, step);
                        } catch (...) {
                            st.reset();
                            throw;
                        }
                        st.reset();
                        haveRows = true;
                    } else {
                        const int changes = st.exec();
                        st.reset();
                        if (!haveRows) last.rowsAffected = changes;
                    }
                    break;
                }
                case tsql::Step::Kind::AlterColumn:
                    lite::alterColumnType(d.lite, step.table, step.column, step.sql);
                    d.reader->clear();
                    break;
                case tsql::Step::Kind::Exec: {
                    const ProcedureDef* def = RoutineRegistry::global().procedure(step.procedure);
                    if (!def)
                        throw SqlError(QStringLiteral("Could not find stored procedure '%1'.")
                                           .arg(step.procedure),
                                       sql);
                    ProcedureCall call;
                    for (int i = 0; i < step.args.size(); ++i) {
                        const tsql::ExecArg& a = step.args[i];
                        QString pname = a.name;
                        if (pname.isEmpty()) {
                            if (i >= def->params.size())
                                throw SqlError(QStringLiteral("Procedure or function %1 has too "
                                                              "many arguments specified.")
                                                   .arg(step.procedure),
                                               sql);
                            pname = def->params[i];
                        }
                        QVariant v;
                        bool found = true;
                        switch (a.kind) {
                            case tsql::ExecArg::Kind::Literal:
                                v = a.value;
                                break;
                            case tsql::ExecArg::Kind::Default:
                                continue;
                            case tsql::ExecArg::Kind::Parameter:
                            case tsql::ExecArg::Kind::Variable:
                                v = resolveName(a.ref, vars, params, &found);
                                break;
                        }
                        if (!found)
                            throw SqlError(QStringLiteral("Parametre değeri verilmedi: ") + a.ref,
                                           sql);
                        call.setArg(pname, v);
                    }
                    ResultSet rs = runProcedure(d.lite, d.target.databaseName, *def, call);
                    for (int i = 0; i < step.args.size(); ++i) {
                        const tsql::ExecArg& a = step.args[i];
                        if (!a.output || a.kind != tsql::ExecArg::Kind::Variable) continue;
                        const QString pname = a.name.isEmpty() ? def->params.value(i) : a.name;
                        vars.insert(a.ref.toUpper(), call.output(pname));
                    }
                    if (!step.returnVariable.isEmpty())
                        vars.insert(step.returnVariable.toUpper(), call.returnValue);
                    if (rs.hasColumns()) {
                        last = std::move(rs);
                        haveRows = true;
                    }
                    break;
                }
            }
        }
    } catch (const SqlError& e) {
        if (m_txDepth == 0) d.noteWrites();
        if (d.timedOut) throw timeoutError(m_timeout, sql);
        if (d.busyGaveUp) throw lockedError(m_timeout, e.text(), sql);
        if (e.statement().isEmpty()) throw SqlError(e.text(), sql);
        throw;
    }
    if (m_txDepth == 0) d.noteWrites();
    return last;
}

ResultSet Connection::callProcedure(const QString& name, QList<ProcParam>& params,
                                    int* returnValue) {
    open();
    Impl& d = impl();
    if (!isSafeIdentifier(name)) throw SqlError(QStringLiteral("Geçersiz yordam adı: ") + name);
    for (const ProcParam& p : params)
        if (!isSafeIdentifier(p.name))
            throw SqlError(QStringLiteral("Geçersiz parametre adı: ") + p.name);

    if (d.lite) {
        const ProcedureDef* def = RoutineRegistry::global().procedure(name);
        if (!def)
            throw SqlError(QStringLiteral("Could not find stored procedure '%1'.")
                               .arg(RoutineRegistry::bareName(name)));
        ProcedureCall call;
        for (const ProcParam& p : params)
            if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) != 0)
                call.setArg(p.name, p.value);
        d.armTimeout(m_timeout);
        ResultSet rs;
        try {
            d.materialize(m_txDepth);
            rs = runProcedure(d.lite, d.target.databaseName, *def, call);
        } catch (const SqlError& e) {
            if (m_txDepth == 0) d.noteWrites();
            if (d.timedOut) throw timeoutError(m_timeout);
            if (d.busyGaveUp) throw lockedError(m_timeout, e.text());
            throw;
        }
        if (m_txDepth == 0) d.noteWrites();
        for (ProcParam& p : params) {
            if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) == 0)
                p.value = call.returnValue;
            else if (p.output)
                p.value = call.output(p.name);
        }
        if (returnValue) *returnValue = call.returnValue;
        return rs;
    }

    // SQL Server: one batch that declares the outputs, runs the procedure by name and selects the
    // outputs as a last result set.
    auto sqlType = [](const QVariant& v) -> QString {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Short:
                return QStringLiteral("INT");
            case QMetaType::LongLong:
                return QStringLiteral("BIGINT");
            case QMetaType::Double:
                return QStringLiteral("FLOAT");
            case QMetaType::Bool:
                return QStringLiteral("BIT");
            case QMetaType::QDateTime:
                return QStringLiteral("DATETIME");
            default:
                return QStringLiteral("NVARCHAR(4000)");
        }
    };
    QString batch = QStringLiteral("SET NOCOUNT ON; DECLARE @tavro_rv INT; ");
    QStringList args, outs;
    QVariantMap values;
    int n = 0;
    for (const ProcParam& p : params) {
        if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) == 0) continue;
        const QString pn = p.name.startsWith(u'@') ? p.name : u'@' + p.name;
        const QString ph = QStringLiteral("tavro_p%1").arg(n++);
        values.insert(ph, p.value);
        if (p.output) {
            const QString var = QStringLiteral("@tavro_o%1").arg(n);
            batch += QStringLiteral("DECLARE %1 %2 = :%3; ").arg(var, sqlType(p.value), ph);
            args << QStringLiteral("%1 = %2 OUTPUT").arg(pn, var);
            outs << var;
        } else {
            args << QStringLiteral("%1 = :%2").arg(pn, ph);
        }
    }
    batch += QStringLiteral("EXEC @tavro_rv = ") + name + u' ' + args.join(QStringLiteral(", ")) +
             QStringLiteral("; SELECT @tavro_rv") +
             (outs.isEmpty() ? QString() : QStringLiteral(", ") + outs.join(QStringLiteral(", ")));
    // execute() returns the last result set; the procedure's own rows come before it.
    QSqlQuery q(d.qdb);
    if (!q.prepare(batch)) throw SqlError(q.lastError().text(), batch);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec()) throw SqlError(q.lastError().text(), batch);
    QList<ResultSet> sets;
    do {
        if (!q.isSelect()) continue;
        ResultSet rs;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            rs.addColumn(rec.fieldName(i), QMetaType::Type(rec.field(i).metaType().id()));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < rec.count(); ++i) row.append(q.isNull(i) ? QVariant() : q.value(i));
            rs.rows.append(row);
        }
        sets.append(rs);
    } while (q.nextResult());
    if (sets.isEmpty()) return {};
    const ResultSet outRow = sets.takeLast();
    int k = 1;
    for (ProcParam& p : params) {
        if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) == 0)
            p.value = outRow.value(0, 0);
        else if (p.output)
            p.value = outRow.value(0, k++);
    }
    if (returnValue) *returnValue = outRow.value(0, 0).toInt();
    return sets.isEmpty() ? ResultSet() : sets.last();
}

}  // namespace tavro::sql
