// UPDATE, DELETE and INSERT forms that SQLite writes differently.
#include <QStringList>

#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

enum class Join { First, Comma, Inner, Left, Right, Full, Cross };

// One table source of a FROM clause: "[join words] name [AS] [alias] [ON cond]".
struct Source {
    int b = 0;               // first position, join words included
    int srcB = 0, srcE = 0;  // the source itself with its alias
    int nameE = 0;           // end of the name (or of the derived table)
    QString name, alias;
    Join join = Join::First;
    int onB = -1, onE = -1;  // the ON condition
    int e = 0;
};

bool isJoinWord(const Token& t) {
    return t.is("JOIN") || t.is("INNER") || t.is("LEFT") || t.is("RIGHT") || t.is("FULL") ||
           t.is("CROSS") || t.is("OUTER") || t.is("ON") || t.is("WHERE");
}

// Parses the sources of [from, to); false when the clause has a shape we do not take apart.
bool parseSources(const View& v, int from, int to, std::vector<Source>& out) {
    int q = from;
    Join join = Join::First;
    int b = from;
    while (q < to) {
        Source s;
        s.b = b;
        s.join = join;
        s.srcB = q;
        if (v[q].kind == K::LParen) {
            if (v.match(q) < 0) return false;
            s.nameE = v.match(q) + 1;
        } else {
            s.nameE = v.nameEnd(q);
            if (s.nameE == q) return false;
            s.name = v[s.nameE - 1].name();
            if (s.nameE < to && v[s.nameE].kind == K::LParen && v.match(s.nameE) > 0)
                s.nameE = v.match(s.nameE) + 1;  // table-valued function
        }
        int e = s.nameE;
        if (v.is(e, "AS")) ++e;
        if (e < to && v[e].isWordLike() && !isJoinWord(v[e])) s.alias = v[e++].name();
        s.srcE = e;
        if (v.is(e, "ON")) {
            s.onB = e + 1;
            int k = s.onB;
            while (k < to &&
                   !(v[k].kind == K::Comma || v[k].is("JOIN") || v[k].is("INNER") ||
                     v[k].is("LEFT") || v[k].is("RIGHT") || v[k].is("FULL") || v[k].is("CROSS"))) {
                if (v[k].kind == K::LParen && v.match(k) > k) k = v.match(k);
                ++k;
            }
            s.onE = e = k;
        }
        s.e = e;
        out.push_back(s);
        if (e >= to) break;
        b = e;
        if (v[e].kind == K::Comma) {
            join = Join::Comma;
            q = e + 1;
            continue;
        }
        join = v[e].is("LEFT")    ? Join::Left
               : v[e].is("RIGHT") ? Join::Right
               : v[e].is("FULL")  ? Join::Full
               : v[e].is("CROSS") ? Join::Cross
                                  : Join::Inner;
        while (e < to && !v[e].is("JOIN")) ++e;
        if (e >= to) return false;
        q = e + 1;
    }
    return true;
}

// TOP n / TOP (n) at p: the count's text, and the position after it.
int readTop(const View& v, int p, QString* count) {
    if (!v.is(p, "TOP") || p + 1 >= v.size()) return p;
    if (v[p + 1].kind == K::LParen && v.match(p + 1) > p) {
        *count = v.render(p + 1, v.match(p + 1) + 1);
        return v.match(p + 1) + 1;
    }
    *count = v[p + 1].text.toString();
    return p + 2;
}

bool mentions(const View& v, int b, int e, const QString& name) {
    for (int k = b; k + 1 < e; ++k)
        if (v[k].isWordLike() && v[k + 1].kind == K::Dot &&
            v[k].name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString adaptUpdate(View& v) {
    QString top;
    const int p = readTop(v, 1, &top);
    v.remove(1, p);
    const int tgtE = v.nameEnd(p);
    if (tgtE == p || !v.is(tgtE, "SET")) return {};
    const QString target = v[tgtE - 1].name();
    const int set = tgtE;
    const int from = v.findTop(set + 1, v.size(), "FROM");
    const int where = v.findTop(from > 0 ? from + 1 : set + 1, v.size(), "WHERE");
    const int setEnd = from > 0 ? from : where > 0 ? where : v.size();

    // SET A.X = ... : SQLite names the column alone.
    std::vector<int> commas = v.topCommas(set + 1, setEnd);
    commas.push_back(setEnd);
    int a = set + 1;
    for (int c : commas) {
        const int e = v.nameEnd(a);
        if (e - a > 1) v.remove(a, e - 1);
        if (e < c && v[e].kind == K::Operator && v[e].text.size() == 2 && v[e].text[1] == u'=' &&
            QStringView(u"+-*/%").contains(v[e].text[0]))
            v[e].replace(QStringLiteral("= ") + v[e - 1].text.toString() + u' ' + v[e].text[0]);
        a = c + 1;
    }
    const QString whereText = where > 0 ? v.render(where + 1, v.size()) : QString();

    if (from < 0) {
        if (top.isEmpty()) return v.render(0, v.size());
        return v.render(0, where > 0 ? where : v.size()) +
               QStringLiteral(" WHERE rowid IN (SELECT rowid FROM ") + v.render(p, tgtE) +
               (where > 0 ? QStringLiteral(" WHERE ") + whereText : QString()) +
               QStringLiteral(" LIMIT ") + top + u')';
    }
    if (!top.isEmpty()) return {};
    const int fromEnd = where > 0 ? where : v.size();
    std::vector<Source> src;
    if (!parseSources(v, from + 1, fromEnd, src)) return {};
    int m = -1;
    for (size_t i = 0; i < src.size() && m < 0; ++i)
        if (src[i].alias.compare(target, Qt::CaseInsensitive) == 0) m = int(i);
    for (size_t i = 0; i < src.size() && m < 0; ++i)
        if (src[i].alias.isEmpty() && src[i].name.compare(target, Qt::CaseInsensitive) == 0)
            m = int(i);
    if (m < 0) return v.render(0, v.size());  // the target is not among the sources: same meaning
    const Source& t = src[size_t(m)];
    if (t.name.isEmpty()) return {};
    const QString table = v.render(t.srcB, t.nameE);
    const QString setText = v.render(set, setEnd);

    bool outer = t.join == Join::Right || t.join == Join::Full ||
                 (m == 0 && src.size() > 1 && src[1].join != Join::Inner &&
                  src[1].join != Join::Comma && src[1].join != Join::Cross);
    for (size_t i = 0; i < src.size() && !outer; ++i)
        if (int(i) != m && src[i].onB >= 0 && src[i].join != Join::Inner &&
            (mentions(v, src[i].onB, src[i].onE, target) ||
             mentions(v, src[i].onB, src[i].onE, t.name)))
            outer = true;
    if (outer) {
        // The target takes part in an outer join: join a copy of it and match rows by rowid.
        const QString ref = t.alias.isEmpty() ? t.name : t.alias;
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" AS __t ") + setText +
               QStringLiteral(" FROM ") + v.render(from + 1, t.srcB) +
               QStringLiteral("(SELECT rowid AS __rid, * FROM ") + table + QStringLiteral(") AS ") +
               ref + u' ' + v.render(t.srcE, fromEnd) + QStringLiteral(" WHERE __t.rowid = ") +
               ref + QStringLiteral(".__rid") +
               (where > 0 ? QStringLiteral(" AND (") + whereText + u')' : QString());
    }
    QStringList conds;
    if (t.onB >= 0) conds << v.render(t.onB, t.onE);
    QString fromText;
    bool firstOther = true;
    for (size_t i = 0; i < src.size(); ++i) {
        if (int(i) == m) continue;
        const Source& s = src[i];
        if (firstOther || s.join == Join::Inner || s.join == Join::Comma || s.join == Join::Cross) {
            fromText += (firstOther ? QString() : QStringLiteral(", ")) + v.render(s.srcB, s.srcE);
            if (s.onB >= 0) conds << v.render(s.onB, s.onE);
        } else {
            fromText += u' ' + v.render(s.b, s.e);
        }
        firstOther = false;
    }
    if (where > 0) conds << whereText;
    QString out = QStringLiteral("UPDATE ") + table +
                  (t.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + t.alias) + u' ' +
                  setText;
    if (!fromText.isEmpty()) out += QStringLiteral(" FROM ") + fromText;
    if (!conds.isEmpty())
        out += QStringLiteral(" WHERE (") + conds.join(QStringLiteral(") AND (")) + u')';
    return out;
}

QString adaptDelete(View& v) {
    QString top;
    int p = readTop(v, 1, &top);
    v.remove(1, p);
    const bool hasFrom = v.is(p, "FROM");
    if (hasFrom) ++p;
    const int tgtE = v.nameEnd(p);
    if (tgtE == p) return {};
    const QString target = v[tgtE - 1].name();
    const QString targetText = v.render(p, tgtE);
    if (v.is(tgtE, "FROM")) {
        // DELETE A FROM T A JOIN ...: the rows of T that the join selects.
        std::vector<Source> src;
        const int where = v.findTop(tgtE + 1, v.size(), "WHERE");
        if (!parseSources(v, tgtE + 1, where > 0 ? where : v.size(), src)) return {};
        QString table = targetText;
        for (const Source& s : src)
            if (!s.name.isEmpty() &&
                (s.alias.compare(target, Qt::CaseInsensitive) == 0 ||
                 (s.alias.isEmpty() && s.name.compare(target, Qt::CaseInsensitive) == 0)))
                table = v.render(s.srcB, s.nameE);
        return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid IN (SELECT ") +
               targetText + QStringLiteral(".rowid FROM ") + v.render(tgtE + 1, v.size()) +
               (top.isEmpty() ? QString() : QStringLiteral(" LIMIT ") + top) + u')';
    }
    if (!hasFrom) v[p].prefix += QStringLiteral("FROM ");
    if (top.isEmpty()) return v.render(0, v.size());
    const int where = v.findTop(tgtE, v.size(), "WHERE");
    return v.render(0, where > 0 ? where : v.size()) +
           QStringLiteral(" WHERE rowid IN (SELECT rowid FROM ") + targetText +
           (where > 0 ? QStringLiteral(" WHERE ") + v.render(where + 1, v.size()) : QString()) +
           QStringLiteral(" LIMIT ") + top + u')';
}

QString adaptInsert(View& v) {
    int p = 1;
    if (!v.is(p, "INTO") && p < v.size())
        v[p].prefix += QStringLiteral("INTO ");
    else
        ++p;
    const int output = v.findTop(p, v.size(), "OUTPUT");
    if (v.findTop(p, v.size(), "EXEC") >= 0 || v.findTop(p, v.size(), "EXECUTE") >= 0)
        return {};  // INSERT ... EXEC: the procedure's rows cannot feed an INSERT here
    if (output < 0) return v.render(0, v.size());
    // OUTPUT INSERTED.X -> RETURNING X
    int end = output + 1;
    while (end < v.size() && !v[end].is("VALUES") && !v[end].is("SELECT") &&
           !v[end].is("DEFAULT")) {
        if (v[end].is("INTO")) return {};
        ++end;
    }
    for (int k = output + 1; k + 1 < end; ++k)
        if (v[k].is("INSERTED") && v[k + 1].kind == K::Dot) v.remove(k, k + 2);
    const QString returning = v.render(output + 1, end);
    v.remove(output, end);
    return v.render(0, v.size()) + QStringLiteral(" RETURNING ") + returning;
}

}  // namespace

QString adaptDml(Tokens& t, int begin, int end) {
    View v(t, begin, end);
    if (v.size() < 2) return v.render(0, v.size());
    if (v[0].is("UPDATE")) return adaptUpdate(v);
    if (v[0].is("DELETE")) return adaptDelete(v);
    return adaptInsert(v);
}

}  // namespace tavro::sql::tsql::detail
