#include "dataset/sqlitewiden.h"

#include "kit/os/apperror.h"
#include "kit/sql/sqlite.h"

namespace tavro::dataset {

namespace lite = tavro::sql::lite;

namespace {

QString quoted(const QString& name) {
    QString n = name;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Index of the character that closes the quote or bracket opened at `i`.
int skipQuoted(const QString& s, int i) {
    const QChar open = s[i];
    const QChar close = open == u'[' ? QChar(u']') : open;
    for (int j = i + 1; j < s.size(); ++j) {
        if (s[j] == close) {
            if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                ++j;
                continue;
            }
            return j;
        }
    }
    return int(s.size()) - 1;
}

bool isQuote(QChar c) { return c == u'"' || c == u'\'' || c == u'[' || c == u'`'; }

QString unquoted(QString w) {
    if (w.size() >= 2 && isQuote(w[0])) w = w.mid(1, w.size() - 2);
    return w;
}

// One word of a column definition: a quoted name, a parenthesised group or a bare word.
int wordEnd(const QString& s, int i) {
    if (isQuote(s[i])) return skipQuoted(s, i) + 1;
    if (s[i] == u'(') {
        int depth = 0;
        for (int j = i; j < s.size(); ++j) {
            if (isQuote(s[j]))
                j = skipQuoted(s, j);
            else if (s[j] == u'(')
                ++depth;
            else if (s[j] == u')' && --depth == 0)
                return j + 1;
        }
        return int(s.size());
    }
    int j = i;
    while (j < s.size() && !s[j].isSpace() && s[j] != u'(' && s[j] != u',' && s[j] != u')') ++j;
    return j == i ? i + 1 : j;
}

bool isConstraintWord(const QString& w) {
    static const char* words[] = {"CONSTRAINT", "PRIMARY",   "NOT",     "NULL",
                                  "UNIQUE",     "CHECK",     "DEFAULT", "COLLATE",
                                  "REFERENCES", "GENERATED", "AS"};
    for (const char* k : words)
        if (w.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString createTableWithColumnType(const QString& createSql, const QString& column,
                                  const QString& newType, const QString& newName) {
    int open = -1;
    for (int i = 0; i < createSql.size(); ++i) {
        if (isQuote(createSql[i]))
            i = skipQuoted(createSql, i);
        else if (createSql[i] == u'(') {
            open = i;
            break;
        }
    }
    if (open < 0) throw AppError(QStringLiteral("Tablo tanımı okunamadı."));
    QString body = createSql.mid(open);
    // Walk the column definitions at depth 1.
    int depth = 0;
    int defStart = 1;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (isQuote(c)) {
            i = skipQuoted(body, i);
            continue;
        }
        if (c == u'(') {
            ++depth;
            continue;
        }
        const bool endOfDef = (c == u',' && depth == 1) || (c == u')' && depth == 1);
        if (c == u')') --depth;
        if (!endOfDef) continue;
        int p = defStart;
        while (p < i && body[p].isSpace()) ++p;
        const int nameEnd = wordEnd(body, p);
        if (unquoted(body.mid(p, nameEnd - p)).compare(column, Qt::CaseInsensitive) == 0) {
            int typeStart = nameEnd;
            while (typeStart < i && body[typeStart].isSpace()) ++typeStart;
            int typeEnd = typeStart;
            for (int q = typeStart; q < i;) {
                while (q < i && body[q].isSpace()) ++q;
                if (q >= i) break;
                const int e = wordEnd(body, q);
                const QString w = body.mid(q, e - q);
                if (isConstraintWord(w)) break;
                typeEnd = e;
                q = e;
            }
            const QString replacement = typeEnd > typeStart ? newType : u' ' + newType;
            body.replace(typeEnd > typeStart ? typeStart : nameEnd, typeEnd - typeStart,
                         replacement);
            return QStringLiteral("CREATE TABLE ") + quoted(newName) + u' ' + body;
        }
        defStart = i + 1;
        if (c == u')') break;
    }
    throw AppError(QStringLiteral("'%1' alanı tablo tanımında bulunamadı.").arg(column));
}

QString sqliteColumnType(sqlite3* db, const QString& table, const QString& column) {
    QString type =
        lite::scalar(db,
                     QStringLiteral(
                         "SELECT type FROM pragma_table_xinfo(?1) WHERE name = ?2 COLLATE NOCASE"),
                     {table, column})
            .toString();
    const int paren = type.indexOf(u'(');
    if (paren >= 0) type.truncate(paren);
    return type.trimmed().toLower();
}

void widenSqliteColumn(sqlite3* db, const QString& table, const QString& column,
                       const QString& newType) {
    const QString createSql =
        lite::scalar(db,
                     QStringLiteral("SELECT sql FROM main.sqlite_schema WHERE type = "
                                    "'table' AND name = ?1 COLLATE NOCASE"),
                     {table})
            .toString();
    if (createSql.isEmpty()) throw tavro::sql::SqlError(QStringLiteral("no such table: ") + table);
    const QString name =
        lite::scalar(db,
                     QStringLiteral("SELECT name FROM main.sqlite_schema WHERE type = 'table' "
                                    "AND name = ?1 COLLATE NOCASE"),
                     {table})
            .toString();
    const QString temp = name + QStringLiteral("__widen");
    const QString rebuilt = createTableWithColumnType(createSql, column, newType, temp);

    const tavro::sql::ResultSet dependents = lite::query(
        db,
        QStringLiteral(
            "SELECT sql FROM main.sqlite_schema WHERE tbl_name = ?1 AND type IN ('index', "
            "'trigger') AND sql IS NOT NULL ORDER BY type"),
        {name});
    QStringList copied;
    const tavro::sql::ResultSet cols = lite::query(
        db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?1) WHERE hidden = 0"), {name});
    for (const QVariantList& r : cols.rows) copied << quoted(r.value(0).toString());
    QVariant sequence;
    if (lite::scalar(db,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM main.sqlite_schema WHERE name = 'sqlite_sequence'"))
            .toInt() > 0)
        sequence = lite::scalar(
            db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {name});
    const qint64 rowsBefore =
        lite::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + quoted(name)).toLongLong();

    // Views keep naming the table; the rename must not try to rewrite or validate them.
    const int legacy = lite::scalar(db, QStringLiteral("PRAGMA legacy_alter_table")).toInt();
    lite::execScript(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    lite::execScript(db, QStringLiteral("SAVEPOINT tavro_widen"));
    try {
        lite::execScript(db, rebuilt);
        const QString list = copied.join(QStringLiteral(", "));
        lite::exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                           .arg(quoted(temp), list, quoted(name)));
        lite::execScript(db, QStringLiteral("DROP TABLE ") + quoted(name));
        lite::execScript(
            db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temp), quoted(name)));
        for (const QVariantList& r : dependents.rows) lite::execScript(db, r.value(0).toString());
        if (!sequence.isNull())
            lite::exec(
                db, QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?2) WHERE name = ?1"),
                {name, sequence});
        const qint64 rowsAfter =
            lite::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + quoted(name)).toLongLong();
        if (rowsAfter != rowsBefore)
            throw tavro::sql::SqlError(
                QStringLiteral("Tablo yeniden kurulurken satır sayısı değişti."));
        lite::execScript(db, QStringLiteral("RELEASE tavro_widen"));
    } catch (...) {
        try {
            lite::execScript(db, QStringLiteral("ROLLBACK TO tavro_widen; RELEASE tavro_widen"));
        } catch (...) {
        }
        lite::execScript(db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy));
        throw;
    }
    lite::execScript(db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy));
}

}  // namespace tavro::dataset
