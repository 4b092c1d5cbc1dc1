#include "kit/data/sqldataset.h"

#include <algorithm>

#include "kit/data/datasource.h"
#include "kit/os/apperror.h"

namespace tavro::data {
namespace {

using sql::Column;
using sql::ResultSet;

// [name] with ']' doubled; "dbo.T" becomes [dbo].[T].
QString quoteIdent(const QString& name) {
    QStringList parts;
    for (QString p : name.split(u'.')) {
        if (p.startsWith(u'[') && p.endsWith(u']'))
            p = p.mid(1, p.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
        parts << u'[' + QString(p).replace(u']', QStringLiteral("]]")) + u']';
    }
    return parts.join(u'.');
}

bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a == b;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// ":NAME" occurrences outside quotes, brackets and comments.
QStringList scanParams(const QString& s) {
    QStringList out;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < n && s[i] != close; ++i) {
            }
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n) {
            if (s[i + 1] == u':') {
                ++i;
                continue;
            }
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
        throw AppError(QStringLiteral("'%1' veri kümesinin bağlantısı tanımlı değil.").arg(name()));
    return *m_connection;
}

ResultSet SqlDataSet::exec(const QString& sqlText, const QVariantMap& params) {
    sql::Connection& c = conn();
    const int saved = c.commandTimeout();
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
        throw AppError(QStringLiteral("'%1' veri kümesinin komut metni boş.").arg(name()));
    return exec(m_commandText, boundParams());
}

// ---- Reading

void SqlDataSet::internalOpen() {
    conn();
    fillParamsFromMaster();
    const ResultSet rs = runCommand();
    if (!rs.hasColumns())
        throw AppError(QStringLiteral("'%1' veri kümesinin komutu kayıt döndürmedi.").arg(name()));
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
        d.readOnly = d.readOnly || c.readOnly;
        d.autoIncrement = d.autoIncrement || c.autoIncrement;
    };
    const bool declared = std::any_of(fieldDefs().begin(), fieldDefs().end(),
                                      [](const FieldDef& d) { return d.kind == FieldKind::Data; });
    if (declared) {
        for (const FieldDef& decl : fieldDefs()) {
            if (decl.kind != FieldKind::Data) continue;
            const int c = rs.indexOf(decl.name);
            if (c < 0) throw AppError(QStringLiteral("'%1' alanı bulunamadı.").arg(decl.name));
            FieldDef d = decl;
            originOf(d, rs.columns[c]);
            m_columnField[c] = addField(d)->index();
        }
    } else {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const Column& col = rs.columns[c];
            FieldDef d;
            d.name = col.name.isEmpty() ? QStringLiteral("COLUMN%1").arg(c + 1) : col.name;
            for (int k = 1; findField(d.name); ++k) d.name = col.name + u'_' + QString::number(k);
            d.type = fieldTypeForColumn(col);
            d.size = isTextType(d.type) || isBinaryType(d.type) ? col.size : 0;
            if (d.type == FieldType::ftGuid && d.size == 0) d.size = 38;
            d.precision = col.precision;
            originOf(d, col);
            m_columnField[c] = addField(d)->index();
        }
    }
    createFields(false, true);

    // The table written to is the one the key columns belong to.
    m_table.clear();
    m_keys.clear();
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (!f->isData() || !f->inKey() || f->baseTable().isEmpty()) continue;
        if (m_table.isEmpty()) m_table = f->baseTable();
        if (f->baseTable().compare(m_table, Qt::CaseInsensitive) == 0) m_keys << i;
    }
}

void SqlDataSet::loadRows(const ResultSet& rs) {
    storage().reserve(size_t(rs.rowCount()));
    const int cols = int(m_columnField.size());
    for (const QVariantList& r : rs.rows) {
        QVariantList values(fieldCount());
        for (int c = 0; c < cols && c < r.size(); ++c) {
            const int fi = m_columnField[c];
            if (fi >= 0) values[fi] = loadValue(*field(fi), r[c]);
        }
        appendRow(std::move(values));
    }
}

void SqlDataSet::internalRefresh() {
    fillParamsFromMaster();
    const ResultSet rs = runCommand();
    clearRows();
    loadRows(rs);
}

bool SqlDataSet::fillParamsFromMaster() {
    const DataSet* m = master();
    if (!m) return false;
    bool any = false;
    for (const QString& p : paramNames()) {
        if (const Field* f = m->findField(p)) {
            setParam(p, m->active() ? f->value() : QVariant());
            any = true;
        }
    }
    return any;
}

void SqlDataSet::masterChanged() {
    const DataSet* m = master();
    const QStringList names = paramNames();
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
    placeCursorOn(nullptr, 0);
    dataEvent(DataEvent::DataSetChange);
    DoAfterScroll();
}

// ---- Writing

void SqlDataSet::requireKey(const char* what) const {
    if (m_table.isEmpty() || m_keys.isEmpty())
        throw AppError(
            QStringLiteral("Bu kayıt %1: tablo anahtarı bulunamadı.").arg(QString::fromUtf8(what)));
}

bool SqlDataSet::writable(const Field& f) const {
    return f.isData() && !f.readOnly() && !f.autoIncrement() &&
           f.baseTable().compare(m_table, Qt::CaseInsensitive) == 0;
}

QString SqlDataSet::keyCondition(const RecordBuffer& buf, bool oldKey, QVariantMap& params) const {
    QStringList parts;
    for (int i = 0; i < m_keys.size(); ++i) {
        const Field* f = field(m_keys[i]);
        const QVariant v = oldKey ? buf.originalValue(f->index()) : buf.values.at(f->index());
        if (!v.isValid() || v.isNull())
            throw AppError(QStringLiteral("Bu kayıt güncellenemez: '%1' anahtar değeri boş.")
                               .arg(f->fieldName()));
        const QString p = QStringLiteral("k%1").arg(i);
        parts << quoteIdent(f->baseName()) + QStringLiteral(" = :") + p;
        params.insert(p, v);
    }
    return parts.join(QStringLiteral(" AND "));
}

void SqlDataSet::writeInsert(RecordBuffer& buf) {
    requireKey("güncellenemez");
    QStringList cols, marks;
    QVariantMap params;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        const QVariant& v = buf.values.at(i);
        if (!writable(*f) || !v.isValid() || v.isNull()) continue;
        const QString p = QStringLiteral("p%1").arg(params.size());
        cols << quoteIdent(f->baseName());
        marks << u':' + p;
        params.insert(p, v);
    }
    const QString table = quoteIdent(m_table);
    const QString text = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, cols.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", ")));
    exec(text, params);
    // A key the database assigned is read back; the rest of the row follows by key.
    for (int k : m_keys) {
        const Field* f = field(k);
        if (f->autoIncrement() || buf.values.at(k).isNull()) {
            const QVariant id = conn().lastInsertId();
            if (id.isValid() && !id.isNull()) buf.values[k] = loadValue(*f, id);
        }
    }
    reselect(buf);
}

void SqlDataSet::writeUpdate(RecordBuffer& buf) {
    requireKey("güncellenemez");
    QStringList sets;
    QVariantMap params;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (!writable(*f) || sameValue(buf.values.at(i), buf.originalValue(i))) continue;
        const QString p = QStringLiteral("p%1").arg(params.size());
        sets << quoteIdent(f->baseName()) + QStringLiteral(" = :") + p;
        params.insert(p, buf.values.at(i));
    }
    if (sets.isEmpty()) return;
    const QString where = keyCondition(buf, true, params);
    const ResultSet rs = exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(quoteIdent(m_table), sets.join(QStringLiteral(", ")), where),
                              params);
    if (rs.rowsAffected == 0)
        throw AppError(
            QStringLiteral("Kayıt güncellenemedi: satır bulunamadı ya da başka bir kullanıcı "
                           "tarafından değiştirilmiş."));
    reselect(buf);
}

void SqlDataSet::writeDelete(const RecordBuffer& row) {
    requireKey("silinemez");
    QVariantMap params;
    const QString where = keyCondition(row, true, params);
    const ResultSet rs =
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(m_table), where), params);
    if (rs.rowsAffected == 0)
        throw AppError(
            QStringLiteral("Kayıt silinemedi: satır bulunamadı ya da başka bir kullanıcı "
                           "tarafından silinmiş."));
}

bool SqlDataSet::reselect(RecordBuffer& buf) {
    QStringList cols;
    QList<int> idx;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (f->isData() && f->baseTable().compare(m_table, Qt::CaseInsensitive) == 0) {
            cols << quoteIdent(f->baseName());
            idx << i;
        }
    }
    QVariantMap params;
    QString where;
    try {
        where = keyCondition(buf, false, params);
    } catch (const AppError&) {
        return false;  // a key the database made and did not report: the row stays as posted
    }
    const ResultSet rs = exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                  .arg(cols.join(QStringLiteral(", ")), quoteIdent(m_table), where),
                              params);
    if (rs.isEmpty()) return false;
    for (int c = 0; c < idx.size(); ++c)
        buf.values[idx[c]] = loadValue(*field(idx[c]), rs.rows[0].value(c));
    return true;
}

void SqlDataSet::internalPost(RecordBuffer& buffer, bool inserting) {
    if (holdsPendingChanges()) {
        requireKey("güncellenemez");
        return;
    }
    if (inserting)
        writeInsert(buffer);
    else
        writeUpdate(buffer);
}

void SqlDataSet::internalDelete(RecordBuffer& row) {
    if (holdsPendingChanges()) {
        requireKey("silinemez");
        return;
    }
    writeDelete(row);
}

// ---- Batch

bool SqlDataSet::updatesPending() const {
    if (!active()) return false;
    for (const auto& r : const_cast<SqlDataSet*>(this)->storage())
        if (r->status != RowStatus::Unchanged) return true;
    return false;
}

void SqlDataSet::updateBatch() {
    checkBrowseMode();
    if (!updatesPending()) return;
    requireKey("güncellenemez");
    sql::Connection& c = conn();
    const bool own = !c.inTransaction();
    // Rows change only after the commit: a failure leaves every change pending, as it was.
    std::vector<std::pair<RecordBuffer*, QVariantList>> written;
    if (own) c.beginTransaction();
    try {
        for (const auto& r : storage())
            if (r->status == RowStatus::Deleted) writeDelete(*r);
        for (const auto& r : storage()) {
            if (r->status != RowStatus::Inserted && r->status != RowStatus::Modified) continue;
            RecordBuffer copy = *r;
            if (r->status == RowStatus::Inserted)
                writeInsert(copy);
            else
                writeUpdate(copy);
            written.emplace_back(r.get(), std::move(copy.values));
        }
        if (own) c.commit();
    } catch (...) {
        if (own) {
            try {
                c.rollback();
            } catch (...) {
            }
        }
        throw;
    }
    for (auto& [row, values] : written) row->values = std::move(values);
    acceptBatch();
}

void SqlDataSet::acceptBatch() {
    if (!active()) return;
    auto& rows = storage();
    const RecordBuffer* cur = currentRow();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const auto& r) { return r->status == RowStatus::Deleted; }),
               rows.end());
    for (auto& r : rows) {
        r->status = RowStatus::Unchanged;
        r->original.clear();
        r->calcValid = false;
    }
    const int pos = recNo() - 1;
    rebuildView();
    placeCursorOn(cur, pos);
    dataEvent(DataEvent::DataSetChange);
}

void SqlDataSet::cancelBatch() {
    if (!active()) return;
    if (isEditing()) cancel();
    const int pos = recNo() - 1;
    const RecordBuffer* cur = currentRow();
    auto& rows = storage();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const auto& r) {
                                  if (r->status != RowStatus::Inserted) return false;
                                  if (r.get() == cur) cur = nullptr;
                                  return true;
                              }),
               rows.end());
    for (auto& r : rows) {
        if (r->status == RowStatus::Unchanged) continue;
        if (!r->original.isEmpty()) r->values = r->original;
        r->original.clear();
        r->status = RowStatus::Unchanged;
        r->calcValid = false;
    }
    rebuildView();
    placeCursorOn(cur, pos);
    dataEvent(DataEvent::DataSetChange);
}

void SqlDataSet::refreshRecord() {
    checkActive();
    checkBrowseMode();
    RecordBuffer* row = currentRow();
    if (!row) return;
    requireKey("yenilenemez");
    RecordBuffer copy = *row;
    if (!reselect(copy))
        throw AppError(QStringLiteral("Kayıt veritabanında bulunamadı; silinmiş olabilir."));
    row->values = std::move(copy.values);
    row->original.clear();
    row->status = RowStatus::Unchanged;
    row->calcValid = false;
    dataEvent(DataEvent::RowChange, nullptr, recNo() - 1);
    dataEvent(DataEvent::RecordChange);
}

// ---- Stored procedures

void SqlStoredProc::setProcedureName(const QString& n) {
    if (n == m_procedure) return;
    close();
    m_procedure = n;
}

void SqlStoredProc::setProcParam(const QString& n, const QVariant& value, bool output) {
    QString key = n.startsWith(u'@') ? n : u'@' + n;
    for (sql::ProcParam& p : m_procParams) {
        if (p.name.compare(key, Qt::CaseInsensitive) == 0) {
            p.value = value;
            p.output = output;
            return;
        }
    }
    m_procParams.append({key, value, output});
}

QVariant SqlStoredProc::procParam(const QString& n) const {
    const QString key = n.startsWith(u'@') ? n : u'@' + n;
    for (const sql::ProcParam& p : m_procParams)
        if (p.name.compare(key, Qt::CaseInsensitive) == 0) return p.value;
    return {};
}

ResultSet SqlStoredProc::runCommand() {
    if (m_procedure.trimmed().isEmpty())
        throw AppError(QStringLiteral("'%1' yordam adı boş.").arg(name()));
    sql::Connection& c = conn();
    const int saved = c.commandTimeout();
    c.setCommandTimeout(commandTimeout());
    try {
        ResultSet rs = c.callProcedure(m_procedure, m_procParams, &m_returnValue);
        c.setCommandTimeout(saved);
        return rs;
    } catch (...) {
        c.setCommandTimeout(saved);
        throw;
    }
}

void SqlStoredProc::execProc() {
    close();
    runCommand();
}

}  // namespace tavro::data
