// EXEC statements and literal values of T-SQL.
#include <QByteArray>

#include "kit/sql/tsqlbatch.h"
#include "kit/sql/tsqlliteral.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

using K = TokenKind;

QString unquote(QStringView literal) {
    if (literal.startsWith(u'N') || literal.startsWith(u'n')) literal = literal.mid(1);
    QStringView inner = literal.mid(1, literal.size() - (literal.endsWith(u'\'') ? 2 : 1));
    QString s = inner.toString();
    if (s.contains(u'\'')) s.replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

bool literalValue(const View& v, int kb, int ke, QVariant* out) {
    int sign = 1;
    if (ke - kb == 2 && v[kb].kind == K::Operator && (v[kb].text == u"-" || v[kb].text == u"+")) {
        sign = v[kb].text == u"-" ? -1 : 1;
        ++kb;
        if (v[kb].kind != K::Number) return false;
    }
    if (ke - kb != 1) return false;
    const Token& t = v[kb];
    switch (t.kind) {
        case K::String:
        case K::NString:
            *out = unquote(t.text);
            return true;
        case K::Number: {
            bool ok = false;
            const qlonglong i = t.text.toLongLong(&ok);
            if (ok) {
                *out = sign * i;
            } else {
                *out = sign * t.text.toDouble(&ok);
            }
            return ok;
        }
        case K::Binary:
            *out = QByteArray::fromHex(t.text.mid(2).toLatin1());
            return true;
        case K::Word:
            if (t.is("NULL")) {
                *out = QVariant();
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool parseExec(Tokens& tokens, int begin, int end, bool keyword, Step& step) {
    View v(tokens, begin, end);
    int p = keyword ? 1 : 0;
    if (p + 1 < v.size() && v[p].kind == K::Variable && v[p + 1].isOp("=")) {
        step.returnVariable = v[p].text.toString();
        p += 2;
    }
    if (p >= v.size() || !v[p].isWordLike())
        return false;  // EXEC ('...') / EXEC (@sql): dynamic SQL
    // [server.][db.][schema.]name, parts may be empty ("Qelda..SP_X")
    int e = p + 1;
    int last = p;
    while (e < v.size() && v[e].kind == K::Dot) {
        ++e;
        if (e < v.size() && v[e].isWordLike()) last = e++;
    }
    step.kind = Step::Kind::Exec;
    step.procedure = v[last].name();

    std::vector<int> commas = v.topCommas(e, v.size());
    commas.push_back(v.size());
    int a = e;
    for (int c : commas) {
        if (a == c) {
            if (c == v.size() && commas.size() == 1) break;  // no arguments
            return false;
        }
        ExecArg arg;
        int b = c;
        if (b - a >= 2 && v[a].kind == K::Variable && v[a + 1].isOp("=")) {
            arg.name = v[a].text.toString();
            a += 2;
        }
        if (b - a >= 2 && (v[b - 1].is("OUTPUT") || v[b - 1].is("OUT"))) {
            arg.output = true;
            --b;
        }
        if (b - a == 1 && v[a].kind == K::Parameter) {
            arg.kind = ExecArg::Kind::Parameter;
            arg.ref = v[a].text.toString();
        } else if (b - a == 1 && v[a].kind == K::Variable) {
            arg.kind = ExecArg::Kind::Variable;
            arg.ref = v[a].text.toString();
        } else if (b - a == 1 && v[a].is("DEFAULT")) {
            arg.kind = ExecArg::Kind::Default;
        } else if (literalValue(v, a, b, &arg.value)) {
            arg.kind = ExecArg::Kind::Literal;
        } else if (b - a == 1 && v[a].kind == K::Word) {
            arg.kind = ExecArg::Kind::Literal;  // T-SQL takes a bare word as a text argument
            arg.value = v[a].text.toString();
        } else {
            return false;
        }
        step.args.push_back(std::move(arg));
        a = c + 1;
    }
    return true;
}

}  // namespace tavro::sql::tsql::detail
