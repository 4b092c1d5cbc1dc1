#include "kit/report/expression.h"

#include <QDateTime>
#include <cmath>
#include <functional>

#include "kit/data/displayformat.h"
#include "kit/os/clock.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

struct ExprNode {
    enum Kind { Literal, Field, Name, Unary, Binary, Call, Agg };
    Kind kind = Literal;
    QVariant value;  // Literal
    QString a, b;    // Field: data set, field; Name: name; Unary/Binary: operator; Call: name
    std::vector<std::shared_ptr<ExprNode>> args;
    std::shared_ptr<Aggregate> agg;
};

using NodeP = std::shared_ptr<ExprNode>;

QVariant evalNode(const ExprNode& n, EvalContext& ctx);

// ---- Values

bool isNumber(const QVariant& v) {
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

namespace {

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

}  // namespace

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

// ---- Functions

namespace {

using Args = std::vector<QVariant>;
using Fn = std::function<QVariant(const Args&, EvalContext&)>;

void needArgs(const QString& name, const Args& a, size_t lo, size_t hi) {
    if (a.size() < lo || a.size() > hi)
        throw ExprError(u"%1 işlevine yanlış sayıda değer verildi."_s.arg(name));
}

const QHash<QString, std::pair<std::pair<int, int>, Fn>>& functions() {
    static const QHash<QString, std::pair<std::pair<int, int>, Fn>> table = [] {
        QHash<QString, std::pair<std::pair<int, int>, Fn>> t;
        auto add = [&](const char* name, int lo, int hi, Fn f) {
            t.insert(QString::fromLatin1(name).toUpper(), {{lo, hi}, std::move(f)});
        };
        add("FORMATFLOAT", 2, 2, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatFloat(a[0].toString(), toNumber(a[1]), c.locale()));
        });
        add("FORMATDATETIME", 2, 2, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatDateTime(a[0].toString(), toDateTime(a[1]), c.locale()));
        });
        add("DATETOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(valueText(QVariant(toDateTime(a[0]).date()), c.locale()));
        });
        add("TIMETOSTR", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(toDateTime(a[0]).time().toString(u"HH:mm:ss"_s));
        });
        add("DATETIMETOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(valueText(QVariant(toDateTime(a[0])), c.locale()));
        });
        add("INTTOSTR", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(QString::number(qint64(std::trunc(toNumber(a[0])))));
        });
        add("FLOATTOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatFloat(u"", toNumber(a[0]), c.locale()));
        });
        add("STRTOINT", 1, 1, [](const Args& a, EvalContext&) {
            bool ok = false;
            const qint64 v = a[0].toString().trimmed().toLongLong(&ok);
            if (!ok) throw ExprError(u"'%1' bir tamsayı değil."_s.arg(a[0].toString()));
            return QVariant(v);
        });
        add("STRTOFLOAT", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(toNumber(a[0].toString())); });
        add("UPPERCASE", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(c.locale().toUpper(a[0].toString()));
        });
        add("LOWERCASE", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(c.locale().toLower(a[0].toString()));
        });
        add("TRIM", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(a[0].toString().trimmed()); });
        add("LENGTH", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(qint64(a[0].toString().size())); });
        add("COPY", 3, 3, [](const Args& a, EvalContext&) {
            const qint64 from = qMax<qint64>(1, qint64(toNumber(a[1])));
            const qint64 n = qMax<qint64>(0, qint64(toNumber(a[2])));
            return QVariant(a[0].toString().mid(from - 1, n));
        });
        add("POS", 2, 2, [](const Args& a, EvalContext&) {
            return QVariant(qint64(a[1].toString().indexOf(a[0].toString()) + 1));
        });
        add("ROUND", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(qint64(std::llround(toNumber(a[0]))));
        });
        add("TRUNC", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(qint64(std::trunc(toNumber(a[0]))));
        });
        add("ABS", 1, 1,
            [](const Args& a, EvalContext&) { return numberResult(std::fabs(toNumber(a[0]))); });
        add("DATE", 0, 0, [](const Args&, EvalContext&) { return QVariant(os::Clock::today()); });
        add("TIME", 0, 0,
            [](const Args&, EvalContext&) { return QVariant(os::Clock::now().time()); });
        add("NOW", 0, 0, [](const Args&, EvalContext&) { return QVariant(os::Clock::now()); });
        return t;
    }();
    return table;
}

}  // namespace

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
            const auto& table = functions();
            const auto it = table.constFind(upper);
            if (it == table.constEnd()) throw ExprError(u"Bilinmeyen işlev: %1"_s.arg(n.a));
            Args args;
            args.reserve(n.args.size());
            for (const auto& a : n.args) args.push_back(evalNode(*a, ctx));
            needArgs(n.a, args, size_t(it->first.first), size_t(it->first.second));
            return it->second(args, ctx);
        }
    }
    return {};
}

// ---- Parsing

class ExprParser {
  public:
    ExprParser(const QString& text, Expression& out) : m_s(text), m_out(out) {}

    NodeP parseAll() {
        NodeP n = parseOr();
        skipSpace();
        if (m_i < m_s.size()) fail(u"beklenmeyen '%1'"_s.arg(m_s.mid(m_i, 10)));
        return n;
    }

  private:
    [[noreturn]] void fail(const QString& why) {
        throw ExprError(u"İfade okunamadı (%1. karakter: %2): %3"_s.arg(m_i + 1).arg(why, m_s));
    }
    void skipSpace() {
        while (m_i < m_s.size() && m_s[m_i].isSpace()) ++m_i;
    }
    bool atWord(QStringView w) {
        skipSpace();
        if (m_s.mid(m_i, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const qsizetype after = m_i + w.size();
        return after >= m_s.size() || !(m_s[after].isLetterOrNumber() || m_s[after] == u'_');
    }
    bool eatWord(QStringView w) {
        if (!atWord(w)) return false;
        m_i += w.size();
        return true;
    }
    bool eat(QStringView sym) {
        skipSpace();
        if (!QStringView(m_s).mid(m_i).startsWith(sym)) return false;
        m_i += sym.size();
        return true;
    }
    static NodeP bin(const QString& op, NodeP l, NodeP r) {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Binary;
        n->a = op;
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    NodeP parseOr() {
        NodeP l = parseAnd();
        for (;;) {
            if (eatWord(u"or"))
                l = bin(u"or"_s, l, parseAnd());
            else if (eatWord(u"xor"))
                l = bin(u"xor"_s, l, parseAnd());
            else
                return l;
        }
    }
    NodeP parseAnd() {
        NodeP l = parseNot();
        while (eatWord(u"and")) l = bin(u"and"_s, l, parseNot());
        return l;
    }
    NodeP parseNot() {
        if (eatWord(u"not")) {
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Unary;
            n->a = u"not"_s;
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    NodeP parseCompare() {
        NodeP l = parseAdd();
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (eat(QString::fromLatin1(op))) return bin(QString::fromLatin1(op), l, parseAdd());
        }
        return l;
    }
    NodeP parseAdd() {
        NodeP l = parseMul();
        for (;;) {
            if (eat(u"+"))
                l = bin(u"+"_s, l, parseMul());
            else if (eat(u"-"))
                l = bin(u"-"_s, l, parseMul());
            else
                return l;
        }
    }
    NodeP parseMul() {
        NodeP l = parseUnary();
        for (;;) {
            if (eat(u"*"))
                l = bin(u"*"_s, l, parseUnary());
            else if (eat(u"/"))
                l = bin(u"/"_s, l, parseUnary());
            else if (eatWord(u"div"))
                l = bin(u"div"_s, l, parseUnary());
            else if (eatWord(u"mod"))
                l = bin(u"mod"_s, l, parseUnary());
            else
                return l;
        }
    }
    NodeP parseUnary() {
        if (eat(u"-")) {
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Unary;
            n->a = u"-"_s;
            n->args = {parseUnary()};
            return n;
        }
        if (eat(u"+")) return parseUnary();
        return parsePrimary();
    }

    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

    QString readIdent() {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && identChar(m_s[m_i])) ++m_i;
        return m_s.mid(start, m_i - start);
    }

    QString readQuoted(QChar q) {
        // m_i is on the opening quote; a doubled quote stands for one.
        ++m_i;
        QString out;
        for (;;) {
            if (m_i >= m_s.size()) fail(u"kapanmayan tırnak"_s);
            if (m_s[m_i] == q) {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == q) {
                    out += q;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return out;
            }
            out += m_s[m_i++];
        }
    }

    // "dataset.\"FIELD\"" or "dataset.FIELD" or a name, as inside <> or bare.
    NodeP reference(const QString& inner) {
        const qsizetype dot = inner.indexOf(u'.');
        auto n = std::make_shared<ExprNode>();
        if (dot > 0) {
            QString f = inner.mid(dot + 1).trimmed();
            if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"')) f = f.mid(1, f.size() - 2);
            n->kind = ExprNode::Field;
            n->a = inner.left(dot).trimmed();
            n->b = f;
        } else {
            n->kind = ExprNode::Name;
            n->a = inner.trimmed();
            if (n->a.compare(u"TotalPages#", Qt::CaseInsensitive) == 0) m_out.m_totalPages = true;
        }
        return n;
    }

    NodeP parsePrimary() {
        skipSpace();
        if (m_i >= m_s.size()) fail(u"ifade eksik"_s);
        const QChar c = m_s[m_i];
        if (c == u'(') {
            ++m_i;
            NodeP n = parseOr();
            if (!eat(u")")) fail(u"')' bekleniyordu"_s);
            return n;
        }
        if (c == u'<') {
            const qsizetype close = m_s.indexOf(u'>', m_i + 1);
            if (close < 0) fail(u"'>' bekleniyordu"_s);
            const QString inner = m_s.mid(m_i + 1, close - m_i - 1);
            if (inner.trimmed().isEmpty()) fail(u"boş ad"_s);
            m_i = close + 1;
            return reference(inner);
        }
        if (c == u'\'' || c == u'"') {
            auto n = std::make_shared<ExprNode>();
            n->value = QVariant(readQuoted(c));
            return n;
        }
        if (c.isDigit() || c == u'$') {
            const qsizetype start = m_i;
            auto n = std::make_shared<ExprNode>();
            if (c == u'$') {
                ++m_i;
                const QString hex = readIdent();
                bool ok = false;
                n->value = QVariant(hex.toLongLong(&ok, 16));
                if (!ok) fail(u"geçersiz sayı"_s);
                return n;
            }
            while (m_i < m_s.size() && m_s[m_i].isDigit()) ++m_i;
            bool real = false;
            if (m_i + 1 < m_s.size() && m_s[m_i] == u'.' && m_s[m_i + 1].isDigit()) {
                real = true;
                ++m_i;
                while (m_i < m_s.size() && m_s[m_i].isDigit()) ++m_i;
            }
            const QString num = m_s.mid(start, m_i - start);
            n->value = real ? QVariant(num.toDouble()) : QVariant(num.toLongLong());
            return n;
        }
        if (!identChar(c)) fail(u"beklenmeyen '%1'"_s.arg(c));
        const QString id = readIdent();
        if (id.compare(u"True", Qt::CaseInsensitive) == 0) {
            auto n = std::make_shared<ExprNode>();
            n->value = QVariant(true);
            return n;
        }
        if (id.compare(u"False", Qt::CaseInsensitive) == 0) {
            auto n = std::make_shared<ExprNode>();
            n->value = QVariant(false);
            return n;
        }
        if (id.compare(u"nil", Qt::CaseInsensitive) == 0 ||
            id.compare(u"Null", Qt::CaseInsensitive) == 0)
            return std::make_shared<ExprNode>();
        // dataset."FIELD" / dataset.FIELD
        if (m_i < m_s.size() && m_s[m_i] == u'.') {
            ++m_i;
            QString field;
            if (m_i < m_s.size() && m_s[m_i] == u'"')
                field = readQuoted(u'"');
            else
                field = readIdent();
            if (field.isEmpty()) fail(u"alan adı bekleniyordu"_s);
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Field;
            n->a = id;
            n->b = field;
            return n;
        }
        if (eat(u"(")) return call(id);
        return reference(id);
    }

    NodeP call(const QString& name) {
        std::vector<NodeP> args;
        if (!eat(u")")) {
            for (;;) {
                args.push_back(parseOr());
                if (eat(u")")) break;
                if (!eat(u",")) fail(u"',' ya da ')' bekleniyordu"_s);
            }
        }
        const QString upper = name.toUpper();
        static const QHash<QString, Aggregate::Kind> aggs = {{u"SUM"_s, Aggregate::Sum},
                                                             {u"COUNT"_s, Aggregate::Count},
                                                             {u"AVG"_s, Aggregate::Avg},
                                                             {u"MIN"_s, Aggregate::Min},
                                                             {u"MAX"_s, Aggregate::Max}};
        const auto it = aggs.constFind(upper);
        if (it != aggs.constEnd()) {
            auto agg = std::make_shared<Aggregate>();
            agg->kind = *it;
            // COUNT(Band); SUM(expr, Band[, flags])
            const size_t bandArg = agg->kind == Aggregate::Count ? 0 : 1;
            if (args.size() <= bandArg || args[bandArg]->kind != ExprNode::Name)
                fail(u"%1 bir veri bandı adı ister"_s.arg(name));
            agg->band = args[bandArg]->a;
            if (agg->kind != Aggregate::Count) agg->arg = args[0];
            m_out.m_aggregates.push_back(agg);
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Agg;
            n->agg = agg;
            return n;
        }
        if (upper != u"IIF" && !functions().contains(upper))
            fail(u"bilinmeyen işlev %1"_s.arg(name));
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Call;
        n->a = name;
        n->args = std::move(args);
        return n;
    }

    const QString& m_s;
    Expression& m_out;
    qsizetype m_i = 0;
};

Expression Expression::parse(const QString& text) {
    Expression e;
    e.m_text = text;
    try {
        ExprParser p(text, e);
        e.m_root = p.parseAll();
    } catch (const ExprError& err) {
        e.m_root.reset();
        e.m_aggregates.clear();
        e.m_error = err.text();
    }
    return e;
}

QVariant Expression::evaluate(EvalContext& ctx) const {
    if (!m_root) throw ExprError(m_error);
    return evalNode(*m_root, ctx);
}

}  // namespace tavro::report
