// String concatenation: T-SQL's '+' on texts is SQLite's '||'.
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

// Only one-character operators join a chain, so a comparison such as "=" or "<=" ends it; the size
// test also makes t.text[0] valid.
bool isArith(const Token& t) {
    if (t.kind != K::Operator || t.text.size() != 1) return false;
    switch (t.text[0].unicode()) {
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'%':
        case u'&':
        case u'|':
        case u'^':
            return true;
        default:
            return false;
    }
}

// Position after the operand starting at k, or -1 when none starts there.
int operandEnd(const View& v, int k) {
    if (k >= v.size()) return -1;
    const Token& t = v[k];
    // A sign belongs to the operand behind it: "- 5" ends after the 5, and a sign with nothing
    // usable behind it gives -1.
    if (t.kind == K::Operator && (t.text == u"-" || t.text == u"+" || t.text == u"~"))
        return operandEnd(v, k + 1);
    switch (t.kind) {
        case K::LParen:
            return v.match(k) > k ? v.match(k) + 1 : -1;
        case K::String:
        case K::NString:
        case K::Number:
        case K::Binary:
        case K::Parameter:
        case K::Variable:
        case K::Global:
            return k + 1;
        case K::Word:
            if (t.is("CASE")) return v.caseEnd(k);
            if (t.is("NULL")) return k + 1;
            // Without this list a keyword would pass for a column name, and "SELECT (a)" would
            // read as a call of a function named SELECT.
            if (t.is("SELECT") || t.is("FROM") || t.is("WHERE") || t.is("AND") || t.is("OR") ||
                t.is("NOT") || t.is("AS") || t.is("ON") || t.is("WHEN") || t.is("THEN") ||
                t.is("ELSE") || t.is("END") || t.is("LIKE") || t.is("IN") || t.is("IS") ||
                t.is("BETWEEN") || t.is("SET") || t.is("VALUES") || t.is("ORDER") || t.is("BY") ||
                t.is("GROUP") || t.is("HAVING") || t.is("DISTINCT") || t.is("TOP") || t.is("JOIN"))
                return -1;
            [[fallthrough]];
        case K::Bracketed:
        case K::DoubleQuoted: {
            // A name followed by a closed parenthesis is a call and ends after the ")"; otherwise
            // the operand is the name alone.
            const int e = v.nameEnd(k);
            if (e < v.size() && v[e].kind == K::LParen && v.match(e) > e) return v.match(e) + 1;
            return e;
        }
        default:
            return -1;
    }
}

// Declared ahead because operandIsText and chainIsText call each other, once for each level of
// parentheses.
bool chainIsText(const View& v, int from, int to);

// Whether the operand [kb, ke) is of a text type in T-SQL's eyes.
bool operandIsText(const View& v, int kb, int ke) {
    int k = kb;
    while (k < ke && v[k].kind == K::Operator) ++k;  // unary signs
    if (k >= ke) return false;
    const Token& t = v[k];
    if (t.kind == K::String || t.kind == K::NString) return ke == k + 1;
    // The type of a subquery is not looked up, so it does not count as text; for anything else the
    // chain inside the parentheses decides.
    if (t.kind == K::LParen) return !v.is(k + 1, "SELECT") && chainIsText(v, k + 1, v.match(k));
    // Only a string literal directly behind THEN or ELSE shows that a CASE gives text; a branch
    // holding a column or a call proves nothing.
    if (t.is("CASE")) {
        for (int j = k + 1; j + 1 < ke; ++j)
            if ((v[j].is("THEN") || v[j].is("ELSE")) &&
                (v[j + 1].kind == K::String || v[j + 1].kind == K::NString))
                return true;
        return false;
    }
    // From here only a function call can be text. Columns, parameters and variables have no known
    // type, so "a + b" on two columns stays an addition.
    if (t.kind != K::Word || k + 1 >= ke || v[k + 1].kind != K::LParen) return false;
    const int open = k + 1, close = v.match(open);
    if (t.is("CAST")) {
        const int as = v.findTop(open + 1, close, "AS");
        return as > 0 && as + 1 < close && isTextType(v[as + 1].text);
    }
    if (t.is("CONVERT")) return isTextType(v[open + 1].text);
    if (t.isAny({"UPPER", "LOWER", "LTRIM", "RTRIM", "TRIM", "SUBSTRING", "LEFT", "RIGHT",
                 "REPLACE", "REPLICATE", "SPACE", "CONCAT", "STR", "CHAR", "NCHAR", "FORMAT",
                 "QUOTENAME", "STUFF", "REVERSE"}))
        return true;
    // One text argument is enough: ISNULL(a, '') is text though the type of a is unknown. An
    // argument made of several operands is passed over, because operandEnd stops before its comma.
    if (t.isAny({"ISNULL", "COALESCE", "IFNULL"})) {
        int from = open + 1;
        std::vector<int> commas = v.topCommas(open + 1, close);
        commas.push_back(close);
        for (int c : commas) {
            if (operandEnd(v, from) == c && operandIsText(v, from, c)) return true;
            from = c + 1;
        }
    }
    return false;
}

// When an operand was read, terms holds one entry more than ops; when none was, both are empty and
// end stays -1.
struct Chain {
    std::vector<std::pair<int, int>> terms;  // [begin, end) of each additive term
    std::vector<int> ops;                    // the '+'/'-' between terms
    int end = -1;
};

// Reads operand (operator operand)* from k; terms split at '+' and '-'.
Chain readChain(const View& v, int k, int to) {
    // For "a * 2 + 'x'" at positions 0 to 4 this gives the terms [0, 3) and [4, 5), the operator 3
    // and the end 5.
    Chain c;
    int termStart = k;
    int e = operandEnd(v, k);
    while (e > 0 && e <= to) {
        c.end = e;
        if (e < to && isArith(v[e])) {
            const int next = operandEnd(v, e + 1);
            // Stopping before the operator is recorded keeps terms and ops in step when no operand
            // follows it.
            if (next < 0 || next > to) break;
            if (v[e].text == u"+" || v[e].text == u"-") {
                c.terms.emplace_back(termStart, e);
                c.ops.push_back(e);
                termStart = e + 1;
            }
            e = next;
        } else {
            break;
        }
    }
    if (c.end > 0) c.terms.emplace_back(termStart, c.end);
    return c;
}

bool chainIsText(const View& v, int from, int to) {
    const Chain c = readChain(v, from, to);
    // The chain must fill the whole range, so a comparison in parentheses such as (a = 'x') is not
    // taken for text.
    if (c.end != to) return false;
    for (const auto& [b, e] : c.terms)
        if (operandIsText(v, b, e)) return true;
    return false;
}

}  // namespace

// Turns '+' into '||' in each chain of additions that holds a text operand. SQLite's '||' binds
// tighter than '*', so a term that is a product is put in parentheses.
void rewriteConcat(View& v) {
    bool plus = false;
    // Most work is avoided when the statement has no '+' at all.
    for (int k = 0; k < v.size() && !plus; ++k) plus = v[k].isOp("+");
    if (!plus) return;
    for (int k = 0; k < v.size(); ++k) {
        if (k > 0 && (isArith(v[k - 1]) || v[k - 1].isOp("~")))
            continue;  // not the start of a chain
        if (v[k].kind == K::Operator && v[k].text != u"-") continue;
        const Chain c = readChain(v, k, v.size());
        if (c.ops.empty()) continue;
        bool text = false, minus = false;
        for (int op : c.ops) minus = minus || v[op].text == u"-";
        for (const auto& [b, e] : c.terms) text = text || operandIsText(v, b, e);
        // A chain with a '-' counts as arithmetic and keeps its '+', as does one where no term is
        // known to be text.
        if (!text || minus) continue;
        for (int op : c.ops) v[op].replace(QStringLiteral("||"));
        for (const auto& [b, e] : c.terms) {
            // The first operand ends before the term does, so the term is a product: "'x' + a * 2"
            // becomes "'x' || (a * 2)".
            if (operandEnd(v, b) != e) {
                v[b].prefix += u'(';
                v[e - 1].suffix += u')';
            }
        }
    }
}

}  // namespace tavro::sql::tsql::detail
