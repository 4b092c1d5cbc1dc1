#pragma once
// A fully read result of one statement: column descriptions and rows of typed values.
//
// Values are QVariants of the column's type: int/qlonglong, double, bool, QString, QDate,
// QDateTime, QTime, QByteArray. NULL is a null QVariant (QVariant()).
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace tavro::sql {

struct Column {
    QString name;                                   // as the statement names it (alias)
    QMetaType::Type type = QMetaType::UnknownType;  // UnknownType: taken from the values
    QString declType;  // database type name as declared ("NVARCHAR(50)")
    int size = 0;      // characters for text, 0 when not known
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    QString table;     // base table, when the column comes straight from one
    QString baseName;  // column name in that table
    bool key = false;  // part of the base table's primary key
    bool autoIncrement = false;
    bool readOnly = false;  // computed or otherwise not writable
    QString defaultValue;   // default expression of the base column, as declared
};

class ResultSet {
  public:
    QList<Column> columns;
    QList<QVariantList> rows;
    qint64 rowsAffected = -1;  // for commands; -1 when not known

    int columnCount() const { return int(columns.size()); }
    int rowCount() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    bool hasColumns() const { return !columns.isEmpty(); }

    // Column index by name, letter case ignored; -1 when absent.
    int indexOf(const QString& name) const;
    // Value of row `row` in column `name`; a null QVariant when either is absent.
    QVariant value(int row, const QString& name) const;
    QVariant value(int row, int column) const;
    // First column of the first row, or a null QVariant.
    QVariant scalar() const { return value(0, 0); }

    void addColumn(const QString& name, QMetaType::Type type = QMetaType::UnknownType) {
        Column c;
        c.name = name;
        c.type = type;
        columns.append(c);
    }
};

inline int ResultSet::indexOf(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
inline QVariant ResultSet::value(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size()) return {};
    return rows[row][column];
}
inline QVariant ResultSet::value(int row, const QString& name) const {
    return value(row, indexOf(name));
}

}  // namespace tavro::sql
