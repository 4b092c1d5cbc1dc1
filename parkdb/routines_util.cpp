#include "parkdb/routines_util.h"

#include <QRegularExpression>
#include <QUuid>

#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"

namespace tavro::parkdb {

namespace detail {

std::optional<qint64> toInt(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (d != double(qint64(d))) return std::nullopt;
            return qint64(d);
        }
        case QMetaType::QString: {
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        default: {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
    }
}

std::optional<qint64> toKey(const QVariant& v) {
    const auto n = toInt(v);
    return n && *n > 0 ? n : std::nullopt;
}

std::optional<double> toNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(u',', u'.');
        d = s.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !qIsFinite(d)) return std::nullopt;
    return d;
}

QDate toDate(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.size() < 10) return {};
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString toText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    return v.toString().trimmed();
}

QString guidWithBraces(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^\\{?([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})\\}?$"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch()) return {};
    // Braces must match: "{x" and "x}" are not GUID texts.
    if (t.startsWith(u'{') != t.endsWith(u'}')) return {};
    return u'{' + m.captured(1) + u'}';
}

QString newGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString nowText() { return os::Clock::now().toString(QLatin1String(sql::lite::kDateTimeFormat)); }

QString dateTimeText(const QDate& d) {
    return QDateTime(d, QTime(0, 0)).toString(QLatin1String(sql::lite::kDateTimeFormat));
}

sql::ResultSet emptyResult(std::initializer_list<const char*> columns) {
    sql::ResultSet rs;
    for (const char* c : columns) rs.addColumn(QString::fromLatin1(c));
    return rs;
}

}  // namespace detail
}  // namespace tavro::parkdb
