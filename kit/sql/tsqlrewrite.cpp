// Token-level rewrites of one statement: names, table hints, literals, TOP and select-list
// aliases. Function calls and concatenation are in tsqlconvert.cpp.
#include "kit/sql/tsqlliteral.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

void rewriteCalls(View& v);
void rewriteConcat(View& v);

namespace {

using K = TokenKind;

bool isLockHint(const Token& t) {
    return t.isAny({"NOLOCK", "READUNCOMMITTED", "UPDLOCK", "ROWLOCK", "HOLDLOCK", "READPAST",
                    "TABLOCK", "TABLOCKX", "XLOCK", "PAGLOCK", "NOWAIT", "SERIALIZABLE",
                    "REPEATABLEREAD", "READCOMMITTED", "READCOMMITTEDLOCK", "SNAPSHOT", "NOEXPAND",
                    "FORCESEEK", "FORCESCAN"});
}

// Position after a schema-qualified name starting at k, stripping "dbo." / "db.dbo." / "db.."
// (and the same in brackets): there is one database and one schema here.
int stripQualifiers(View& v, int k) {
    if (!v.kindAt(k + 1, K::Dot)) return k + 1;
    std::vector<int> parts{k};  // position of each part, -1 for an empty one ("db..X")
    std::vector<int> dots;      // position of the dot after each part
    int j = k + 1;
    while (j < v.size() && v[j].kind == K::Dot) {
        dots.push_back(j);
        if (j + 1 < v.size() && v[j + 1].kind == K::Dot) {
            parts.push_back(-1);
            j += 1;
        } else if (j + 1 < v.size() && v[j + 1].isWordLike()) {
            parts.push_back(j + 1);
            j += 2;
        } else {
            break;
        }
    }
    int schema = -1;
    for (size_t i = 0; i + 1 < parts.size() && i < dots.size(); ++i) {
        if (parts[i] < 0 || v[parts[i]].nameIs("dbo")) schema = int(i);
    }
    if (schema >= 0) v.remove(k, dots[size_t(schema)] + 1);
    return j;
}

// A literal with NUL characters: SQLite reads a statement only up to its first NUL, so the
// characters travel as char(0) between the literal's other parts.
QString literalWithNuls(QStringView literal) {
    const QStringList parts = unquote(literal).split(QChar(0));
    QStringList quoted;
    for (QString p : parts) quoted << u'\'' + p.replace(u'\'', QStringLiteral("''")) + u'\'';
    return u'(' + quoted.join(QStringLiteral(" || char(0) || ")) + u')';
}

// Names, literals, hints and globals. Works before the statement's structure is read.
// Returns whether tokens were removed (the statement's view must then be read again).
bool rewriteLexical(View& v) {
    bool removed = false;
    for (int k = 0; k < v.size(); ++k) {
        Token& tok = v[k];
        switch (tok.kind) {
            case K::NString:
            case K::String:
                if (tok.text.contains(QChar(0)))
                    tok.replace(literalWithNuls(tok.text));
                else if (tok.kind == K::NString)
                    tok.replace(tok.text.mid(1).toString());
                break;
            case K::Global:
                if (equalsKeyword(tok.text, "@@IDENTITY"))
                    tok.replace(QStringLiteral("last_insert_rowid()"));
                else if (equalsKeyword(tok.text, "@@ROWCOUNT"))
                    tok.replace(QStringLiteral("changes()"));
                break;
            case K::Word:
            case K::Bracketed:
            case K::DoubleQuoted:
                if (tok.is("CURRENT_TIMESTAMP")) {
                    tok.replace(QStringLiteral("tsql_getdate()"));
                } else if (tok.is("WITH") && v.kindAt(k + 1, K::LParen) && k + 2 < v.size() &&
                           (isLockHint(v[k + 2]) || v[k + 2].is("INDEX")) && v.match(k + 1) > 0) {
                    const int close = v.match(k + 1);
                    v.remove(k, close + 1);
                    removed = true;
                    k = close;
                } else if (tok.is("OPTION") && v.kindAt(k + 1, K::LParen) && v.match(k + 1) > 0) {
                    const int close = v.match(k + 1);
                    v.remove(k, close + 1);
                    removed = true;
                    k = close;
                } else if (k == 0 || v[k - 1].kind != K::Dot) {
                    if (tok.nameIs("INFORMATION_SCHEMA") && v.kindAt(k + 1, K::Dot) &&
                        k + 2 < v.size() && v[k + 2].isWordLike()) {
                        // The catalogue views are plain views named INFORMATION_SCHEMA_<NAME>.
                        tok.replace(QStringLiteral("INFORMATION_SCHEMA_") +
                                    v[k + 2].name().toUpper());
                        v.remove(k + 1, k + 3);
                        removed = true;
                        k += 2;
                    } else if (v.kindAt(k + 1, K::Dot)) {
                        k = stripQualifiers(v, k) - 1;
                        removed = true;
                    }
                }
                break;
            case K::LParen:
                // Old-style hint after a table name: "FROM T (NOLOCK)".
                if (k > 0 && v[k - 1].isWordLike() && !v[k - 1].is("WITH") && k + 1 < v.size() &&
                    isLockHint(v[k + 1]) && v.match(k) > 0) {
                    const int close = v.match(k);
                    v.remove(k, close + 1);
                    removed = true;
                    k = close;
                }
                break;
            default:
                break;
        }
        // SQLite's [names] cannot hold ']': T-SQL's "]]" escape becomes a "quoted" name.
        if (tok.kind == K::Bracketed && !tok.removed && !tok.replaced &&
            tok.text.contains(QStringLiteral("]]"))) {
            QString name = tok.name();
            name.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            tok.replace(u'"' + name + u'"');
        }
    }
    return removed;
}

bool isClauseWord(const Token& t) {
    return t.is("FROM") || t.is("INTO") || t.is("WHERE") || t.is("GROUP") || t.is("HAVING") ||
           t.is("ORDER") || t.is("UNION") || t.is("EXCEPT") || t.is("INTERSECT");
}

bool isSetOperator(const View& v, int k) {
    return v.is(k, "UNION") || v.is(k, "EXCEPT") || v.is(k, "INTERSECT");
}

// "SELECT Alias = expr" is T-SQL's alias form; SQLite would read a comparison.
void rewriteAliases(View& v, int from) {
    int listEnd = from;
    while (listEnd < v.size()) {
        const Token& t = v[listEnd];
        if (t.kind == K::LParen && v.match(listEnd) > listEnd) {
            listEnd = v.match(listEnd) + 1;
            continue;
        }
        if (t.kind == K::RParen || t.kind == K::Semicolon || isClauseWord(t)) break;
        ++listEnd;
    }
    std::vector<int> commas = v.topCommas(from, listEnd);
    commas.push_back(listEnd);
    int s = from;
    for (int c : commas) {
        if (s >= c) {
            s = c + 1;
            continue;
        }
        const Token& first = v[s];
        const bool named = first.kind == K::Bracketed || first.kind == K::DoubleQuoted ||
                           first.kind == K::String ||
                           (first.kind == K::Word && !first.is("CASE") && !first.is("NOT"));
        if (named && s + 2 < c && v[s + 1].isOp("=")) {
            const QString alias = first.text.toString();  // SQLite takes 'x' as an alias too
            v.remove(s, s + 2);
            v[c - 1].suffix += QStringLiteral(" AS ") + alias;
        }
        s = c + 1;
    }
}

// TOP n of each SELECT becomes LIMIT n at the end of that SELECT. Returns false for TOP forms
// SQLite cannot express (PERCENT, WITH TIES).
bool rewriteSelects(View& v) {
    for (int k = 0; k < v.size(); ++k) {
        if (!v[k].is("SELECT")) continue;
        int j = k + 1;
        if (v.is(j, "DISTINCT") || v.is(j, "ALL")) ++j;
        QString count;
        int topEnd = j;
        if (v.is(j, "TOP") && j + 1 < v.size()) {
            const Token& n = v[j + 1];
            if (n.kind == K::LParen && v.match(j + 1) > j + 1) {
                topEnd = v.match(j + 1) + 1;
                count = v.render(j + 1, topEnd);
            } else if (n.kind == K::Number || n.kind == K::Parameter || n.kind == K::Variable) {
                topEnd = j + 2;
                count = n.text.toString();
            } else {
                return false;
            }
            if (v.is(topEnd, "PERCENT")) {
                if (count != QLatin1String("100") && count != QLatin1String("(100)")) return false;
                count.clear();  // every row: no limit at all
                ++topEnd;
            }
            if (v.is(topEnd, "WITH") && v.is(topEnd + 1, "TIES")) return false;
        }
        rewriteAliases(v, topEnd);
        if (topEnd == j) continue;
        const bool afterSetOp = k > 0 && (isSetOperator(v, k - 1) || v.is(k - 1, "ALL"));
        int e = topEnd;
        while (e < v.size()) {
            const Token& t = v[e];
            if (t.kind == K::LParen && v.match(e) > e) {
                e = v.match(e) + 1;
                continue;
            }
            if (t.kind == K::RParen || t.kind == K::Semicolon || isSetOperator(v, e) ||
                (afterSetOp && t.is("ORDER")))
                break;
            ++e;
        }
        v.remove(j, topEnd);
        if (count.isEmpty()) continue;
        const bool member = afterSetOp || isSetOperator(v, e);
        if (member) {
            // A limit on one member of a compound select needs a sub-select of its own.
            v[k].prefix += QStringLiteral("SELECT * FROM (");
            v[e - 1].suffix += QStringLiteral(" LIMIT ") + count + u')';
        } else {
            v[e - 1].suffix += QStringLiteral(" LIMIT ") + count;
        }
    }
    return true;
}

// "FROM FN(a, b, ...)" (also after JOIN) calls a table-valued function. SQLite re-checks the
// equality of each argument past the 16th itself, and NULL = NULL is never true, so the arguments
// travel packed in one value: FN(tsql_tvfargs(a, b, ...)). The connection unpacks them.
void rewriteTableFunctions(View& v) {
    for (int k = 0; k + 2 < v.size(); ++k) {
        if (!v.is(k, "FROM") && !v.is(k, "JOIN") && !v.is(k, "APPLY")) continue;
        const int n = v.nameEnd(k + 1);
        if (n == k + 1 || n >= v.size() || v[n].kind != TokenKind::LParen) continue;
        const int close = v.match(n);
        if (close <= n + 1) continue;  // "FN()": nothing to pack
        v[n].suffix += QStringLiteral("tsql_tvfargs(");
        v[close].prefix.prepend(u')');
    }
}

// Count of TOP or OFFSET/FETCH at k: a number, parameter, variable or parenthesised
// expression. Returns the position after it, or -1.
int readCount(const View& v, int k, QString* count) {
    if (k >= v.size()) return -1;
    const Token& n = v[k];
    if (n.kind == K::LParen && v.match(k) > k) {
        *count = v.render(k, v.match(k) + 1);
        return v.match(k) + 1;
    }
    if (n.kind == K::Number || n.kind == K::Parameter || n.kind == K::Variable) {
        *count = n.text.toString();
        return k + 1;
    }
    return -1;
}

// ORDER BY ... OFFSET n ROWS [FETCH NEXT m ROWS ONLY] is LIMIT m OFFSET n.
void rewriteOffsets(View& v) {
    for (int k = 1; k < v.size(); ++k) {
        if (!v[k].is("OFFSET")) continue;
        QString offset, fetch = QStringLiteral("-1");
        int j = readCount(v, k + 1, &offset);
        if (j < 0 || !(v.is(j, "ROWS") || v.is(j, "ROW"))) continue;
        ++j;
        if (v.is(j, "FETCH") && (v.is(j + 1, "NEXT") || v.is(j + 1, "FIRST"))) {
            const int e = readCount(v, j + 2, &fetch);
            if (e < 0 || !(v.is(e, "ROWS") || v.is(e, "ROW")) || !v.is(e + 1, "ONLY")) continue;
            j = e + 2;
        }
        v[k].replace(QStringLiteral("LIMIT ") + fetch + QStringLiteral(" OFFSET ") + offset);
        v.remove(k + 1, j);
        k = j - 1;
    }
}

// "name LIKE 'prefix%'" is also written as a range on the name, which an index on the name (in
// the column's own collation) serves; the LIKE still decides, and every text it matches lies in
// the range. The range's upper end is the prefix followed by U+FFFF, the last character.
// Left alone: NOT LIKE, ESCAPE, other patterns, operands that are not a plain name, and prefixes
// that could be read as a signed or fractional number ('-5%' matches -50, which is below -5).
bool likeNeighbourBefore(const View& v, int j) {
    if (j < 0) return true;
    const Token& t = v[j];
    return t.kind == K::LParen || t.kind == K::Comma ||
           t.isAny({"AND", "OR", "NOT", "WHERE", "ON", "HAVING", "WHEN"});
}
bool likeNeighbourAfter(const View& v, int j) {
    if (j >= v.size()) return true;
    const Token& t = v[j];
    return t.kind == K::RParen || t.kind == K::Comma || t.kind == K::Semicolon ||
           t.isAny({"AND", "OR", "THEN", "ELSE", "END", "ORDER", "GROUP", "HAVING", "UNION",
                    "EXCEPT", "INTERSECT", "LIMIT"});
}

void rewriteLikePrefixes(View& v) {
    for (int k = 1; k + 1 < v.size(); ++k) {
        if (!v[k].is("LIKE")) continue;
        const Token& lit = v[k + 1];
        if (lit.kind != K::String && lit.kind != K::NString) continue;
        if (lit.text.contains(QChar(0))) continue;
        if (!v[k - 1].isWordLike() || v[k - 1].isAny({"END", "NULL", "ELSE", "THEN"})) continue;
        int j = k - 1;
        while (j >= 2 && v[j - 1].kind == K::Dot && v[j - 2].isWordLike()) j -= 2;
        if (!likeNeighbourBefore(v, j - 1) || !likeNeighbourAfter(v, k + 2)) continue;
        const QString pattern = unquote(lit.text);
        if (pattern.size() < 2 || !pattern.endsWith(u'%')) continue;
        QString prefix = pattern.left(pattern.size() - 1);
        if (prefix.contains(u'%') || prefix.contains(u'_') || prefix.contains(u'[') ||
            prefix.startsWith(u'-') || prefix.startsWith(u'+') || prefix.startsWith(u'.'))
            continue;
        const QString name = v.render(j, k).trimmed();
        prefix.replace(u'\'', QStringLiteral("''"));
        v[j].rangePrefix += u'(';
        v[k + 1].rangeSuffix += QStringLiteral(" AND %1 >= '%2' AND %1 < '%2%3')")
                                    .arg(name, prefix, QString(QChar(0xFFFF)));
        k += 1;
    }
}

bool hasUnsupported(const View& v) {
    for (int k = 0; k + 1 < v.size(); ++k) {
        if ((v.is(k, "CROSS") || v.is(k, "OUTER")) && v.is(k + 1, "APPLY")) return true;
        if (v.is(k, "PIVOT") || v.is(k, "UNPIVOT")) return true;
        if (v.is(k, "FOR") && (v.is(k + 1, "XML") || v.is(k + 1, "JSON"))) return true;
    }
    return false;
}

}  // namespace

namespace {

bool rewriteStructure(View& v) {
    if (hasUnsupported(v)) return false;
    rewriteCalls(v);
    rewriteConcat(v);
    rewriteLikePrefixes(v);
    rewriteTableFunctions(v);
    rewriteOffsets(v);
    return rewriteSelects(v);
}

}  // namespace

bool rewriteExpressions(Tokens& t, int begin, int end) {
    {
        View v(t, begin, end);
        if (!rewriteLexical(v)) return rewriteStructure(v);
    }
    View v(t, begin, end);  // without the removed tokens
    return rewriteStructure(v);
}

}  // namespace tavro::sql::tsql::detail
