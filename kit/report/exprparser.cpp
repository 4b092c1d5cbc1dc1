// Reading an expression's text into its tree.
#include <QHash>

#include "kit/report/exprfunction.h"
#include "kit/report/exprnode.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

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
        if (upper != u"IIF" && !ExprFunction::find(upper)) fail(u"bilinmeyen işlev %1"_s.arg(name));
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

}  // namespace tavro::report
