/*
 * Turns a filter text into a tree of conditions and evaluates that tree against one row at a time.
 * The parser pulls tokens from the lexer with a single token of lookahead and builds logic nodes
 * over comparison nodes. The calls have an order: parse first, then bind, which stores a field
 * index in each field operand, then matches, which reads row values through those indexes.
 * Evaluation changes nothing in the tree, so one bound tree can serve many rows. The value
 * comparison at the end is shared with the table code, so sorting and filtering rank non-NULL
 * values by the same rules.
 */
#include "kit/data/filterexpr.h"

#include <QDateTime>
#include <optional>
#include <vector>

#include "kit/data/fieldtype.h"
#include "kit/os/apperror.h"

namespace tavro::data {
namespace {

bool isDateType(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// A plain date becomes the start of its day, so it equals a date-time at that midnight. Text must
// fit one of the listed formats completely; dotted dates are day first, so "3.1.2024" is 3
// January. Text that fits none gives an invalid result, which sends compareValues on to its text
// comparison.
QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                          "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "d.M.yyyy"}) {
        QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid()) return t;
    }
    return {};
}

// One character of `s` at `i`: a surrogate pair is one character, and so is a lone surrogate.
char32_t charAt(const QString& s, qsizetype& i, bool ci) {
    char32_t c = s[i].unicode();
    // The bound check keeps a high surrogate at the very end from reading past the text; it is
    // then taken as one character.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(s[i], s[i + 1]);
        ++i;
    }
    ++i;
    // Folding maps one character to one character, so the count that '_' relies on stays the same
    // with and without case.
    return ci ? QChar::toCaseFolded(c) : c;
}

std::vector<char32_t> characters(const QString& s, bool ci) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    // The loop has no step of its own because charAt moves `i` past the one or two units it
    // consumed.
    for (qsizetype i = 0; i < s.size();) out.push_back(charAt(s, i, ci));
    return out;
}

// LIKE with '%' for any run of characters and '_' for any one character, line feeds and lone
// surrogates included. Greedy with one backtrack point, so at most text × pattern steps.
bool likeMatch(const QString& textIn, const QString& patternIn, bool ci) {
    const std::vector<char32_t> t = characters(textIn, ci), p = characters(patternIn, ci);
    // `starP` is the place of the last '%' seen and `starT` the text position where its run
    // currently ends. For "abcbd" against "a%bd", the first 'b' matches but 'c' is not 'd', so the
    // run grows to "b" and then "bc", after which "bd" fits the rest.
    size_t ti = 0, pi = 0, starP = SIZE_MAX, starT = 0;
    while (ti < t.size()) {
        // Tested before the literal case, so a '%' in the text cannot use up the pattern's '%' as
        // an ordinary character.
        if (pi < p.size() && p[pi] == U'%') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi] == U'_' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            // Lets the last '%' swallow one more character and retries the pattern right behind
            // it. Earlier '%' signs need no second try, since the last one can absorb whatever
            // they would have.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'%') ++pi;
    // The text is used up here. "Ali" matches "Ali%" because a trailing '%' may stand for nothing,
    // while any other pattern rest means the text was too short.
    return pi == p.size();
}

struct Token {
    enum Kind { End, Name, Text, Number, Op, LParen, RParen, Comma } kind = End;
    QString text;
};

// Reads the text strictly forward, one token per call, and keeps returning End once the text is
// used up. It holds a reference to the text, so the string must outlive it.
class Lexer {
  public:
    explicit Lexer(const QString& s) : m_s(s) {}
    Token next() {
        while (m_p < m_s.size() && m_s[m_p].isSpace()) ++m_p;
        if (m_p >= m_s.size()) return {Token::End, {}};
        const QChar c = m_s[m_p];
        if (c == u'(') return ++m_p, Token{Token::LParen, QStringLiteral("(")};
        if (c == u')') return ++m_p, Token{Token::RParen, QStringLiteral(")")};
        if (c == u',') return ++m_p, Token{Token::Comma, QStringLiteral(",")};
        if (c == u'\'') {
            QString out;
            ++m_p;
            for (;;) {
                if (m_p >= m_s.size()) fail(QStringLiteral("kapanmayan tırnak"));
                if (m_s[m_p] == u'\'') {
                    // A doubled quote has to be recognised before a closing one: 'it''s' yields
                    // it's, and the scan goes on.
                    if (m_p + 1 < m_s.size() && m_s[m_p + 1] == u'\'') {
                        out += u'\'';
                        m_p += 2;
                        continue;
                    }
                    ++m_p;
                    break;
                }
                out += m_s[m_p++];
            }
            return {Token::Text, out};
        }
        // Everything up to the first ']' is the name, spaces included, and the brackets are
        // dropped.
        if (c == u'[') {
            const qsizetype end = m_s.indexOf(u']', m_p);
            if (end < 0) fail(QStringLiteral("kapanmayan köşeli parantez"));
            Token t{Token::Name, m_s.mid(m_p + 1, end - m_p - 1)};
            m_p = end + 1;
            return t;
        }
        // A minus sign belongs to the number only when a digit follows directly, as in "X > -5";
        // the language has no subtraction.
        if (c.isDigit() ||
            ((c == u'-' || c == u'.') && m_p + 1 < m_s.size() && m_s[m_p + 1].isDigit())) {
            const qsizetype start = m_p++;
            while (m_p < m_s.size() && (m_s[m_p].isDigit() || m_s[m_p] == u'.')) ++m_p;
            return {Token::Number, m_s.mid(start, m_p - start)};
        }
        // Dots are part of a name, so "T.AD" is one token and reaches bind whole.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_p;
            while (m_p < m_s.size() &&
                   (m_s[m_p].isLetterOrNumber() || m_s[m_p] == u'_' || m_s[m_p] == u'.'))
                ++m_p;
            return {Token::Name, m_s.mid(start, m_p - start)};
        }
        // Two-character operators come first; otherwise "<=" would be read as "<" followed by a
        // stray "=".
        for (const char* op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QLatin1String l(op);
            if (QStringView(m_s).mid(m_p).startsWith(l)) {
                m_p += l.size();
                return {Token::Op, QString(l)};
            }
        }
        fail(QStringLiteral("beklenmeyen karakter '%1'").arg(c));
    }
    [[noreturn]] void fail(const QString& why) const {
        constexpr qsizetype kShown = 200;  // a huge text would bury the reason
        const QString shown = m_s.size() > kShown ? m_s.left(kShown) + QStringLiteral("…") : m_s;
        // Both values go into one arg call, so a "%1" inside the filter text, such as LIKE '%1',
        // is not taken for a placeholder.
        throw AppError(QStringLiteral("Filtre ifadesi okunamadı: %1 (%2)").arg(why, shown));
    }

  private:
    const QString& m_s;
    qsizetype m_p = 0;
};

// Either a field or a literal. A field's `index` stays -1 until bind sets it, so get must not be
// called on a field before that.
struct Operand {
    bool isField = false;
    QString name;
    int index = -1;
    QVariant literal;
    QVariant get(const std::function<QVariant(int)>& value) const {
        return isField ? value(index) : literal;
    }
};

class Node : public FilterExpression {};

// Not has exactly one part, while And and Or hold a flat list: "A = 1 AND B = 2 AND C = 3" is one
// node with three parts.
class Logic : public Node {
  public:
    enum Kind { And, Or, Not } kind;
    std::vector<std::shared_ptr<Node>> parts;
    explicit Logic(Kind k) : kind(k) {}
    void bind(const std::function<int(const QString&)>& f) override {
        for (auto& p : parts) p->bind(f);
    }
    bool matches(const std::function<QVariant(int)>& v, bool ci, bool partial) const override {
        // There is no third "unknown" result as in SQL. With X NULL, "X < 5" is false, so "NOT X <
        // 5" is true.
        if (kind == Not) return !parts[0]->matches(v, ci, partial);
        for (const auto& p : parts) {
            const bool m = p->matches(v, ci, partial);
            if (kind == And && !m) return false;
            if (kind == Or && m) return true;
        }
        // And gets here when no part failed, Or when no part matched.
        return kind == And;
    }
};

// `rhs` is empty for the two NULL tests, has one entry or more for IN, and exactly one for the
// rest. matches therefore has to deal with the NULL tests and IN before it reads `rhs[0]`.
class Compare : public Node {
  public:
    QString op;  // = <> < <= > >= LIKE IN ISNULL ISNOTNULL
    Operand lhs;
    std::vector<Operand> rhs;
    void bind(const std::function<int(const QString&)>& f) override {
        auto b = [&](Operand& o) {
            if (o.isField) o.index = f(o.name);
        };
        b(lhs);
        for (auto& o : rhs) b(o);
    }
    bool matches(const std::function<QVariant(int)>& v, bool ci, bool partial) const override {
        const QVariant a = lhs.get(v);
        const bool aNull = a.isNull() || !a.isValid();
        if (op == u"ISNULL") return aNull;
        if (op == u"ISNOTNULL") return !aNull;
        // A NULL on either side never counts as equal, so a NULL in the list matches no row.
        if (op == u"IN") {
            for (const Operand& o : rhs)
                if (equal(a, o.get(v), ci, partial)) return true;
            return false;
        }
        const QVariant b = rhs[0].get(v);
        const bool bNull = b.isNull() || !b.isValid();
        // Only a literal NULL gets this treatment. When the right side is a field that happens to
        // be NULL, every operator below gives false, "<>" included.
        if (!rhs[0].isField && bNull) {  // "X = NULL" as the windows sometimes write it
            if (op == u"=") return aNull;
            if (op == u"<>" || op == u"!=") return !aNull;
            return false;
        }
        // Both sides are matched as text, so the number 125 matches '12%'.
        if (op == u"LIKE") {
            if (aNull || bNull) return false;
            return likeMatch(a.toString(), b.toString(), ci);
        }
        // The '*' prefix rule is for literals here; a field value that ends in '*' is compared
        // whole.
        if (op == u"=") return equal(a, b, ci, partial && !rhs[0].isField);
        const std::optional<int> c = compareValues(a, b, ci);
        if (!c) return false;
        if (op == u"<>" || op == u"!=") return *c != 0;
        if (op == u"<") return *c < 0;
        if (op == u"<=") return *c <= 0;
        if (op == u">") return *c > 0;
        return *c >= 0;
    }
    static bool equal(const QVariant& a, const QVariant& b, bool ci, bool partial) {
        // The prefix test must precede compareValues, which would treat '*' as an ordinary
        // character. The left side is taken as text, so 125 equals '12*'.
        if (partial && b.typeId() == QMetaType::QString && b.toString().endsWith(u'*') &&
            !a.isNull()) {
            const QString prefix = b.toString().chopped(1);
            return a.toString().startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        const std::optional<int> c = compareValues(a, b, ci);
        return c && *c == 0;
    }
};

// Recursive descent with one method per precedence level: OR calls AND, AND calls unary, unary
// calls the comparison. "A = 1 OR B = 2 AND C = 3" thus becomes Or(A = 1, And(B = 2, C = 3)). On
// entry to each parse method `m_tok` is the first token not yet used, and on return it is the one
// after the parsed piece.
class Parser {
  public:
    // Deepest nesting of parentheses and NOT a filter may have. Real filters stay far below it;
    // a deeper text would only exhaust the stack.
    static constexpr int kMaxDepth = 128;

    explicit Parser(const QString& s) : m_lex(s) { m_tok = m_lex.next(); }
    std::shared_ptr<Node> parseAll() {
        auto n = parseOr();
        // Without this check "A = 1 B = 2" would be accepted and its second half silently ignored.
        // An empty text fails earlier, where the first operand is expected.
        if (m_tok.kind != Token::End)
            m_lex.fail(QStringLiteral("fazla ifade '%1'").arg(m_tok.text));
        return n;
    }

  private:
    // Keywords are matched on name tokens only, so the quoted text 'OR' stays a literal.
    bool isWord(const char* w) const {
        return m_tok.kind == Token::Name &&
               m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void advance() { m_tok = m_lex.next(); }
    std::shared_ptr<Node> parseOr() {
        auto first = parseAnd();
        if (!isWord("OR")) return first;
        auto n = std::make_shared<Logic>(Logic::Or);
        n->parts.push_back(first);
        while (isWord("OR")) {
            advance();
            n->parts.push_back(parseAnd());
        }
        return n;
    }
    std::shared_ptr<Node> parseAnd() {
        auto first = parseUnary();
        if (!isWord("AND")) return first;
        auto n = std::make_shared<Logic>(Logic::And);
        n->parts.push_back(first);
        while (isWord("AND")) {
            advance();
            n->parts.push_back(parseUnary());
        }
        return n;
    }
    std::shared_ptr<Node> parseUnary() {
        // NOT takes just the next unary piece: "NOT A = 1 AND B = 2" negates only the first
        // comparison.
        if (isWord("NOT")) {
            Nesting in(*this);
            advance();
            auto n = std::make_shared<Logic>(Logic::Not);
            n->parts.push_back(parseUnary());
            return n;
        }
        if (m_tok.kind == Token::LParen) {
            // Must be a named object, so the level counts until the closing parenthesis has been
            // read.
            Nesting in(*this);
            advance();
            auto n = parseOr();
            expect(Token::RParen);
            return n;
        }
        return parseComparison();
    }
    // One level deeper for as long as it lives.
    struct Nesting {
        explicit Nesting(Parser& p) : m_p(p) {
            // Level 128 passes and 129 throws. A throw here skips the destructor and leaves the
            // count raised, which has no effect because the error ends the whole parse.
            if (++m_p.m_depth > kMaxDepth)
                m_p.m_lex.fail(
                    QStringLiteral("iç içe en çok %1 parantez ya da NOT olabilir").arg(kMaxDepth));
        }
        ~Nesting() { --m_p.m_depth; }
        Parser& m_p;
    };
    void expect(Token::Kind k) {
        if (m_tok.kind != k) m_lex.fail(QStringLiteral("beklenmeyen '%1'").arg(m_tok.text));
        advance();
    }
    Operand parseOperand() {
        Operand o;
        switch (m_tok.kind) {
            case Token::Text:
                o.literal = m_tok.text;
                break;
            case Token::Number: {
                bool ok = false;
                // Whole numbers stay 64-bit integers; a text with a decimal point, or one too
                // large for 64 bits, becomes a double.
                const qlonglong i = m_tok.text.toLongLong(&ok);
                o.literal = ok ? QVariant(i) : QVariant(m_tok.text.toDouble());
                break;
            }
            case Token::Name:
                if (isWord("NULL"))
                    o.literal = QVariant();
                else if (isWord("TRUE"))
                    o.literal = true;
                else if (isWord("FALSE"))
                    o.literal = false;
                else
                    o.isField = true, o.name = m_tok.text;
                break;
            default:
                m_lex.fail(QStringLiteral("değer bekleniyordu"));
        }
        advance();
        return o;
    }
    std::shared_ptr<Node> parseComparison() {
        auto c = std::make_shared<Compare>();
        c->lhs = parseOperand();
        if (isWord("IS")) {
            advance();
            bool neg = false;
            if (isWord("NOT")) advance(), neg = true;
            if (!isWord("NULL")) m_lex.fail(QStringLiteral("IS sonrası NULL bekleniyordu"));
            advance();
            c->op = neg ? QStringLiteral("ISNOTNULL") : QStringLiteral("ISNULL");
            return c;
        }
        bool negate = false;
        if (isWord("NOT")) advance(), negate = true;
        if (isWord("LIKE")) {
            advance();
            c->op = QStringLiteral("LIKE");
            c->rhs.push_back(parseOperand());
        } else if (isWord("IN")) {
            advance();
            expect(Token::LParen);
            c->op = QStringLiteral("IN");
            c->rhs.push_back(parseOperand());
            while (m_tok.kind == Token::Comma) advance(), c->rhs.push_back(parseOperand());
            expect(Token::RParen);
        } else if (m_tok.kind == Token::Op && !negate) {
            c->op = m_tok.text;
            advance();
            c->rhs.push_back(parseOperand());
        } else {
            m_lex.fail(QStringLiteral("karşılaştırma bekleniyordu"));
        }
        // NOT LIKE and NOT IN are the plain test under a Not node, so a row with a NULL field
        // passes them.
        if (!negate) return c;
        auto n = std::make_shared<Logic>(Logic::Not);
        n->parts.push_back(c);
        return n;
    }

    Lexer m_lex;
    Token m_tok;
    int m_depth = 0;
};

}  // namespace

// The returned tree is not bound yet. The lexer's reference to `text` ends with this call, as the
// nodes keep their own copies.
std::shared_ptr<FilterExpression> FilterExpression::parse(const QString& text) {
    return Parser(text).parseAll();
}

std::optional<int> compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    if (a.isNull() || !a.isValid() || b.isNull() || !b.isValid()) return std::nullopt;
    // One number is enough to compare numerically, provided the other side converts: 10 against
    // "9" is greater, whereas the texts "10" and "9" order the other way. If the other side does
    // not convert, the date and text rules get their turn.
    if (isNumberVariant(a) || isNumberVariant(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(a) || isDateType(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        if (x.isValid() && y.isValid()) return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString(),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Reduced to -1, 0 or 1, the same results the number and date branches give.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace tavro::data
