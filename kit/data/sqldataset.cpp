/*
 * Opens a SQL statement as a dataset: it collects the parameters named in the text, runs the
 * command under the dataset's own time-out, builds fields from the result's column descriptions
 * and moves the rows into record buffers. internalOpen and internalRefresh share that path, except
 * that a refresh keeps the fields and replaces just the rows. buildFields must run before
 * loadRows, because it fills m_columnField, the map from result column to field that loading
 * follows. It also settles m_table and m_keys, on which the write statements depend. With a master
 * dataset, parameters named like master fields are refilled before each run.
 */
#include "kit/data/sqldataset.h"

#include <algorithm>

#include "kit/data/datasource.h"
#include "kit/os/apperror.h"

namespace tavro::data {
namespace {

using sql::Column;
using sql::ResultSet;

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// ":NAME" occurrences outside quotes, brackets and comments.
QStringList scanParams(const QString& s) {
    // One pass that jumps over whole quoted, bracketed and commented stretches. For "SELECT ':a'
    // WHERE X = :b OR Y = :B" it returns just "b": the first spelling wins, and a repeat that
    // differs only in case is dropped.
    QStringList out;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            // A doubled quote needs no special case: in 'it''s :x' the first inner quote ends one
            // literal and the second starts the next, so ":x" is still skipped.
            for (++i; i < n && s[i] != close; ++i) {
            }
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n) {
            // "::" is stepped over as a pair; otherwise its second colon would start a parameter,
            // as in "x::int".
            if (s[i + 1] == u':') {
                ++i;
                continue;
            }
            // A colon right after an identifier character, or before anything but a letter or
            // underscore, names no parameter: neither "a:b" nor ":1" gives one.
            if (i > 0 && isIdentChar(s[i - 1])) continue;
            if (!(s[i + 1].isLetter() || s[i + 1] == u'_')) continue;
            int j = i + 1;
            while (j < n && isIdentChar(s[j])) ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            if (!out.contains(name, Qt::CaseInsensitive)) out << name;
            i = j - 1;
        }
    }
    return out;
}

}  // namespace

SqlDataSet::SqlDataSet(sql::Connection* connection) : m_connection(connection) {}

void SqlDataSet::setConnection(sql::Connection* c) {
    // Setting the same connection again leaves an open dataset open; a different one closes it
    // while the old connection is still in place.
    if (c == m_connection) return;
    close();
    m_connection = c;
}

void SqlDataSet::setCommandText(const QString& text) {
    if (text == m_commandText) return;
    close();
    m_commandText = text;
}

QStringList SqlDataSet::paramNames() const { return scanParams(m_commandText); }

void SqlDataSet::setParam(const QString& name, const QVariant& value) {
    QString key = name.toUpper();
    // ":id", "id" and "ID" all end up under the key "ID", the form that param and boundParams look
    // up.
    if (key.startsWith(u':')) key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant SqlDataSet::param(const QString& name) const {
    QString key = name.toUpper();
    if (key.startsWith(u':')) key.remove(0, 1);
    return m_params.value(key);
}

QVariantMap SqlDataSet::boundParams() const {
    QVariantMap out;
    // Keys keep the command text's spelling while values are looked up in upper case. A parameter
    // never set goes out as an invalid QVariant, and values set for names the text lacks are left
    // out.
    for (const QString& n : paramNames()) out.insert(n, m_params.value(n.toUpper()));
    return out;
}

QStringList SqlDataSet::keyFields() const {
    QStringList out;
    for (int k : m_keys) out << field(k)->fieldName();
    return out;
}

sql::Connection& SqlDataSet::conn() const {
    if (!m_connection)
        throw AppError(QStringLiteral("%1nin bağlantısı tanımlı değil.").arg(displayName()));
    return *m_connection;
}

ResultSet SqlDataSet::exec(const QString& sqlText, const QVariantMap& params) {
    sql::Connection& c = conn();
    const int saved = c.commandTimeout();
    // The time-out belongs to the connection, which others may use too, so it is changed for this
    // statement alone and put back on both the normal and the throwing path.
    c.setCommandTimeout(m_commandTimeout);
    try {
        ResultSet rs = c.execute(sqlText, params);
        c.setCommandTimeout(saved);
        return rs;
    } catch (...) {
        c.setCommandTimeout(saved);
        throw;
    }
}

ResultSet SqlDataSet::runCommand() {
    if (m_commandText.trimmed().isEmpty())
        throw AppError(QStringLiteral("%1nin komut metni boş.").arg(displayName()));
    return exec(m_commandText, boundParams());
}

// ---- Reading

void SqlDataSet::internalOpen() {
    // Called for its check alone: without a connection it throws before any parameter is touched.
    conn();
    fillParamsFromMaster();
    ResultSet rs = runCommand();
    if (!rs.hasColumns())
        throw AppError(QStringLiteral("%1nin komutu kayıt döndürmedi.").arg(displayName()));
    buildFields(rs);
    loadRows(rs);
}

void SqlDataSet::internalClose() {
    m_columns.clear();
    m_columnField.clear();
}

void SqlDataSet::buildFields(const ResultSet& rs) {
    m_columns = rs.columns;
    m_columnField = QList<int>(rs.columnCount(), -1);
    auto originOf = [](FieldDef& d, const Column& c) {
        d.baseTable = c.table;
        d.baseName = c.baseName.isEmpty() ? c.name : c.baseName;
        d.inKey = c.key;
        d.serverDefault = c.defaultValue;
        // Flags are combined with OR: a declaration can make a column read-only, but cannot lift
        // what the database reports.
        d.readOnly = d.readOnly || c.readOnly;
        d.autoIncrement = d.autoIncrement || c.autoIncrement;
    };
    const bool declared = std::any_of(fieldDefs().begin(), fieldDefs().end(),
                                      [](const FieldDef& d) { return d.kind == FieldKind::Data; });
    if (declared) {
        // Each declared data field must exist in the result, or the open fails. Result columns
        // without a declaration keep -1 in m_columnField, and loadRows drops their values.
        for (const FieldDef& decl : fieldDefs()) {
            if (decl.kind != FieldKind::Data) continue;
            const int c = rs.indexOf(decl.name);
            if (c < 0) throw AppError(QStringLiteral("'%1' alanı bulunamadı.").arg(decl.name));
            FieldDef d = decl;
            originOf(d, rs.columns[c]);
            m_columnField[c] = addField(std::move(d))->index();
        }
    } else {
        // The connection hands out one shared description per statement, as long as the
        // statement's columns stay the same; the fields are then those worked out last time.
        const bool described = !rs.columns.isEmpty() &&
                               rs.columns.constData() == m_describedColumns.constData() &&
                               rs.columns.size() == m_describedColumns.size();
        // m_describedColumns holds a reference to the shared list, so its buffer cannot be freed
        // and reused for another description. That is why equal data pointers and sizes are enough
        // to recognise the same one.
        if (!described) {
            m_describedColumns = rs.columns;
            m_describedFields.clear();
            auto taken = [this](const QString& name) {
                return std::any_of(m_describedFields.begin(), m_describedFields.end(),
                                   [&](const FieldDef& d) {
                                       return d.name.size() == name.size() &&
                                              d.name.compare(name, Qt::CaseInsensitive) == 0;
                                   });
            };
            for (int c = 0; c < rs.columnCount(); ++c) {
                const Column& col = rs.columns[c];
                FieldDef d;
                d.name = col.name.isEmpty() ? QStringLiteral("COLUMN%1").arg(c + 1) : col.name;
                // Names are made unique ignoring case: columns ID, id and ID become ID, id_1 and
                // ID_2.
                for (int k = 1; taken(d.name); ++k) d.name = col.name + u'_' + QString::number(k);
                d.type = fieldTypeForColumn(col);
                d.size = isTextType(d.type) || isBinaryType(d.type) ? col.size : 0;
                if (d.type == FieldType::ftGuid && d.size == 0) d.size = 38;
                d.precision = col.precision;
                originOf(d, col);
                m_describedFields.append(std::move(d));
            }
        }
        for (int c = 0; c < rs.columnCount(); ++c)
            m_columnField[c] = addField(m_describedFields[c])->index();
    }
    createFields(false, true);

    // The table written to is the one the key columns belong to.
    m_table.clear();
    m_keys.clear();
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (!f->isData() || !f->inKey() || f->baseTable().isEmpty()) continue;
        // The first key column decides the table. In a join that returns the keys of both A and B,
        // with A's first, m_table is A and B's key stays out of m_keys.
        if (m_table.isEmpty()) m_table = f->baseTable();
        if (f->baseTable().compare(m_table, Qt::CaseInsensitive) == 0) m_keys << i;
    }
}

void SqlDataSet::loadRows(ResultSet& rs) {
    storage().reserve(size_t(rs.rowCount()));
    const int cols = int(m_columnField.size());
    // What each column's values are kept as. Values the reader already gave in that type are
    // kept as they are; only the others go through loadValue.
    struct Slot {
        const Field* field = nullptr;
        QMetaType type;
        bool anyType = true;      // the field keeps values of any type
        bool anyInteger = false;  // integer fields keep int and long long values alike
    };
    std::vector<Slot> bySlot(static_cast<size_t>(cols));
    // The common case: column c is field c. Rows then move into the record buffers.
    bool inPlace = cols <= fieldCount();
    for (int c = 0; c < cols; ++c) {
        const int fi = m_columnField[c];
        // Stays true only while each column c maps to field c, which also rules out -1; the
        // in-place branch below can therefore use s.field without a null check.
        inPlace = inPlace && fi == c;
        if (fi < 0) continue;
        Slot& s = bySlot[size_t(c)];
        s.field = field(fi);
        const QMetaType::Type st = storageType(s.field->dataType());
        s.anyType = st == QMetaType::UnknownType;
        if (!s.anyType) s.type = QMetaType(st);
        s.anyInteger = isIntegerType(s.field->dataType());
    }
    auto keep = [](const Slot& s, const QVariant& v) {
        const QVariant::Private& d = v.data_ptr();
        if (!d.typeInterface()) return true;  // NULL as loadValue gives it
        if (d.is_null) return false;
        const QMetaType t = d.type();
        if (s.anyType || t == s.type) return true;
        // An int in a field stored as long long stays an int, which saves a conversion, so code
        // reading record values must not count on one exact integer type.
        return s.anyInteger &&
               (t == QMetaType::fromType<qlonglong>() || t == QMetaType::fromType<int>());
    };
    for (QVariantList& r : rs.rows) {
        if (inPlace && r.size() == cols) {
            QVariant* v = r.data();
            for (int c = 0; c < cols; ++c) {
                const Slot& s = bySlot[size_t(c)];
                if (!keep(s, v[c])) v[c] = loadValue(*s.field, v[c]);
            }
            appendRow(std::move(r));
            continue;
        }
        // Sized by field count, so calculated and lookup fields, and columns a short row lacks,
        // start as invalid values.
        QVariantList values(fieldCount());
        for (int c = 0; c < cols && c < r.size(); ++c) {
            const Slot& s = bySlot[size_t(c)];
            if (!s.field) continue;
            const QVariant& v = r[c];
            values[s.field->index()] = keep(s, v) ? v : loadValue(*s.field, v);
        }
        appendRow(std::move(values));
    }
}

void SqlDataSet::internalRefresh() {
    fillParamsFromMaster();
    // The statement runs before the old rows are cleared; if it throws, they are still there.
    ResultSet rs = runCommand();
    clearRows();
    loadRows(rs);
}

bool SqlDataSet::fillParamsFromMaster() {
    const DataSet* m = master();
    if (!m) return false;
    bool any = false;
    for (const QString& p : paramNames()) {
        if (const Field* f = m->findField(p)) {
            // An inactive master gives NULL rather than the value left from its last row.
            setParam(p, m->active() ? f->value() : QVariant());
            any = true;
        }
    }
    return any;
}

void SqlDataSet::masterChanged() {
    const DataSet* m = master();
    const QStringList names = paramNames();
    // The statement has to run again only if a parameter takes its value from a master field;
    // otherwise the base class deals with the change.
    const bool byParams = m && std::any_of(names.begin(), names.end(), [&](const QString& p) {
                              return m->findField(p) != nullptr;
                          });
    if (!byParams) {
        DataSet::masterChanged();
        return;
    }
    checkBrowseMode();
    DoBeforeScroll();
    internalRefresh();
    rebuildView();
    // The refresh has replaced the rows, so no earlier row pointer may be passed here; the cursor
    // goes by position, to the first row.
    placeCursorOn(nullptr, 0);
    dataEvent(DataEvent::DataSetChange);
    DoAfterScroll();
}

}  // namespace tavro::data
