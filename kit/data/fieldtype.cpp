/*
 * Names and classifies field types and maps them to and from the types values are held in. For a
 * result column, fieldTypeForColumn picks the field type from the declared SQL name and falls back
 * on fieldTypeForMetaType; storageType then tells which variant type a field of that type holds.
 * The predicates in between are what storageType is built on, so moving a type from one group to
 * another also changes how its values are stored. All functions are stateless.
 */
#include "kit/data/fieldtype.h"

#include <array>

#include "kit/sql/resultset.h"

namespace tavro::data {
namespace {

// Indexed by the numeric value of FieldType, so the order must follow the enum exactly. Too many
// names fail to compile, but too few leave null pointers at the end, which both name functions
// would then read.
constexpr std::array<const char*, kFieldTypeCount> kNames = {
    "ftUnknown",      "ftString",      "ftSmallint", "ftInteger",       "ftWord",
    "ftBoolean",      "ftFloat",       "ftCurrency", "ftBCD",           "ftDate",
    "ftTime",         "ftDateTime",    "ftBytes",    "ftVarBytes",      "ftAutoInc",
    "ftBlob",         "ftMemo",        "ftGraphic",  "ftFmtMemo",       "ftParadoxOle",
    "ftDBaseOle",     "ftTypedBinary", "ftCursor",   "ftFixedChar",     "ftWideString",
    "ftLargeint",     "ftADT",         "ftArray",    "ftReference",     "ftDataSet",
    "ftOraBlob",      "ftOraClob",     "ftVariant",  "ftInterface",     "ftIDispatch",
    "ftGuid",         "ftTimeStamp",   "ftFMTBcd",   "ftFixedWideChar", "ftWideMemo",
    "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint",      "ftByte",
    "ftExtended",     "ftConnection",  "ftParams",   "ftStream",        "ftTimeStampOffset",
    "ftObject",       "ftSingle"};

using FT = FieldType;

}  // namespace

QString fieldTypeName(FieldType t) {
    const int i = int(t);
    // Values outside the enum, negative ones included, get the name of entry 0 instead of reading
    // past the table.
    if (i < 0 || i >= kFieldTypeCount) return QString::fromLatin1(kNames[0]);
    return QString::fromLatin1(kNames[size_t(i)]);
}

// Ignores case, so "FTSTRING" gives ftString. An unknown name and the name "ftUnknown" itself give
// the same result, and a caller cannot tell them apart.
FieldType fieldTypeFromName(QStringView name) {
    for (int i = 0; i < kFieldTypeCount; ++i)
        if (name.compare(QLatin1String(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return FieldType(i);
    return FT::ftUnknown;
}

// GUIDs count as text, so they are stored as QString. Memo types are in this group and in
// isBlobType as well.
bool isTextType(FieldType t) {
    switch (t) {
        case FT::ftString:
        case FT::ftWideString:
        case FT::ftFixedChar:
        case FT::ftFixedWideChar:
        case FT::ftMemo:
        case FT::ftWideMemo:
        case FT::ftFmtMemo:
        case FT::ftOraClob:
        case FT::ftGuid:
            return true;
        default:
            return false;
    }
}

bool isIntegerType(FieldType t) {
    switch (t) {
        case FT::ftSmallint:
        case FT::ftInteger:
        case FT::ftWord:
        case FT::ftAutoInc:
        case FT::ftLargeint:
        case FT::ftLongWord:
        case FT::ftShortint:
        case FT::ftByte:
            return true;
        default:
            return false;
    }
}

// The decimal types belong here too, so their values are held as double, with about 15 significant
// digits.
bool isFloatType(FieldType t) {
    switch (t) {
        case FT::ftFloat:
        case FT::ftCurrency:
        case FT::ftBCD:
        case FT::ftFMTBcd:
        case FT::ftExtended:
        case FT::ftSingle:
            return true;
        default:
            return false;
    }
}

bool isNumericType(FieldType t) { return isIntegerType(t) || isFloatType(t); }

bool isDateTimeType(FieldType t) {
    switch (t) {
        case FT::ftDate:
        case FT::ftTime:
        case FT::ftDateTime:
        case FT::ftTimeStamp:
        case FT::ftOraTimeStamp:
        case FT::ftTimeStampOffset:
            return true;
        default:
            return false;
    }
}

// Overlaps with isBlobType without matching it: ftBytes and ftVarBytes are binary but not blobs,
// while the memo types are blobs but not binary.
bool isBinaryType(FieldType t) {
    switch (t) {
        case FT::ftBytes:
        case FT::ftVarBytes:
        case FT::ftBlob:
        case FT::ftGraphic:
        case FT::ftParadoxOle:
        case FT::ftDBaseOle:
        case FT::ftTypedBinary:
        case FT::ftOraBlob:
        case FT::ftStream:
            return true;
        default:
            return false;
    }
}

// Cuts across the text and binary groups, so it must not be used to decide how a value is stored;
// ftMemo holds a QString and ftBlob a QByteArray.
bool isBlobType(FieldType t) {
    switch (t) {
        case FT::ftBlob:
        case FT::ftMemo:
        case FT::ftGraphic:
        case FT::ftFmtMemo:
        case FT::ftParadoxOle:
        case FT::ftDBaseOle:
        case FT::ftTypedBinary:
        case FT::ftOraBlob:
        case FT::ftOraClob:
        case FT::ftWideMemo:
        case FT::ftStream:
            return true;
        default:
            return false;
    }
}

QMetaType::Type storageType(FieldType t) {
    if (isTextType(t)) return QMetaType::QString;
    // Must stand before the isIntegerType test, which also accepts these two and would store them
    // as int. An unsigned 32-bit value can reach 4294967295, too much for int.
    if (t == FT::ftLargeint || t == FT::ftLongWord) return QMetaType::LongLong;
    if (isIntegerType(t)) return QMetaType::Int;
    if (isFloatType(t)) return QMetaType::Double;
    if (isBinaryType(t)) return QMetaType::QByteArray;
    switch (t) {
        case FT::ftBoolean:
            return QMetaType::Bool;
        case FT::ftDate:
            return QMetaType::QDate;
        case FT::ftTime:
            return QMetaType::QTime;
        case FT::ftDateTime:
        case FT::ftTimeStamp:
        case FT::ftOraTimeStamp:
        case FT::ftTimeStampOffset:
            return QMetaType::QDateTime;
        default:
            // Types with no fixed storage, such as ftVariant, end here; the caller has to cope
            // with UnknownType.
            return QMetaType::UnknownType;
    }
}

// Not the inverse of storageType: several field types share one storage type, so a QString comes
// back as ftWideString whatever text type it was stored for.
FieldType fieldTypeForMetaType(QMetaType::Type t) {
    switch (t) {
        case QMetaType::Bool:
            return FT::ftBoolean;
        case QMetaType::Short:
            return FT::ftSmallint;
        case QMetaType::UShort:
            return FT::ftWord;
        case QMetaType::Int:
            return FT::ftInteger;
        case QMetaType::UInt:
            return FT::ftLongWord;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            // All of these share the 64-bit type, since the width of long differs between
            // platforms.
            return FT::ftLargeint;
        case QMetaType::Char:
        case QMetaType::SChar:
            return FT::ftShortint;
        case QMetaType::UChar:
            return FT::ftByte;
        case QMetaType::Double:
            return FT::ftFloat;
        case QMetaType::Float:
            return FT::ftSingle;
        case QMetaType::QString:
            return FT::ftWideString;
        case QMetaType::QDate:
            return FT::ftDate;
        case QMetaType::QTime:
            return FT::ftTime;
        case QMetaType::QDateTime:
            return FT::ftDateTime;
        case QMetaType::QByteArray:
            return FT::ftBlob;
        case QMetaType::QUuid:
            return FT::ftGuid;
        case QMetaType::UnknownType:
            return FT::ftUnknown;
        default:
            // A type that is known to Qt but not listed is carried as a variant; ftUnknown is kept
            // for values with no type at all.
            return FT::ftVariant;
    }
}

FieldType fieldTypeForColumn(const sql::Column& c) {
    // The declared name decides where there is one: the value type alone cannot tell money
    // from float or a GUID from text.
    QString d = c.declType.trimmed().toUpper();
    // Drops the length or precision, so "DECIMAL(18,2)" is compared as "DECIMAL". Tests that need
    // the part in brackets go back to c.declType.
    if (const int p = d.indexOf(u'('); p >= 0) d = d.left(p).trimmed();
    FieldType t = FT::ftUnknown;
    if (d.isEmpty()) {
        t = fieldTypeForMetaType(c.type);
    } else if (d == u"INT" || d == u"INTEGER" || d == u"MEDIUMINT") {
        t = FT::ftInteger;
    } else if (d == u"SMALLINT") {
        t = FT::ftSmallint;
    } else if (d == u"TINYINT") {
        t = FT::ftByte;
    } else if (d == u"BIGINT") {
        t = FT::ftLargeint;
    } else if (d == u"BIT" || d == u"BOOLEAN" || d == u"BOOL") {
        t = FT::ftBoolean;
    } else if (d == u"FLOAT" || d == u"REAL" || d == u"DOUBLE" || d == u"DOUBLE PRECISION") {
        t = FT::ftFloat;
    } else if (d == u"MONEY" || d == u"SMALLMONEY") {
        t = FT::ftBCD;
    } else if (d == u"DECIMAL" || d == u"NUMERIC") {
        // Up to 4 decimals and 18 digits fit ftBCD: DECIMAL(18,4) does, while DECIMAL(18,6) and
        // DECIMAL(20,2) become ftFMTBcd.
        t = c.scale > 4 || c.precision > 18 ? FT::ftFMTBcd : FT::ftBCD;
    } else if (d == u"DATE") {
        t = FT::ftDate;
    } else if (d == u"TIME") {
        t = FT::ftTime;
    } else if (d == u"DATETIME" || d == u"SMALLDATETIME" || d == u"DATETIME2" ||
               d == u"TIMESTAMP WITH TIME ZONE") {
        t = FT::ftDateTime;
    } else if (d == u"DATETIMEOFFSET") {
        t = FT::ftTimeStampOffset;
    } else if (d == u"UNIQUEIDENTIFIER" || d == u"GUID") {
        t = FT::ftGuid;
    } else if (d == u"NVARCHAR" || d == u"NCHAR" || d == u"NATIONAL CHARACTER" || d == u"SYSNAME") {
        t = d == u"NCHAR" || d == u"NATIONAL CHARACTER" ? FT::ftFixedWideChar : FT::ftWideString;
        // Looks at the full declaration because `d` has already lost its brackets: NVARCHAR(50)
        // stays ftWideString and NVARCHAR(MAX) becomes a memo. VARCHAR and VARBINARY below do the
        // same.
        if (c.declType.contains(u"MAX", Qt::CaseInsensitive)) t = FT::ftWideMemo;
    } else if (d == u"VARCHAR" || d == u"CHAR" || d == u"CHARACTER") {
        t = d == u"CHAR" || d == u"CHARACTER" ? FT::ftFixedChar : FT::ftString;
        if (c.declType.contains(u"MAX", Qt::CaseInsensitive)) t = FT::ftMemo;
    } else if (d == u"NTEXT") {
        t = FT::ftWideMemo;
    } else if (d == u"TEXT" || d == u"CLOB") {
        t = FT::ftMemo;
    } else if (d == u"IMAGE" || d == u"BLOB") {
        t = FT::ftBlob;
    } else if (d == u"VARBINARY") {
        t = c.declType.contains(u"MAX", Qt::CaseInsensitive) ? FT::ftBlob : FT::ftVarBytes;
    } else if (d == u"BINARY" || d == u"TIMESTAMP" || d == u"ROWVERSION") {
        // A bare TIMESTAMP is SQL Server's older name for ROWVERSION, a binary row stamp and not a
        // date, so it must not join the date names above.
        t = FT::ftBytes;
    } else {
        // A declared name not listed here falls back on the type of the values, as a column
        // without a declared name does.
        t = fieldTypeForMetaType(c.type);
    }
    // Done last so that it replaces whichever integer type was found. A DECIMAL column that counts
    // up by itself stays a BCD type.
    if (c.autoIncrement && isIntegerType(t)) t = FT::ftAutoInc;
    return t;
}

// Bool counts as a number here.
bool isNumberVariant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

}  // namespace tavro::data
