#pragma once
// Field data types of the dataset layer, numbered from 0 in the classic order, with their names
// (reports and diagnostics print them), and the mapping from database column descriptions.
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace tavro::sql {
struct Column;
}

namespace tavro::data {

// The classic 52 field data types. The numeric values are the type numbers.
enum class FieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};
inline constexpr int kFieldTypeCount = 52;
static_assert(int(FieldType::ftSingle) == kFieldTypeCount - 1);

// "ftString" for FieldType::ftString; "ftUnknown" for a value outside the list.
QString fieldTypeName(FieldType t);
// Type by its name ("ftInteger"), letter case ignored; ftUnknown when not a type name.
FieldType fieldTypeFromName(QStringView name);

// Broad families the value handling is written against.
bool isTextType(FieldType t);      // string, wide string, fixed chars, memos, GUID
bool isIntegerType(FieldType t);   // every integer kind, auto-increment included
bool isFloatType(FieldType t);     // float, currency, BCD kinds, extended, single
bool isNumericType(FieldType t);   // integer or float
bool isDateTimeType(FieldType t);  // date, time, date-time, time stamps
bool isBinaryType(FieldType t);    // bytes and large objects (memos excluded)
bool isBlobType(FieldType t);      // large objects, memos included

// Whether a value is a number to calculate with: integers, floats and booleans.
bool isNumberVariant(const QVariant& v);

// The QVariant type a field of this type holds its values in (UnknownType: kept as given).
QMetaType::Type storageType(FieldType t);

// Field type for a result column: from its declared database type when one is known
// ("NVARCHAR(50)", "money", "uniqueidentifier"), else from the value type. Auto-increment
// integer columns become ftAutoInc.
FieldType fieldTypeForColumn(const tavro::sql::Column& c);
// Field type for a plain value type (QMetaType of a QVariant).
FieldType fieldTypeForMetaType(QMetaType::Type t);

}  // namespace tavro::data
