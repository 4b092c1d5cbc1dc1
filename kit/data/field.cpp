/*
 * Converts field values between the variants held in the dataset's record buffer and typed, text
 * or display forms. Reads start at value(), which fetches the slot from the owner's active buffer,
 * and pass the variant to a reader such as textOf or floatOf. Writes go to the owner through
 * setValue, while convert() brings a value to the field's storage type or throws. Texts are parsed
 * with the workstation's locale first and fixed program formats second, and a text that fits
 * neither ends in an AppError.
 */
#include "kit/data/field.h"

#include <QLocale>
#include <cmath>

#include "kit/data/dataset.h"
#include "kit/data/displayformat.h"
#include "kit/os/apperror.h"

namespace tavro::data {
namespace {

// Field has a member of the same name that hides this one, which is why the methods below call it
// as tavro::data::isNull.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Bool is left out on purpose of the callers' logic: they test for it separately wherever it may
// count as 1 or 0.
bool isIntegerVariant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}
bool isFloatVariant(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Numbers typed by people use the workstation's separators; program texts use '.'.
std::optional<double> parseFloat(const QString& text) {
    const QString s = text.trimmed();
    bool ok = false;
    // The order decides how a text is read. Where '.' groups thousands, "1.234" is 1234 by the
    // locale; "1234.56" fails there and is read as 1234.56 by the C rules.
    double d = QLocale().toDouble(s, &ok);
    if (ok) return d;
    d = QLocale::c().toDouble(s, &ok);
    if (ok) return d;
    return std::nullopt;
}

// Text is never rounded here: "12.75" gives nullopt, whereas a double of 12.75 is rounded by the
// callers.
std::optional<qint64> parseInteger(const QString& text) {
    const QString s = text.trimmed();
    bool ok = false;
    qint64 i = QLocale().toLongLong(s, &ok);
    if (ok) return i;
    i = QLocale::c().toLongLong(s, &ok);
    if (ok) return i;
    return std::nullopt;
}

std::optional<bool> parseBoolean(const QString& text) {
    const QString s = text.trimmed().toLower();
    if (s == u"true" || s == u"t" || s == u"1" || s == u"evet" || s == u"e" || s == u"yes")
        return true;
    if (s == u"false" || s == u"f" || s == u"0" || s == u"hayır" || s == u"h" || s == u"no")
        return false;
    return std::nullopt;
}

// The first format that matches the whole text wins, so the locale's own forms take precedence
// over the fixed list. In that list slashes mean day first: "03/04/2024" is 3 April. A text
// without a time gives midnight, and one that matches nothing gives an invalid QDateTime.
QDateTime parseDateTime(const QString& text) {
    const QString s = text.trimmed();
    const QLocale l;
    for (const QString& f :
         {l.dateTimeFormat(QLocale::ShortFormat), l.dateFormat(QLocale::ShortFormat)}) {
        QDateTime t = l.toDateTime(s, f);
        if (t.isValid()) return t;
    }
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz",
                                          "yyyy-MM-dd HH:mm:ss",
                                          "yyyy-MM-ddTHH:mm:ss",
                                          "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-dd",
                                          "dd.MM.yyyy HH:mm:ss",
                                          "dd.MM.yyyy HH:mm",
                                          "dd.MM.yyyy",
                                          "d.M.yyyy H:mm:ss",
                                          "d.M.yyyy H:mm",
                                          "d.M.yyyy",
                                          "dd/MM/yyyy HH:mm:ss",
                                          "dd/MM/yyyy"};
    for (const char* f : formats) {
        QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    return {};
}

QTime parseTime(const QString& text) {
    const QString s = text.trimmed();
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime t = QTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    // A full date and time also serves as a time; if that fails too, the result is an invalid
    // QTime, which convert() checks for.
    return parseDateTime(s).time();
}

// The workstation's locale without thousands separators, for number texts. Cached: building it
// detaches a locale, and grids ask for many texts.
const QLocale& numberLocale() {
    // One pair per thread, so the returned reference needs no lock; `base` remembers which default
    // locale `plain` was built from.
    thread_local QLocale base;
    thread_local QLocale plain = [] {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    const QLocale current;
    // A default-constructed QLocale follows QLocale::setDefault, so a change of the default is
    // noticed at the next call and the copy is rebuilt.
    if (!(current == base)) {
        base = current;
        plain = current;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    return plain;
}

[[noreturn]] void invalid(const QString& text, const QString& what) {
    // Both arguments go in with one arg() call, so a "%2" typed by the user inside `text` is not
    // taken for a placeholder.
    throw AppError(QStringLiteral("'%1' geçerli bir %2 değil.").arg(text, what));
}

}  // namespace

Field::Field(DataSet* owner, FieldDef def, int index)
    : m_owner(owner), m_def(std::move(def)), m_index(index) {}

QString Field::displayLabel() const {
    return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel;
}

QString Field::componentName() const {
    return (m_owner ? m_owner->name() : QString()) + m_def.name;
}

// Gives a null variant when there is no current record or the buffer has no slot for this field.
// Calculated and lookup fields are worked out first, and the slot is read only after that, so
// reading one can run the dataset's calculation.
QVariant Field::value() const {
    RecordBuffer* b = m_owner->activeBuffer();
    if (!b || m_index >= b->values.size()) return {};
    if (!isData()) m_owner->calculate(*b);
    return b->values.at(m_index);
}

QVariant Field::oldValue() const {
    RecordBuffer* b = m_owner->activeBuffer();
    if (!b || m_index >= b->values.size()) return {};
    // Calculated and lookup fields have no separate original, so their current value stands in.
    if (!isData()) return value();
    return b->originalValue(m_index);
}

bool Field::isNull() const { return tavro::data::isNull(value()); }

QString Field::asString() const { return textOf(value()); }

int Field::asInteger() const { return integerOf(value()); }

qint64 Field::asLargeInt() const { return largeIntOf(value()); }

double Field::asFloat() const { return floatOf(value()); }

// Reads through 64 bits so that a value too large for int is refused instead of wrapped:
// 3000000000 throws.
int Field::integerOfOther(const QVariant& v) const {
    const qint64 i = largeIntOfOther(v);
    if (i < INT_MIN || i > INT_MAX)
        throw AppError(QStringLiteral("'%1' değeri tamsayı aralığının dışında.").arg(i));
    return int(i);
}

qint64 Field::largeIntOfOther(const QVariant& v) const {
    if (tavro::data::isNull(v)) return 0;
    if (isIntegerVariant(v)) return v.toLongLong();
    // Rounds half away from zero, as convert() does: 2.5 gives 3 and -2.5 gives -3.
    if (isFloatVariant(v)) return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    if (auto i = parseInteger(v.toString())) return *i;
    invalid(v.toString(), QStringLiteral("tamsayı"));
}

double Field::floatOfOther(const QVariant& v) const {
    if (tavro::data::isNull(v)) return 0.0;
    if (isIntegerVariant(v) || isFloatVariant(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    if (auto d = parseFloat(v.toString())) return *d;
    invalid(v.toString(), QStringLiteral("sayı"));
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (tavro::data::isNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // Tests for non-zero without rounding, so 0.5 is true.
    if (isIntegerVariant(v) || isFloatVariant(v)) return v.toDouble() != 0.0;
    if (auto b = parseBoolean(v.toString())) return *b;
    invalid(v.toString(), QStringLiteral("mantıksal değer"));
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (tavro::data::isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QDate:
            // startOfDay() gives the first moment that exists on that day, which is not 00:00
            // where a clock change skips midnight.
            return v.toDate().startOfDay();
        case QMetaType::QTime:
            // A bare time needs some date to become a QDateTime; displayTextOf uses the same one.
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        default:
            break;
    }
    const QDateTime t = parseDateTime(v.toString());
    if (!t.isValid()) invalid(v.toString(), QStringLiteral("tarih"));
    return t;
}

QString Field::displayText() const {
    QString s = displayTextOf(value());
    // The hook gets the text already formatted and may replace it. textOf and displayTextOf do not
    // call it, so code that formats other rows through them shows the text without the hook's
    // changes.
    if (OnGetText) OnGetText(*this, s, true);
    return s;
}

void Field::setValue(const QVariant& v) { m_owner->setFieldValue(*this, v); }

// The checks run from general to special, and their order matters: NULL first, then text fields,
// which accept any value, then blank text, then the field's own type. The variant returned is new
// or the one passed in; the field itself is not touched.
QVariant Field::convert(const QVariant& v) const {
    if (tavro::data::isNull(v)) return {};
    const FieldType t = m_def.type;
    const bool text = v.typeId() == QMetaType::QString;
    if (isTextType(t)) return text ? v : QVariant(textOf(v));
    // Comes after the text fields, so blanks stay as typed there but mean NULL for numbers, dates
    // and the rest. A variant field keeps them too.
    if (text && v.toString().trimmed().isEmpty() && t != FieldType::ftVariant) return {};
    // Declared to return QVariant although it only throws, so that each branch can end with
    // `return fail()`.
    auto fail = [&]() -> QVariant {
        throw AppError(QStringLiteral("'%1' %2 alanı için geçerli bir değer değil.")
                           .arg(v.toString(), displayLabel()));
    };
    if (isIntegerType(t)) {
        qint64 i = 0;
        if (isIntegerVariant(v) || v.typeId() == QMetaType::Bool) {
            i = v.toLongLong();
        } else if (isFloatVariant(v)) {
            i = qint64(std::llround(v.toDouble()));
        } else if (auto p = parseInteger(v.toString())) {
            i = *p;
        } else {
            return fail();
        }
        // Types stored as int must fit 32 bits: 3000000000 is refused for ftInteger but kept for
        // ftLargeint and ftLongWord, whose storage is 64-bit.
        if (storageType(t) == QMetaType::Int) {
            if (i < INT_MIN || i > INT_MAX) return fail();
            return QVariant(int(i));
        }
        return QVariant(i);
    }
    if (isFloatType(t)) {
        if (isIntegerVariant(v) || isFloatVariant(v) || v.typeId() == QMetaType::Bool)
            return QVariant(v.toDouble());
        if (auto d = parseFloat(v.toString())) return QVariant(*d);
        return fail();
    }
    switch (t) {
        case FieldType::ftBoolean:
            if (v.typeId() == QMetaType::Bool) return v;
            if (isIntegerVariant(v) || isFloatVariant(v)) return QVariant(v.toDouble() != 0.0);
            if (auto b = parseBoolean(v.toString())) return QVariant(*b);
            return fail();
        case FieldType::ftDate: {
            if (v.typeId() == QMetaType::QDate) return v;
            const QDateTime dt =
                v.typeId() == QMetaType::QDateTime ? v.toDateTime() : parseDateTime(v.toString());
            if (!dt.isValid()) return fail();
            // The time of day is dropped here, so a date field holds a plain QDate whatever it was
            // given.
            return QVariant(dt.date());
        }
        case FieldType::ftTime: {
            if (v.typeId() == QMetaType::QTime) return v;
            const QTime tm = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time()
                                                                : parseTime(v.toString());
            if (!tm.isValid()) return fail();
            return QVariant(tm);
        }
        case FieldType::ftDateTime:
        case FieldType::ftTimeStamp:
        case FieldType::ftOraTimeStamp:
        case FieldType::ftTimeStampOffset: {
            if (v.typeId() == QMetaType::QDateTime) return v;
            if (v.typeId() == QMetaType::QDate) return QVariant(v.toDate().startOfDay());
            const QDateTime dt = parseDateTime(v.toString());
            if (!dt.isValid()) return fail();
            return QVariant(dt);
        }
        default:
            break;
    }
    // Text put into a binary field becomes its UTF-8 bytes. Types not handled up to here, such as
    // ftVariant, keep the value as given.
    if (isBinaryType(t)) return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toByteArray());
    return v;
}

// Chooses by the type the variant holds, not by the field's declared type, so it also serves
// values that never went through convert().
QString Field::textOf(const QVariant& v) const {
    if (tavro::data::isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3".
            return numberLocale().toString(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate:
            return QLocale().toString(v.toDate(), QLocale::ShortFormat);
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            QString s = QLocale().toString(dt.date(), QLocale::ShortFormat);
            // Midnight is taken as "no time given", so such a value shows as the date alone.
            if (dt.time() != QTime(0, 0))
                s += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
            return s;
        }
        default:
            break;
    }
    if (isIntegerVariant(v)) return QString::number(v.toLongLong());
    return v.toString();
}

QString Field::displayTextOf(const QVariant& v) const {
    if (tavro::data::isNull(v) || m_def.displayFormat.isEmpty()) return textOf(v);
    // Booleans are not numbers here; like text values, they ignore the display format and come out
    // through textOf.
    if (isIntegerVariant(v) || isFloatVariant(v))
        return formatFloat(m_def.displayFormat, v.toDouble());
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return formatDateTime(m_def.displayFormat, v.toDateTime());
        case QMetaType::QDate:
            return formatDateTime(m_def.displayFormat, v.toDate().startOfDay());
        case QMetaType::QTime:
            return formatDateTime(m_def.displayFormat, QDateTime(QDate(1899, 12, 30), v.toTime()));
        default:
            return textOf(v);
    }
}

}  // namespace tavro::data
