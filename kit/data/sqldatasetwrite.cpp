// SqlDataSet: writing rows back (at once or in batches) and re-reading them.
#include <algorithm>

#include "kit/data/sqldataset.h"
#include "kit/os/apperror.h"

namespace tavro::data {
namespace {

using sql::ResultSet;

// [name] with ']' doubled, for a column.
QString quoteIdent(const QString& name) {
    // The copy is needed because replace() changes the string it is called on. A column named a]b
    // becomes [a]]b].
    return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}

// A table as the metadata names it: "dbo.T" becomes [dbo].[T].
QString quoteTable(const QString& name) {
    QStringList parts;
    // A part that is already bracketed is unquoted first, so "[My T]" comes out as [My T] again
    // and not as [[My T]]].
    for (QString p : name.split(u'.')) {
        if (p.startsWith(u'[') && p.endsWith(u']'))
            p = p.mid(1, p.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
        parts << quoteIdent(p);
    }
    return parts.join(u'.');
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // NULL equals only NULL here: NULL against 0 is a change, NULL against NULL is none.
    // writeUpdate relies on this to pick the columns it sends.
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a == b;
}

}  // namespace

// ---- Writing

void SqlDataSet::requireKey(const char* what) const {
    // `what` is the UTF-8 verb put into the message, so posting, deleting and refreshing each
    // report their own action.
    if (m_table.isEmpty() || m_keys.isEmpty())
        throw AppError(
            QStringLiteral("Bu kayıt %1: tablo anahtarı bulunamadı.").arg(QString::fromUtf8(what)));
}

bool SqlDataSet::writable(const Field& f) const {
    // Leaves out calculated fields, columns of other joined tables and expressions. The last have
    // an empty base table, which cannot match because the callers run requireKey first and so
    // m_table is not empty.
    return f.isData() && !f.readOnly() && !f.autoIncrement() &&
           f.baseTable().compare(m_table, Qt::CaseInsensitive) == 0;
}

QString SqlDataSet::keyCondition(const RecordBuffer& buf, bool oldKey, QVariantMap& params) const {
    QStringList parts;
    for (int i = 0; i < m_keys.size(); ++i) {
        const Field* f = field(m_keys[i]);
        // oldKey picks the value the row had when read, which finds it in the database before a
        // write; otherwise the current value is used, which finds it afterwards.
        const QVariant v = oldKey ? buf.originalValue(f->index()) : buf.values.at(f->index());
        if (!v.isValid() || v.isNull())
            throw AppError(QStringLiteral("Bu kayıt güncellenemez: '%1' anahtar değeri boş.")
                               .arg(f->fieldName()));
        // Key parameters are named k0, k1 and so on, apart from the p0, p1 of the column values,
        // so an UPDATE can carry both in one map.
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
        // NULL columns are left out so that the database can apply its defaults. With an
        // auto-increment ID, NAME 'x' and a NULL AGE, the text becomes INSERT INTO [T] ([NAME])
        // VALUES (:p0). If nothing is left, DEFAULT VALUES is used.
        if (!writable(*f) || !v.isValid() || v.isNull()) continue;
        const QString p = QStringLiteral("p%1").arg(params.size());
        cols << quoteIdent(f->baseName());
        marks << u':' + p;
        params.insert(p, v);
    }
    const QString table = quoteTable(m_table);
    const QString text = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, cols.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", ")));
    exec(text, params);
    // A key the database assigned (identity, or SQLite's integer row key) is read back; the rest
    // of the row follows by key.
    for (int k : m_keys) {
        const Field* f = field(k);
        // Besides auto-increment fields, a single integer key still NULL after the INSERT counts
        // as assigned by the database. A composite key does not, since one last-insert id cannot
        // tell which of its parts it belongs to.
        const bool assigned =
            f->autoIncrement() ||
            (m_keys.size() == 1 && isIntegerType(f->dataType()) && buf.values.at(k).isNull());
        if (!assigned) continue;
        const QVariant id = conn().lastInsertId();
        // Must come before reselect, which looks the row up by the key values now in the buffer.
        if (id.isValid() && !id.isNull()) buf.values[k] = loadValue(*f, id);
    }
    // The result is ignored on purpose: the INSERT has succeeded, and a row that cannot be found
    // again simply keeps its posted values.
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
    // No writable column changed, so nothing is sent, and the row is not read back either.
    if (sets.isEmpty()) return;
    // If a writable key goes from 5 to 7, this gives SET [ID] = :p0 WHERE [ID] = :k0 with p0 = 7
    // and k0 = 5. The reselect below then searches for 7.
    const QString where = keyCondition(buf, true, params);
    const ResultSet rs = exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(quoteTable(m_table), sets.join(QStringLiteral(", ")), where),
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
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteTable(m_table), where), params);
    // An exact 0 means that no row matched the old key. Throwing here also makes updateBatch
    // abandon the whole batch.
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
        // Unlike writable, this takes in read-only and auto-increment columns, since the values
        // the database computes are what the read-back is for. Fields from other tables keep the
        // values they had.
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
        // Only the missing key value is caught; an error from the SELECT below still reaches the
        // caller.
        return false;  // a key the database made and did not report: the row stays as posted
    }
    const ResultSet rs = exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                  .arg(cols.join(QStringLiteral(", ")), quoteTable(m_table), where),
                              params);
    if (rs.isEmpty()) return false;
    for (int c = 0; c < idx.size(); ++c)
        buf.values[idx[c]] = loadValue(*field(idx[c]), rs.rows[0].value(c));
    return true;
}

void SqlDataSet::internalPost(RecordBuffer& buffer, bool inserting) {
    if (holdsPendingChanges()) {
        // The key is checked already at post time, so a row that could never be written is refused
        // now and not when the batch is sent.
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
    // storage() is reached through const_cast, and the loop only reads. Deleted rows stay in
    // storage with their status until the batch is accepted or cancelled, so they count as pending
    // too.
    for (const auto& r : const_cast<SqlDataSet*>(this)->storage())
        if (r->status != RowStatus::Unchanged) return true;
    return false;
}

void SqlDataSet::updateBatch() {
    checkBrowseMode();
    if (!updatesPending()) return;
    requireKey("güncellenemez");
    sql::Connection& c = conn();
    // A transaction the caller has already opened is joined, and its commit or rollback is left to
    // the caller.
    const bool own = !c.inTransaction();
    // Rows change only after the commit: a failure leaves every change pending, as it was.
    std::vector<std::pair<RecordBuffer*, QVariantList>> written;
    if (own) c.beginTransaction();
    try {
        // Deletes go first, so an inserted row can take over a unique key that a deleted row held.
        for (const auto& r : storage())
            if (r->status == RowStatus::Deleted) writeDelete(*r);
        for (const auto& r : storage()) {
            if (r->status != RowStatus::Inserted && r->status != RowStatus::Modified) continue;
            // The write functions change the buffer they get, with new keys and values read back,
            // so they work on a copy and the real row stays as it was if a later statement fails.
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
                // A failing rollback is swallowed so that the error that stopped the batch is the
                // one the caller sees.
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
        // With the saved originals gone, the current values become the base that the next edit is
        // compared with.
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
                                  // The row is about to be freed, so the pointer is dropped and
                                  // placeCursorOn falls back on the position noted above.
                                  if (r.get() == cur) cur = nullptr;
                                  return true;
                              }),
               rows.end());
    for (auto& r : rows) {
        if (r->status == RowStatus::Unchanged) continue;
        // A row without saved originals, such as one deleted but never edited, keeps its values
        // and just gets its status back.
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
    // Reading into a copy leaves the row and its pending change untouched if the record is no
    // longer found.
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

}  // namespace tavro::data
