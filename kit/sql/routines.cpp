#include "kit/sql/routines.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

#include "kit/sql/sqlerror.h"
#include "kit/sql/sqlite.h"

namespace tavro::sql {

// ---- ProcedureCall ------------------------------------------------------------------------

namespace {
QString argKey(const QString& name) {
    // Names come as "@NAME" nearly always: then the name itself is the key, without a copy.
    bool plain = name.startsWith(u'@');
    for (qsizetype i = 1; plain && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        plain = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    }
    if (plain) return name;
    QString k = name.trimmed().toUpper();
    if (!k.startsWith(u'@')) k.prepend(u'@');
    return k;
}
}  // namespace

QVariant ProcedureCall::arg(const QString& name) const { return m_args.value(argKey(name)); }
bool ProcedureCall::has(const QString& name) const { return m_args.contains(argKey(name)); }
void ProcedureCall::setArg(const QString& name, const QVariant& v) {
    m_args.insert(argKey(name), v);
}
void ProcedureCall::setOutput(const QString& name, const QVariant& v) {
    m_outputs.insert(argKey(name), v);
}
QVariant ProcedureCall::output(const QString& name) const { return m_outputs.value(argKey(name)); }

// ---- RoutineRegistry ----------------------------------------------------------------------

RoutineRegistry& RoutineRegistry::global() {
    static RoutineRegistry registry;
    return registry;
}

QString RoutineRegistry::bareName(const QString& name) {
    // Last dotted part, brackets and quotes removed: "[Qelda].[dbo].[SP_X]" -> "SP_X".
    QString n = name.trimmed();
    int cut = -1;
    bool inBracket = false;
    for (int i = 0; i < n.size(); ++i) {
        const QChar c = n.at(i);
        if (c == u'[')
            inBracket = true;
        else if (c == u']')
            inBracket = false;
        else if (c == u'.' && !inBracket)
            cut = i;
    }
    n = n.mid(cut + 1);
    if (n.startsWith(u'[') && n.endsWith(u']')) n = n.mid(1, n.size() - 2);
    if (n.startsWith(u'"') && n.endsWith(u'"') && n.size() > 1) n = n.mid(1, n.size() - 2);
    return n;
}

void RoutineRegistry::addProcedure(ProcedureDef def) {
    const QString key = bareName(def.name).toUpper();
    m_procs.insert(key, std::move(def));
}
void RoutineRegistry::addTableFunction(TableFunctionDef def) {
    const QString key = bareName(def.name).toUpper();
    m_tvfs.insert(key, std::move(def));
}
void RoutineRegistry::addScalarFunction(ScalarFunctionDef def) {
    const QString key = def.name.toUpper();
    m_scalars.insert(key, std::move(def));
}
void RoutineRegistry::addOpenHook(std::function<void(sqlite3*, const QString&)> hook) {
    m_hooks.append(std::move(hook));
}

void RoutineRegistry::addResultTypeHint(const QString& column, const QString& declType) {
    m_typeHints.insert(column.toUpper(), declType);
}

QString RoutineRegistry::resultTypeHint(const QString& column) const {
    return m_typeHints.value(column.toUpper());
}

const ProcedureDef* RoutineRegistry::procedure(const QString& name) const {
    auto it = m_procs.constFind(bareName(name).toUpper());
    return it == m_procs.constEnd() ? nullptr : &it.value();
}
const TableFunctionDef* RoutineRegistry::tableFunction(const QString& name) const {
    auto it = m_tvfs.constFind(bareName(name).toUpper());
    return it == m_tvfs.constEnd() ? nullptr : &it.value();
}
QList<const TableFunctionDef*> RoutineRegistry::tableFunctions() const {
    QList<const TableFunctionDef*> out;
    for (auto it = m_tvfs.constBegin(); it != m_tvfs.constEnd(); ++it) out.append(&it.value());
    return out;
}
QList<const ScalarFunctionDef*> RoutineRegistry::scalarFunctions() const {
    QList<const ScalarFunctionDef*> out;
    for (auto it = m_scalars.constBegin(); it != m_scalars.constEnd(); ++it)
        out.append(&it.value());
    return out;
}

// ---- sqlite3 value conversion -------------------------------------------------------------

namespace {

QVariant fromValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QVariant(lite::fromUtf8Stored(p, sqlite3_value_bytes(v)));
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_value_blob(v);
            return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_value_bytes(v)));
        }
        default:
            return {};
    }
}

void toResult(sqlite3_context* ctx, const QVariant& value) {
    const QVariant v = lite::toStorage(value);
    switch (lite::storageOf(v)) {
        case lite::Storage::Null:
            sqlite3_result_null(ctx);
            break;
        case lite::Storage::Integer:
            sqlite3_result_int64(ctx, v.toLongLong());
            break;
        case lite::Storage::Real:
            sqlite3_result_double(ctx, v.toDouble());
            break;
        case lite::Storage::Blob: {
            const QByteArray b = v.toByteArray();
            sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case lite::Storage::Text: {
            const QByteArray u = lite::toUtf8Checked(v.toString());
            sqlite3_result_text64(ctx, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
            break;
        }
    }
}

// ---- scalar functions ---------------------------------------------------------------------

void scalarTrampoline(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* def = static_cast<ScalarFunctionDef*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) args.append(fromValue(argv[i]));
    try {
        toResult(ctx, def->fn(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- table-valued functions as eponymous virtual tables -----------------------------------
//
// Declared as CREATE TABLE x(<result columns>, arg1 HIDDEN, ...): SQLite then accepts
// "SELECT * FROM FN(a, b, ...)" and passes the arguments as equality constraints on the hidden
// columns. Arguments not given are NULL.

struct TvfModuleData {
    TableFunctionDef def;
};

struct TvfTable {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
    const TvfModuleData* data = nullptr;
};

struct TvfCursor {
    sqlite3_vtab_cursor base{};
    ResultSet rows;
    QVariantList args;
    QVariant packed;  // the packed arguments as they came, when they came packed
    int row = 0;
};

int tvfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
    auto* data = static_cast<TvfModuleData*>(aux);
    QString ddl = QStringLiteral("CREATE TABLE x(");
    QStringList cols;
    for (const Column& c : data->def.columns) cols << (u'"' + c.name + u'"');
    for (int i = 0; i < data->def.params.size(); ++i)
        cols << QStringLiteral("\"arg%1\" HIDDEN").arg(i);
    ddl += cols.join(QStringLiteral(", ")) + u')';
    const int rc = sqlite3_declare_vtab(db, ddl.toUtf8().constData());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    auto* t = new TvfTable;
    t->db = db;
    t->data = data;
    *out = &t->base;
    return SQLITE_OK;
}

int tvfDisconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<TvfTable*>(v);
    return SQLITE_OK;
}

int tvfBestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
    auto* t = reinterpret_cast<TvfTable*>(v);
    const int firstArg = int(t->data->def.columns.size());
    const int nArgs = int(t->data->def.params.size());
    // idxNum: bit i set when argument i is constrained; argvIndex follows argument order.
    std::vector<int> constraintOf(size_t(nArgs), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const int arg = c.iColumn - firstArg;
        if (arg < 0 || arg >= nArgs) continue;
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (!c.usable) return SQLITE_CONSTRAINT;
        constraintOf[size_t(arg)] = i;
    }
    int mask = 0, next = 1;
    for (int a = 0; a < nArgs; ++a) {
        const int ci = constraintOf[size_t(a)];
        if (ci < 0) continue;
        mask |= 1 << a;
        info->aConstraintUsage[ci].argvIndex = next++;
        info->aConstraintUsage[ci].omit = 1;
    }
    info->idxNum = mask;
    info->estimatedCost = 10;
    info->estimatedRows = 10;
    return SQLITE_OK;
}

int tvfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new TvfCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int tvfClose(sqlite3_vtab_cursor* cur) {
    delete reinterpret_cast<TvfCursor*>(cur);
    return SQLITE_OK;
}

// SQLite omits its own re-check of an argument's equality only for the first 16 constraints; past
// that a NULL argument (NULL = NULL is not true) would drop every row. The translator therefore
// packs all arguments of a table-valued call into one value: FN(tsql_tvfargs(a, b, ...)).
constexpr char kPackedArgsMagic[] = "TVFA1";

void packArgs(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QVariantList args;
    for (int i = 0; i < argc; ++i) args.append(fromValue(argv[i]));
    QByteArray blob(kPackedArgsMagic);
    QDataStream out(&blob, QIODevice::Append);
    out << args;
    sqlite3_result_blob64(ctx, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT);
}

bool unpackArgs(const QVariant& v, QVariantList* args) {
    if (v.typeId() != QMetaType::QByteArray) return false;
    const QByteArray blob = v.toByteArray();
    if (!blob.startsWith(kPackedArgsMagic)) return false;
    QDataStream in(blob.mid(int(sizeof kPackedArgsMagic) - 1));
    QVariantList list;
    in >> list;
    if (in.status() != QDataStream::Ok) return false;
    *args = list;
    return true;
}

int tvfFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<TvfCursor*>(cur);
    auto* t = reinterpret_cast<TvfTable*>(cur->pVtab);
    const int nArgs = int(t->data->def.params.size());
    c->args = QVariantList();
    int used = 0;
    for (int a = 0; a < nArgs; ++a) {
        if ((idxNum & (1 << a)) && used < argc)
            c->args.append(fromValue(argv[used++]));
        else
            c->args.append(QVariant());
    }
    QVariantList packed;
    if (!c->args.isEmpty() && unpackArgs(c->args.first(), &packed)) {
        // The packed value stays in the first hidden column, so any re-check still matches.
        c->packed = c->args.first();
        c->args = packed;
        while (c->args.size() < nArgs) c->args.append(QVariant());
    } else {
        c->packed = QVariant();
    }
    c->row = 0;
    try {
        c->rows = t->data->def.fn(t->db, c->args);
    } catch (const std::exception& e) {
        sqlite3_free(t->base.zErrMsg);
        t->base.zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int tvfNext(sqlite3_vtab_cursor* cur) {
    reinterpret_cast<TvfCursor*>(cur)->row++;
    return SQLITE_OK;
}

int tvfEof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<TvfCursor*>(cur);
    return c->row >= c->rows.rowCount();
}

int tvfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    auto* c = reinterpret_cast<TvfCursor*>(cur);
    auto* t = reinterpret_cast<TvfTable*>(cur->pVtab);
    const int nCols = int(t->data->def.columns.size());
    try {
        if (col < nCols) {
            // Result sets may order their columns differently from the declaration: by name.
            const int idx = c->rows.indexOf(t->data->def.columns[col].name);
            toResult(ctx, c->rows.value(c->row, idx));
        } else if (c->packed.isValid()) {
            toResult(ctx, col == nCols ? c->packed : QVariant());
        } else {
            toResult(ctx, c->args.value(col - nCols));
        }
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
    return SQLITE_OK;
}

int tvfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<TvfCursor*>(cur)->row + 1;
    return SQLITE_OK;
}

sqlite3_module makeTvfModule() {
    sqlite3_module m;
    std::memset(&m, 0, sizeof m);
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous-only
    m.xConnect = tvfConnect;
    m.xBestIndex = tvfBestIndex;
    m.xDisconnect = tvfDisconnect;
    m.xDestroy = tvfDisconnect;
    m.xOpen = tvfOpen;
    m.xClose = tvfClose;
    m.xFilter = tvfFilter;
    m.xNext = tvfNext;
    m.xEof = tvfEof;
    m.xColumn = tvfColumn;
    m.xRowid = tvfRowid;
    return m;
}

const sqlite3_module kTvfModule = makeTvfModule();

}  // namespace

void installRoutines(sqlite3* db, const QString& databaseName, const RoutineRegistry& registry) {
    if (sqlite3_create_function_v2(db, "tsql_tvfargs", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, packArgs, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const ScalarFunctionDef* def : registry.scalarFunctions()) {
        auto* copy = new ScalarFunctionDef(*def);
        const int rc =
            sqlite3_create_function_v2(db, copy->name.toUtf8().constData(), copy->argCount,
                                       SQLITE_UTF8, copy, scalarTrampoline, nullptr, nullptr,
                                       [](void* p) { delete static_cast<ScalarFunctionDef*>(p); });
        if (rc != SQLITE_OK) throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    for (const TableFunctionDef* def : registry.tableFunctions()) {
        auto* data = new TvfModuleData{*def};
        const QByteArray name = RoutineRegistry::bareName(def->name).toUtf8();
        const int rc =
            sqlite3_create_module_v2(db, name.constData(), &kTvfModule, data,
                                     [](void* p) { delete static_cast<TvfModuleData*>(p); });
        if (rc != SQLITE_OK) throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    for (const auto& hook : registry.openHooks()) hook(db, databaseName);
}

}  // namespace tavro::sql
