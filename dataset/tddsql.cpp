/*
 * Builds SQL text from plain arguments and keeps no state, so equal input gives equal text. One
 * part assembles the dataset's SELECT from its settings, another reads names and defaults out of
 * existing SQL text. The group's write statements share one scheme of bracketed columns and
 * derived parameter names, and code that binds values must derive the names with the same
 * functions, column order and list. The remaining texts serve the key counter, the change log and
 * the repair of table columns.
 */
#include "dataset/tddsql.h"

namespace tavro::dataset {

using tavro::data::FieldType;

// For table STOK and index IX1 this gives "[STOK] WITH(NOLOCK , INDEX=IX1) ", or "[STOK]
// WITH(INDEX=IX1) " when NOLOCK is switched off. With neither hint the table name stands alone.
QString selectTablePart(const SelectSettings& s) {
    QString t = s.tableName.size() <= 30 ? u'[' + s.tableName + u']' : s.tableName;
    const QString index = s.forceIndexName.trimmed();
    if (!s.notUseWithNoLock) {
        t += QStringLiteral(" WITH(NOLOCK ");
        if (!index.isEmpty()) t += QStringLiteral(", INDEX=") + index;
        t += QStringLiteral(") ");
    } else if (!index.isEmpty()) {
        t += QStringLiteral(" WITH(INDEX=") + index + QStringLiteral(") ");
    }
    return t;
}

QString generateSelect(const SelectSettings& s) {
    QString sql = s.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (!s.top.isEmpty()) sql += QStringLiteral("TOP ") + s.top + u' ';
    if (!s.columns.isEmpty())
        sql += s.columns + QStringLiteral(" FROM ") + selectTablePart(s);
    else
        sql += QStringLiteral(" * FROM ") + selectTablePart(s);

    QString where;
    // Each part gets its own parentheses, so an OR inside one filter cannot widen the others.
    // "RESID=:ID" and "A=1 OR B=2" give " (RESID=:ID)  AND  (A=1 OR B=2) ". Blank parts add
    // nothing, not even an AND.
    auto addPart = [&where](const QString& part) {
        const QString p = part.trimmed();
        if (p.isEmpty()) return;
        if (!where.isEmpty()) where += QStringLiteral(" AND ");
        where += QStringLiteral(" (") + p + QStringLiteral(") ");
    };
    // The master-detail condition has no switch in filterOptions; the three filters below do.
    addPart(s.masterDetayFilter);
    if (!s.filterOptions.testFlag(TDDFilterOption::foNotUseFilter)) addPart(s.filter);
    if (!s.filterOptions.testFlag(TDDFilterOption::foNotUseUserFilter)) addPart(s.filterUser);
    if (!s.filterOptions.testFlag(TDDFilterOption::foNotUseSubeFilter)) addPart(s.filterSube);

    if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE (") + where + u')';
    if (!s.order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + s.order + u' ';
    return sql;
}

QString tableNameFind(const QString& tableName, const QString& commandText) {
    if (!tableName.isEmpty()) return tableName;
    const int at = commandText.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    // The 5 skips "FROM " itself: "select * from [STOK] where X=1" leaves "[STOK] where X=1",
    // which is cut at its first blank.
    const QString rest = commandText.mid(at + 5, 1000);
    const int blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

// Outer blanks go first, so " [X] " gives "X" as well. Only the outer pair is removed.
QString unbracketed(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

MasterDetailNames masterDetailNames(const QString& condition) {
    QString c = condition;
    // With blanks and parentheses gone, "(RESID = :ID)" is "RESID=:ID": "=" stands at 5, the
    // detail name is the first 5 characters and the master name starts at 7. The condition must be
    // one equality with a colon, since without it the master name would lose its first letter.
    c.remove(u'(').remove(u')').remove(u' ');
    const int eq = c.indexOf(u'=');
    if (eq < 0) return {};
    // The master name begins two characters behind "=": "RESID=:ID" gives "ID".
    return {c.left(eq), c.mid(eq + 2)};
}

// Turns the catalogue's text into the form the field keeps and applyDefaultsAtNewRecord later
// reads. The type picks the rule, because quotes, parentheses and the decimal sign matter
// differently for each.
QString defaultExpressionFromCatalog(FieldType type, QString d, const QString& decimalSeparator) {
    switch (type) {
        case FieldType::ftGuid:
            // Braces are put inside the quotes: ('6F96') becomes ('{6F96}'). A call such as
            // (newid()) has no quotes and passes unchanged, and so does a text that already has a
            // brace.
            if (!d.contains(u'{')) {
                const int open = d.indexOf(QLatin1String("('"));
                if (open >= 0) d.replace(open, 2, QStringLiteral("('{"));
                const int close = d.indexOf(QLatin1String("')"));
                if (close >= 0) d.replace(close, 2, QStringLiteral("}')"));
            }
            return d;
        case FieldType::ftBoolean: {
            // "0" and "((0))" as SQL Server writes it, "(0)" as SQLite keeps it.
            QString bare = d;
            bare.remove(u'(').remove(u')');
            // Whatever is not 0 once the parentheses are gone counts as True, an empty text
            // included.
            return bare.trimmed() == QLatin1String("0") ? QStringLiteral("False")
                                                        : QStringLiteral("True");
        }
        case FieldType::ftFloat:
        case FieldType::ftBCD:
        // "((1.5))" with a comma as separator becomes "((1,5))", ready for the locale's number
        // reading.
        case FieldType::ftFMTBcd:
            // Parentheses stay; the new-record rule removes them.
            return d.replace(u'.', decimalSeparator);
        case FieldType::ftDate:
        case FieldType::ftTime:
        case FieldType::ftDateTime:
            return d;
        default:
            // Cuts three characters in front and two behind: "(N'abc')" has 8, so 8 - 5 = 3 are
            // kept from position 3, giving "abc". Other texts only lose their parentheses, as
            // "((5))" gives "5".
            if (d.startsWith(QLatin1String("(N'"))) d = d.mid(3, d.size() - 5);
            return d.remove(u'(').remove(u')');
    }
}

QString catalogDefaultsStatement() {
    // The parameter occurs twice and both places need the value. It must be the bare table name,
    // as TABLE_NAME holds no brackets.
    return QStringLiteral(
        "SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
        "NUMERIC_PRECISION_RADIX, "
        "NUMERIC_SCALE, COLUMNPROPERTY(OBJECT_ID(:TABLENAME), COLUMN_NAME, 'IsComputed') AS "
        "ISCOMPUTED "
        "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :TABLENAME");
}

QString counterStatement() {
    // The procedure returns the number through an OUTPUT parameter; the closing SELECT turns it
    // into a row that a query can read.
    return QStringLiteral(
        "DECLARE @ID INT\n"
        "EXEC SPREADID2 :TABLENAME, :FIELDNAME, @ID OUTPUT\n"
        "SELECT @ID AS ID");
}

// Accepts 1 to 60 ASCII letters, digits and underscores, with no digit in front. Accented letters
// fail, although QChar would call them letters.
bool isPlainParamName(const QString& name) {
    if (name.isEmpty() || name.size() > 60) return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// A column named "STOK ADI" at index 2 gets the parameter P3. The index is the position in the
// statement's column list, so binding must keep that order.
QString groupParamName(const QString& column, int index) {
    return isPlainParamName(column) ? column : QStringLiteral("P%1").arg(index + 1);
}

QString keyParamName(const QStringList& columns) {
    // The WHERE clause carries the key as it was read, which may differ from a new value of the
    // same column in the SET list.
    QString name = QStringLiteral("KEY_VALUE");
    while (columns.contains(name, Qt::CaseInsensitive)) name += u'_';
    return name;
}

namespace {
// A closing bracket inside the name is doubled, so "A]B" becomes "[A]]B]" and stays one
// identifier.
QString bracket(const QString& column) {
    QString c = column;
    return u'[' + c.replace(u']', QStringLiteral("]]")) + u']';
}
}  // namespace

// The table is written as given, without added brackets. An empty list goes to keyParamName
// because the key is the only parameter here.
QString groupDeleteStatement(const QString& table, const QString& key) {
    return QStringLiteral("DELETE FROM %1 WHERE %2 = :%3")
        .arg(table, bracket(key), keyParamName({}));
}

// Columns ID and "STOK ADI" give ([ID], [STOK ADI]) VALUES (:ID, :P2). The list must hold at least
// one column.
QString groupInsertStatement(const QString& table, const QStringList& columns) {
    QStringList names, params;
    for (int i = 0; i < columns.size(); ++i) {
        names << bracket(columns[i]);
        params << u':' + groupParamName(columns[i], i);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The key parameter depends on the SET columns, so binding needs the same list. Updating ID by
// itself gives SET [ID] = :ID WHERE [ID] = :KEY_VALUE, which keeps new and old key apart.
QString groupUpdateStatement(const QString& table, const QString& key, const QStringList& columns) {
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << bracket(columns[i]) + QStringLiteral(" = :") + groupParamName(columns[i], i);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :%4")
        .arg(table, sets.join(QStringLiteral(", ")), bracket(key), keyParamName(columns));
}

QString groupRefreshStatement(const QString& table, const QString& key, const QString& columns) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :%4")
        .arg(columns.trimmed().isEmpty() ? QStringLiteral("*") : columns, table, bracket(key),
             keyParamName({}));
}

// USER and TABLE are reserved words in SQL Server and need their brackets; their parameters carry
// other names.
QString changeLogInsertStatement() {
    return QStringLiteral(
        "INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
        "VALUES (:TARIH, :SAAT, :KULLANICI, :ISLEM, :TABLO, :KAYITNO, :DEGISIKLIK, :ICERIK1)");
}

// Adds the brackets itself, so the name must come without them, as unbracketed() returns it.
QString repairProbeStatement(const QString& tableName) {
    return QStringLiteral("SELECT TOP 1 * FROM [") + tableName + u']';
}

QString repairDataTypeStatement() {
    return QStringLiteral(
        "SELECT DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :TABLE_NAME "
        "AND COLUMN_NAME = :COLUMN_NAME");
}

QString alterColumnStatement(const QString& table, const QString& column, const QString& dataType,
                             int size) {
    return QStringLiteral("ALTER TABLE [%1] ALTER COLUMN [%2] %3(%4) ")
        .arg(table, column, dataType)
        .arg(size);
}

// Only the text types use the size: a string of 50 gives "NVarChar (50)" on SQL Server and "Text
// (50)" elsewhere. An empty result means no column can be added for the type.
QString addColumnType(FieldType t, int size, bool sqlServer) {
    auto pick = [sqlServer](const char* server, const char* other) {
        return QString::fromLatin1(sqlServer ? server : other);
    };
    switch (t) {
        case FieldType::ftGuid:
            return QStringLiteral("uniqueidentifier");
        case FieldType::ftString:
        case FieldType::ftWideString:
            return (sqlServer ? QStringLiteral("NVarChar (") : QStringLiteral("Text (")) +
                   QString::number(size) + u')';
        case FieldType::ftMemo:
        case FieldType::ftWideMemo:
            return pick("NText", "Text");
        case FieldType::ftAutoInc:
            return pick(" INT IDENTITY(1,1) NOT NULL ", "COUNTER");
        case FieldType::ftSmallint:
            return QStringLiteral("SMALLINT");
        case FieldType::ftInteger:
        case FieldType::ftWord:
        case FieldType::ftShortint:
        case FieldType::ftByte:
            return QStringLiteral("INTEGER");
        case FieldType::ftLargeint:
            return QStringLiteral("BIGINT");
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
            return QStringLiteral("FLOAT");
        case FieldType::ftDate:
        case FieldType::ftTime:
        case FieldType::ftDateTime:
            return QStringLiteral("DATETIME");
        case FieldType::ftBoolean:
            return QStringLiteral("BIT");
        case FieldType::ftFMTBcd:
        case FieldType::ftBCD:
            return QStringLiteral("DECIMAL(18,2)");
        default:
            // Memo types are blobs too but were answered above, so they stay text columns.
            if (tavro::data::isBlobType(t)) return pick("IMAGE", "Text");
            return {};
    }
}

QString addColumnDefinition(const QString& name, const QString& type) {
    return QStringLiteral(" [") + name + QStringLiteral("] ") + type;
}

QString computedColumnDefinition(const QString& name, const QString& expression) {
    return QStringLiteral(" [") + name + QStringLiteral("] AS ") + expression;
}

// The definition comes from one of the two functions above and brings its own leading blank.
QString addColumnStatement(const QString& tableName, const QString& definition) {
    return QStringLiteral("ALTER TABLE [") + tableName + QStringLiteral("] ADD ") + definition;
}

}  // namespace tavro::dataset
