#include "kit/sql/sqlitereader.h"

#include <new>

#include "kit/sql/routines.h"

namespace tavro::sql {

namespace {

QByteArray cText(const char* p) { return p ? QByteArray(p) : QByteArray(); }

bool sameText(const QByteArray& a, const char* b) { return b ? a == b : a.isNull(); }

}  // namespace

QList<QByteArray> ResultReader::signatureOf(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    QList<QByteArray> sig;
    sig.reserve(n * 4);
    for (int i = 0; i < n; ++i) {
        sig << cText(sqlite3_column_name(st, i)) << cText(sqlite3_column_decltype(st, i))
            << cText(sqlite3_column_table_name(st, i)) << cText(sqlite3_column_origin_name(st, i));
    }
    return sig;
}

void ResultReader::clear() {
    m_headers.clear();
    m_tables.clear();
}

const QHash<QString, ResultReader::TableColumnInfo>& ResultReader::columnsOf(const QString& table) {
    const QString key = table.toUpper();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd()) return it.value();
    QHash<QString, TableColumnInfo> cols;
    lite::Stmt st(m_db, "SELECT name, dflt_value, hidden FROM pragma_table_xinfo(?)");
    st.bind(1, table);
    while (st.step()) {
        TableColumnInfo ci;
        ci.defaultValue = st.text(1);
        ci.generated = st.int64(2) >= 2;
        cols.insert(st.text(0).toUpper(), ci);
    }
    return m_tables.insert(key, cols).value();
}

// Key, auto-increment, read-only and default information of a column straight from a table.
void ResultReader::describeBase(Column& c) {
    const char* decl = nullptr;
    const char* coll = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    if (sqlite3_table_column_metadata(m_db, nullptr, c.table.toUtf8().constData(),
                                      c.baseName.toUtf8().constData(), &decl, &coll, &notNull, &pk,
                                      &autoinc) != SQLITE_OK)
        return;
    c.nullable = !notNull;
    c.key = pk != 0;
    // An INTEGER PRIMARY KEY is the rowid: the database assigns it like an identity.
    c.autoIncrement = autoinc || (pk && decl && qstricmp(decl, "INTEGER") == 0);
    const auto& info = columnsOf(c.table);
    auto found = info.constFind(c.baseName.toUpper());
    if (found != info.constEnd()) {
        c.defaultValue = found->defaultValue;
        c.readOnly = found->generated;
    }
    if (c.autoIncrement) c.readOnly = true;
}

ResultReader::Header ResultReader::describe(sqlite3_stmt* st, const tsql::Step& step) {
    const RoutineRegistry& reg = RoutineRegistry::global();
    Header h;
    h.signature = signatureOf(st);
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(h.signature[4 * i]);
        c.declType = QString::fromUtf8(h.signature[4 * i + 1]);
        if (!c.declType.isEmpty()) c.type = lite::typeFromDecl(c.declType, &c.size);
        c.table = QString::fromUtf8(h.signature[4 * i + 2]);
        c.baseName = QString::fromUtf8(h.signature[4 * i + 3]);
        if (c.declType.isEmpty() && c.table.isEmpty()) {
            // An expression column: the statement's own CONVERT/CAST names its type, or the
            // embedded database knows what SQL Server would report for the column it stands
            // for (or for its own name).
            const QString name = c.name.toUpper();
            QString hint = step.columnTypes.value(name, step.columnTypesAt.value(i));
            if (hint.isEmpty()) hint = reg.resultTypeHint(step.columnSources.value(name));
            if (hint.isEmpty()) hint = reg.resultTypeHint(c.name);
            if (!hint.isEmpty()) {
                c.declType = hint;
                c.type = lite::typeFromDecl(hint, &c.size);
            }
        } else if (!c.table.isEmpty() && !c.baseName.isEmpty()) {
            describeBase(c);
        }
        h.readAs.append(c.type);
        h.columns.append(c);
    }
    return h;
}

ResultSet ResultReader::read(lite::Stmt& st, const tsql::Step& step) {
    ResultSet rs;
    sqlite3_stmt* handle = st.handle();
    // The first step comes before the columns are read: a statement prepared before a schema
    // change is compiled again inside step, and "SELECT *" may then have other columns.
    bool row = st.step();
    const int n = st.columnCount();
    auto it = m_headers.find(handle);
    bool valid = it != m_headers.end() && it->second.signature.size() == 4 * n;
    for (int i = 0; valid && i < n; ++i) {
        const QList<QByteArray>& sig = it->second.signature;
        valid = sameText(sig[4 * i], sqlite3_column_name(handle, i)) &&
                sameText(sig[4 * i + 1], sqlite3_column_decltype(handle, i)) &&
                sameText(sig[4 * i + 2], sqlite3_column_table_name(handle, i)) &&
                sameText(sig[4 * i + 3], sqlite3_column_origin_name(handle, i));
    }
    if (!valid) {
        if (m_headers.size() >= 1024) m_headers.clear();
        it = m_headers.insert_or_assign(handle, describe(handle, step)).first;
    }
    const Header& h = it->second;
    rs.columns = h.columns;
    lite::readRows(st, row, h.readAs, rs);
    return rs;
}

}  // namespace tavro::sql
