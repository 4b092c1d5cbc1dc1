// What the select lists of a statement say about the types of its result columns, read from the
// T-SQL before it is adapted: SQLite reports no declared type for an expression column, while
// SQL Server gives CONVERT(DATETIME, ...) or CAST(... AS DATE) the type they name, and an alias of
// a column (or of ISNULL(column, ...)) the column's own type.
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

// [b, e) is a plain column reference ("X", "[X]", "T.X"): its last name, else empty.
QString plainName(const View& v, int b, int e) {
    if (b >= e || !v[e - 1].isWordLike()) return {};
    for (int k = b; k < e; ++k) {
        const bool name = (k - b) % 2 == 0;
        if (name ? !v[k].isWordLike() : v[k].kind != K::Dot) return {};
    }
    if ((e - b) % 2 == 0) return {};
    if (v[e - 1].isAny({"NULL", "TRUE", "FALSE"})) return {};
    return v[e - 1].name().toUpper();
}

bool isCall(const View& v, int b, int e, std::initializer_list<Kw> names) {
    return e - b >= 3 && v[b].kind == K::Word && v[b].isAny(names) && v[b + 1].kind == K::LParen &&
           v.match(b + 1) == e - 1;
}

// The type a CAST or CONVERT at [b, e) names ("DATETIME", "NVARCHAR(150)"), else empty.
QString conversionType(const View& v, int b, int e) {
    if (isCall(v, b, e, {"CAST"})) {
        const int as = v.findTop(b + 2, e - 1, "AS");
        return as > 0 ? v.render(as + 1, e - 1).simplified().remove(u' ').toUpper() : QString();
    }
    if (isCall(v, b, e, {"CONVERT"})) {
        const std::vector<int> commas = v.topCommas(b + 2, e - 1);
        return commas.empty() ? QString()
                              : v.render(b + 2, commas[0]).simplified().remove(u' ').toUpper();
    }
    return {};
}

// End of the select list that starts at k.
int listEnd(const View& v, int k) {
    while (k < v.size()) {
        const Token& t = v[k];
        if (t.kind == K::LParen && v.match(k) > k) {
            k = v.match(k) + 1;
            continue;
        }
        if (t.kind == K::RParen || t.kind == K::Semicolon ||
            t.isAny({"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT",
                     "INTERSECT"}))
            break;
        ++k;
    }
    return k;
}

// Start of the select list after SELECT at k: DISTINCT/ALL and TOP n [PERCENT] [WITH TIES].
int listStart(const View& v, int k) {
    int j = k + 1;
    if (v.is(j, "DISTINCT") || v.is(j, "ALL")) ++j;
    if (v.is(j, "TOP") && j + 1 < v.size()) {
        j = v[j + 1].kind == K::LParen && v.match(j + 1) > j + 1 ? v.match(j + 1) + 1 : j + 2;
        if (v.is(j, "PERCENT")) ++j;
        if (v.is(j, "WITH") && v.is(j + 1, "TIES")) j += 2;
    }
    return j;
}

}  // namespace

void collectResultHints(const View& v, Step& step) {
    bool outermost = true;
    for (int k = 0; k < v.size(); ++k) {
        if (!v[k].is("SELECT")) continue;
        const int from = listStart(v, k), to = listEnd(v, from);
        std::vector<int> commas = v.topCommas(from, to);
        commas.push_back(to);
        int s = from, position = 0;
        bool starSeen = false;
        for (int c : commas) {
            if (s >= c) {
                s = c + 1;
                continue;
            }
            QString alias;
            int eb = s, ee = c;
            if (c - s >= 3 && v[c - 2].is("AS") && v[c - 1].isWordLike()) {
                alias = v[c - 1].name();
                ee = c - 2;
            } else if (c - s >= 2 && v[c - 1].isWordLike() && !v[c - 1].is("END") &&
                       v[c - 2].kind != K::Dot && v[c - 2].kind != K::Operator &&
                       !v[c - 2].is("AS")) {
                alias = v[c - 1].name();
                ee = c - 1;
            } else if (c - s >= 3 && v[s].isWordLike() && v[s + 1].isOp("=")) {
                alias = v[s].name();
                eb = s + 2;
            }
            if (v[ee - 1].isOp("*")) starSeen = true;
            const QString type = conversionType(v, eb, ee);
            QString source = plainName(v, eb, ee);
            if (source.isEmpty() && isCall(v, eb, ee, {"ISNULL", "COALESCE", "IFNULL"})) {
                const std::vector<int> args = v.topCommas(eb + 2, ee - 1);
                if (!args.empty()) source = plainName(v, eb + 2, args[0]);
            }
            const QString key = alias.toUpper();
            if (!type.isEmpty()) {
                if (!key.isEmpty()) step.columnTypes.insert(key, type);
                if (outermost && !starSeen) step.columnTypesAt.insert(position, type);
            } else if (!source.isEmpty() && !key.isEmpty() && key != source) {
                step.columnSources.insert(key, source);
            }
            ++position;
            s = c + 1;
        }
        outermost = false;
    }
}

}  // namespace tavro::sql::tsql::detail
