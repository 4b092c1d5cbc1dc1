// Values, aggregates and evaluation of expressions; the parser is exprparser.cpp, the
// functions exprfunction.cpp.
#include "kit/report/expression.h"

#include <QDateTime>
#include <cmath>

#include "kit/data/displayformat.h"
#include "kit/data/fieldtype.h"
#include "kit/report/exprfunction.h"
#include "kit/report/exprnode.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

// ---- Values

bool isNumber(const QVariant& v) { return data::isNumberVariant(v); }

double toNumber(const QVariant& v) {
    if (v.isNull()) return 0;
    if (isNumber(v)) return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok) d = QLocale().toDouble(s, &ok);
        if (!ok) throw ExprError(u"'%1' bir sayı değil."_s.arg(s));
        return d;
    }
    if (v.typeId() == QMetaType::QDate) return double(QDate(1899, 12, 30).daysTo(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        return double(QDate(1899, 12, 30).daysTo(t.date())) +
               t.time().msecsSinceStartOfDay() / 86400000.0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw ExprError(u"'%1' bir sayı değil."_s.arg(v.toString()));
    return d;
}

QString valueText(const QVariant& v, const QLocale& locale) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return data::formatFloat(u"", v.toDouble(), locale);
        case QMetaType::Bool:
            return v.toBool() ? u"True"_s : u"False"_s;
        case QMetaType::QDate:
            return data::formatDateTime(u"dd/mm/yyyy", QDateTime(v.toDate(), QTime(0, 0)), locale);
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            return data::formatDateTime(
                t.time() == QTime(0, 0) ? u"dd/mm/yyyy" : u"dd/mm/yyyy hh:nn:ss", t, locale);
        }
        case QMetaType::QTime:
            return v.toTime().toString(u"HH:mm:ss"_s);
        case QMetaType::QByteArray:
            return {};
        default:
            return v.toString();
    }
}

QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                              "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy"}) {
            const QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
            if (t.isValid()) return t;
        }
    }
    if (isNumber(v)) {
        const double d = v.toDouble();
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(std::floor(d))), QTime(0, 0))
            .addMSecs(qint64((d - std::floor(d)) * 86400000.0));
    }
    throw ExprError(u"'%1' bir tarih değil."_s.arg(v.toString()));
}

bool toBool(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0;
    const QString s = v.toString();
    if (s.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (s.compare(u"False", Qt::CaseInsensitive) == 0 || s.isEmpty()) return false;
    throw ExprError(u"'%1' bir mantıksal değer değil."_s.arg(s));
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

int compareValues(const QVariant& x, const QVariant& y) {
    if (isDate(x) || isDate(y)) {
        const QDateTime a = x.isNull() ? QDateTime() : toDateTime(x);
        const QDateTime b = y.isNull() ? QDateTime() : toDateTime(y);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if ((isNumber(x) || x.isNull()) && (isNumber(y) || y.isNull())) {
        const double a = toNumber(x), b = toNumber(y);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (isNumber(x) || isNumber(y)) {
        // A number against a text that reads as one compares as numbers.
        bool okA = true, okB = true;
        const double a = isNumber(x) ? x.toDouble() : x.toString().trimmed().toDouble(&okA);
        const double b = isNumber(y) ? y.toDouble() : y.toString().trimmed().toDouble(&okB);
        if (okA && okB) return a < b ? -1 : (a > b ? 1 : 0);
    }
    return QString::compare(x.toString(), y.toString(), Qt::CaseSensitive);
}

QVariant numberResult(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) return QVariant(qint64(d));
    return QVariant(d);
}

// ---- Aggregates

void Aggregate::reset() {
    sum = 0;
    count = 0;
    min = max = QVariant();
}

void Aggregate::accumulate(EvalContext& ctx) {
    ++count;
    if (!arg) return;
    const QVariant v = evalNode(*arg, ctx);
    if (kind == Sum || kind == Avg) sum += toNumber(v);
    if (kind == Min && (min.isNull() || compareValues(v, min) < 0)) min = v;
    if (kind == Max && (max.isNull() || compareValues(v, max) > 0)) max = v;
}

QVariant Aggregate::value() const {
    switch (kind) {
        case Sum:
            return QVariant(sum);
        case Count:
            return QVariant(count);
        case Avg:
            return count ? QVariant(sum / count) : QVariant(0.0);
        case Min:
            return min;
        case Max:
            return max;
    }
    return {};
}

// ---- Evaluation

QVariant evalNode(const ExprNode& n, EvalContext& ctx) {
    switch (n.kind) {
        case ExprNode::Literal:
            return n.value;
        case ExprNode::Field:
            return ctx.field(n.a, n.b);
        case ExprNode::Name:
            return ctx.name(n.a);
        case ExprNode::Agg:
            return n.agg->value();
        case ExprNode::Unary: {
            const QVariant v = evalNode(*n.args[0], ctx);
            if (n.a == u"-") return numberResult(-toNumber(v));
            return QVariant(!toBool(v));  // not
        }
        case ExprNode::Binary: {
            const QString& op = n.a;
            if (op == u"and") {
                if (!toBool(evalNode(*n.args[0], ctx))) return QVariant(false);
                return QVariant(toBool(evalNode(*n.args[1], ctx)));
            }
            if (op == u"or") {
                if (toBool(evalNode(*n.args[0], ctx))) return QVariant(true);
                return QVariant(toBool(evalNode(*n.args[1], ctx)));
            }
            const QVariant x = evalNode(*n.args[0], ctx);
            const QVariant y = evalNode(*n.args[1], ctx);
            if (op == u"xor") return QVariant(toBool(x) != toBool(y));
            if (op == u"+") {
                if (isText(x) || isText(y))
                    return QVariant(valueText(x, ctx.locale()) + valueText(y, ctx.locale()));
                return numberResult(toNumber(x) + toNumber(y));
            }
            if (op == u"-") return numberResult(toNumber(x) - toNumber(y));
            if (op == u"*") return numberResult(toNumber(x) * toNumber(y));
            if (op == u"/") {
                const double d = toNumber(y);
                if (d == 0) throw ExprError(u"Sıfıra bölme."_s);
                return QVariant(toNumber(x) / d);
            }
            if (op == u"div" || op == u"mod") {
                const qint64 a = qint64(std::trunc(toNumber(x)));
                const qint64 b = qint64(std::trunc(toNumber(y)));
                if (b == 0) throw ExprError(u"Sıfıra bölme."_s);
                return QVariant(op == u"div" ? a / b : a % b);
            }
            const int c = compareValues(x, y);
            if (op == u"=") return QVariant(c == 0);
            if (op == u"<>") return QVariant(c != 0);
            if (op == u"<") return QVariant(c < 0);
            if (op == u">") return QVariant(c > 0);
            if (op == u"<=") return QVariant(c <= 0);
            return QVariant(c >= 0);  // >=
        }
        case ExprNode::Call: {
            const QString upper = n.a.toUpper();
            if (upper == u"IIF") {
                if (n.args.size() != 3) throw ExprError(u"IIF işlevi üç değer ister."_s);
                return toBool(evalNode(*n.args[0], ctx)) ? evalNode(*n.args[1], ctx)
                                                         : evalNode(*n.args[2], ctx);
            }
            const ExprFunction* f = ExprFunction::find(upper);
            if (!f) throw ExprError(u"Bilinmeyen işlev: %1"_s.arg(n.a));
            ExprFunction::Args args;
            args.reserve(n.args.size());
            for (const auto& a : n.args) args.push_back(evalNode(*a, ctx));
            f->checkArgs(n.a, args);
            return f->call(args, ctx);
        }
    }
    return {};
}

QVariant Expression::evaluate(EvalContext& ctx) const {
    if (!m_root) throw ExprError(m_error);
    return evalNode(*m_root, ctx);
}

}  // namespace tavro::report
