#include "parkdb/routines_util.h"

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
    // 8-4-4-4-12 hexadecimal digits, with both braces or neither.
    QStringView t = QStringView(text).trimmed();
    const bool braced = t.startsWith(u'{');
    if (braced != t.endsWith(u'}')) return {};
    if (braced) t = t.mid(1, t.size() - 2);
    if (t.size() != 36) return {};
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = t[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') return {};
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                     (c >= u'A' && c <= u'F'))) {
            return {};
        }
    }
    return u'{' + t.toString() + u'}';
}

QString newGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString nowText() { return sql::lite::dateTimeText(os::Clock::now()); }

QString dateTimeText(const QDate& d) { return sql::lite::dateTimeText(d, QTime(0, 0)); }

sql::ResultSet emptyResult(std::initializer_list<const char*> columns) {
    sql::ResultSet rs;
    for (const char* c : columns) rs.addColumn(QString::fromLatin1(c));
    return rs;
}

}  // namespace detail
}  // namespace tavro::parkdb
