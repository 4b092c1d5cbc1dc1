#pragma once
// A field of a dataset: its declaration (name, type, size, kind, flags, labels) and typed access
// to its value in the dataset's current record.
//
// Values live in the dataset's record buffers; a Field only knows its slot. Reading works in any
// state (NULL when there is no current record); writing needs the dataset in edit or insert
// state (calculated and lookup fields are also written while the dataset calculates them).
// Conversion failures throw AppError with a Turkish text and leave the value as it was.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "kit/data/fieldtype.h"

namespace tavro::data {

class DataSet;

enum class FieldKind { Data, Calculated, Lookup };

// Declaration of a field, used to create it when the dataset opens.
struct FieldDef {
    QString name;
    FieldType type = FieldType::ftUnknown;
    int size = 0;       // characters for text, bytes for binary; 0 when not limited
    int precision = 0;  // digits of BCD values
    FieldKind kind = FieldKind::Data;
    bool required = false;
    bool readOnly = false;
    bool autoIncrement = false;
    bool visible = true;
    int tag = 0;
    QString defaultExpression;
    QString displayLabel;
    QString displayFormat;
    // Lookup fields: the value of `lookupResultField` in the row of `lookupDataSet` whose
    // `lookupKeyFields` equal this dataset's `keyFields` (lists separated by ';').
    DataSet* lookupDataSet = nullptr;
    QString keyFields;
    QString lookupKeyFields;
    QString lookupResultField;
    // Where a data field comes from in the database (empty for memory tables).
    QString baseTable;
    QString baseName;
    bool inKey = false;     // part of the base table's primary key
    QString serverDefault;  // the column's default as the catalogue declares it
};

class Field {
  public:
    Field(DataSet* owner, FieldDef def, int index);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Declaration.
    const QString& fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    QString dataTypeName() const { return fieldTypeName(m_def.type); }
    int size() const { return m_def.size; }
    void setSize(int n) { m_def.size = n; }
    int precision() const { return m_def.precision; }
    FieldKind kind() const { return m_def.kind; }
    bool isData() const { return m_def.kind == FieldKind::Data; }
    bool isCalculated() const { return m_def.kind == FieldKind::Calculated; }
    bool isLookup() const { return m_def.kind == FieldKind::Lookup; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool on) { m_def.readOnly = on; }
    bool autoIncrement() const { return m_def.autoIncrement; }
    bool required() const { return m_def.required; }
    void setRequired(bool on) { m_def.required = on; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool on) { m_def.visible = on; }
    int tag() const { return m_def.tag; }
    void setTag(int t) { m_def.tag = t; }
    const QString& defaultExpression() const { return m_def.defaultExpression; }
    void setDefaultExpression(const QString& e) { m_def.defaultExpression = e; }
    // The label grids show; the field name when none was set.
    QString displayLabel() const;
    void setDisplayLabel(const QString& l) { m_def.displayLabel = l; }
    const QString& displayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString& f) { m_def.displayFormat = f; }
    const QString& baseTable() const { return m_def.baseTable; }
    const QString& baseName() const { return m_def.baseName; }
    bool inKey() const { return m_def.inKey; }
    // The base column's default as the database declares it ("((0))", "(getdate())"); the
    // default expression stays for the application to set.
    const QString& serverDefault() const { return m_def.serverDefault; }
    const FieldDef& def() const { return m_def; }

    DataSet* dataSet() const { return m_owner; }
    // Position in the dataset's field list (0-based).
    int index() const { return m_index; }
    // Name for messages: the dataset's name followed by the field name ("qLRESID").
    QString componentName() const;

    // Value of the current record (a null QVariant is NULL).
    QVariant value() const;
    QVariant asVariant() const { return value(); }
    // The value as read from the store, before the changes not yet written there (NULL for a
    // new row).
    QVariant oldValue() const;
    bool isNull() const;

    // Typed reads: NULL reads as "", 0, false or an invalid date. Throw AppError when the
    // stored value cannot be read as the asked type ("abc" as an integer).
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    // Text for controls: through OnGetText, else the display format, else asString.
    QString displayText() const;

    // Writes, converted to the field's type. Empty text clears a non-text field.
    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(QVariant(s)); }
    void setAsInteger(qint64 v) { setValue(QVariant(v)); }
    void setAsFloat(double v) { setValue(QVariant(v)); }
    void setAsBoolean(bool v) { setValue(QVariant(v)); }
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }
    void setAsDate(const QDate& v) { setValue(QVariant(v)); }
    // Sets NULL.
    void clear() { setValue(QVariant()); }

    // Converts a value to this field's storage type (NULL stays NULL). Throws AppError with
    // "'<text>' <field> alanı için geçerli bir değer değil." when it cannot.
    QVariant convert(const QVariant& v) const;
    // asString / displayText of an arbitrary value of this field (rows other than the current).
    QString textOf(const QVariant& v) const;
    QString displayTextOf(const QVariant& v) const;
    // asFloat / asLargeInt / asInteger of an arbitrary value of this field: the same readings and
    // the same errors. Numbers already held as numbers are read without a conversion.
    double floatOf(const QVariant& v) const {
        if (const double* d = heldAs<double>(v)) return *d;
        return floatOfOther(v);
    }
    qint64 largeIntOf(const QVariant& v) const {
        if (const int* i = heldAs<int>(v)) return *i;
        return largeIntOfOther(v);
    }
    int integerOf(const QVariant& v) const {
        if (const int* i = heldAs<int>(v)) return *i;
        return integerOfOther(v);
    }

    // Hooks the windows attach. OnChange runs after a value was written; OnValidate before it is
    // stored (throw to refuse); OnGetText may replace the text (display: for controls).
    std::function<void(Field&)> OnChange;
    std::function<void(Field&, const QVariant& newValue)> OnValidate;
    std::function<void(const Field&, QString& text, bool display)> OnGetText;

  private:
    friend class DataSet;
    // The value when `v` holds a T (a null one reads as T's zero, as NULL does), else nullptr.
    // QVariant::typeId() is a call into the library; the comparison of the type is inline.
    template <class T>
    static const T* heldAs(const QVariant& v) {
        const QVariant::Private& d = v.data_ptr();
        return d.type() == QMetaType::fromType<T>() ? &d.get<T>() : nullptr;
    }
    double floatOfOther(const QVariant& v) const;
    qint64 largeIntOfOther(const QVariant& v) const;
    int integerOfOther(const QVariant& v) const;

    DataSet* m_owner;
    FieldDef m_def;
    int m_index;
};

}  // namespace tavro::data
