// A batch of T-SQL statements to the steps of a Plan.
#include "kit/sql/tsqlbatch.h"

#include <QSet>

#include "kit/sql/tsqlliteral.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

bool wordIn(const Token& t, std::initializer_list<Kw> kws) { return t.isAny(kws); }

QString rawText(const Tokens& t, int begin, int end) {
    QString s;
    for (int i = begin; i < end; ++i) s += t[size_t(i)].text;
    return s;
}

Step sqlStep(QString sql) {
    Step s;
    s.kind = Step::Kind::Sql;
    s.sql = std::move(sql);
    return s;
}

// Session options that change nothing here.
bool isHarmlessOption(const View& v) {
    return v.size() >= 2 &&
           wordIn(v[1], {"NOCOUNT", "XACT_ABORT", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS",
                         "ARITHABORT", "CONCAT_NULL_YIELDS_NULL", "QUOTED_IDENTIFIER",
                         "NUMERIC_ROUNDABORT", "DATEFORMAT", "LANGUAGE", "TRANSACTION",
                         "LOCK_TIMEOUT", "DEADLOCK_PRIORITY", "TEXTSIZE", "ANSI_NULL_DFLT_ON"});
}

class Builder {
  public:
    Builder(Tokens& t) : m_t(t) {}

    // Adds the steps of one statement; false when it had to pass through unchanged.
    bool add(int tb, int te, Kind kind, bool first);
    Plan plan;

  private:
    bool addSet(int tb, int te);
    bool addDeclare(int tb, int te);
    bool addSelect(int tb, int te);
    bool addConditional(int itb, int ite, int stb, int ste, Kind kind);
    bool addAssignment(View& v, int tb, int te);
    bool addTran(int tb, int te);
    bool addDdl(int tb, int te);
    Tokens& m_t;
    QSet<QString> m_declared;  // upper-cased
    friend Plan detail::buildPlan(Tokens&, const QString&);
};

bool Builder::add(int tb, int te, Kind kind, bool first) {
    switch (kind) {
        case Kind::Exec: {
            Step s;
            if (!parseExec(m_t, tb, te, true, s)) return false;
            plan.steps.push_back(std::move(s));
            return true;
        }
        case Kind::Other: {
            // A batch may begin with a procedure name and its arguments, without EXEC.
            Step s;
            if (first && parseExec(m_t, tb, te, false, s)) {
                plan.steps.push_back(std::move(s));
                return true;
            }
            break;
        }
        case Kind::Set:
            return addSet(tb, te);
        case Kind::Declare:
            return addDeclare(tb, te);
        case Kind::Tran:
            return addTran(tb, te);
        case Kind::Ddl:
            return addDdl(tb, te);
        case Kind::Print:
            return true;  // messages have nowhere to go
        case Kind::Truncate: {
            View v(m_t, tb, te);
            if (v.size() < 3 || !v.is(1, "TABLE")) return false;
            v[0].replace(QStringLiteral("DELETE"));
            v[1].replace(QStringLiteral("FROM"));
            break;
        }
        default:
            break;
    }
    Step hints;
    bool topOrdered = false;
    if (kind == Kind::Select || kind == Kind::With) {
        const View v(m_t, tb, te);
        collectResultHints(v, hints);
        const int top = v.is(1, "DISTINCT") || v.is(1, "ALL") ? 2 : 1;
        topOrdered = v.is(0, "SELECT") && v.is(top, "TOP") && v.findTop(0, v.size(), "ORDER") > 0;
    }
    if (!rewriteExpressions(m_t, tb, te)) return false;
    if (kind == Kind::Select) {
        if (!addSelect(tb, te)) return false;
        Step& added = plan.steps.last();
        added.columnTypes = hints.columnTypes;
        added.columnTypesAt = hints.columnTypesAt;
        added.columnSources = hints.columnSources;
        if (topOrdered && added.kind == Step::Kind::Sql) {
            bool ranged = false;
            for (int i = tb; i < te && !ranged; ++i) ranged = !m_t[size_t(i)].rangeSuffix.isEmpty();
            if (ranged) added.orderedSql = renderTokens(m_t, tb, te, false);
        }
        return true;
    }
    if (kind == Kind::Update || kind == Kind::Delete || kind == Kind::Insert) {
        QString sql = adaptDml(m_t, tb, te);
        if (sql.isNull()) return false;
        plan.steps.push_back(sqlStep(std::move(sql)));
        return true;
    }
    plan.steps.push_back(sqlStep(renderTokens(m_t, tb, te)));
    return true;
}

// SELECT @a = x ... is an Assign step; any other SELECT an Sql step.
bool Builder::addSelect(int tb, int te) {
    // The second significant token tells an assignment; read the view only then.
    int second = tb + 1;
    while (second < te && (m_t[size_t(second)].isTrivia() || m_t[size_t(second)].removed)) ++second;
    if (second < te && m_t[size_t(second)].kind == K::Variable) {
        View v(m_t, tb, te);
        if (v.size() > 2 && v[0].is("SELECT") && v[2].kind == K::Operator &&
            v[2].text.endsWith(u'='))
            return addAssignment(v, tb, te);
    }
    plan.steps.push_back(sqlStep(renderTokens(m_t, tb, te)));
    return true;
}

// SELECT @a = x, @b = y FROM ...: the expressions are selected, the variables take them.
bool Builder::addAssignment(View& v, int tb, int te) {
    Step s;
    s.kind = Step::Kind::Assign;
    int listEnd = v.size();
    for (int k = 1; k < v.size(); ++k) {
        if (v[k].kind == K::LParen && v.match(k) > k) {
            k = v.match(k);
        } else if (wordIn(v[k], {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION"})) {
            listEnd = k;
            break;
        }
    }
    std::vector<int> commas = v.topCommas(1, listEnd);
    commas.push_back(listEnd);
    int a = 1;
    for (int c : commas) {
        if (c - a < 3 || v[a].kind != K::Variable || v[a + 1].kind != K::Operator ||
            !v[a + 1].text.endsWith(u'='))
            return false;
        s.variables << v[a].text.toString();
        if (v[a + 1].text == u"=")
            v.remove(a, a + 2);
        else  // @a += x: SELECT @a + x
            v[a + 1].replace(v[a + 1].text.chopped(1).toString());
        a = c + 1;
    }
    s.sql = renderTokens(m_t, tb, te);
    plan.steps.push_back(std::move(s));
    return true;
}

bool Builder::addSet(int tb, int te) {
    View probe(m_t, tb, te);
    if (probe.size() >= 3 && probe[1].kind == K::Variable && probe[2].kind == K::Operator &&
        probe[2].text.endsWith(u'=')) {
        if (!rewriteExpressions(m_t, tb, te)) return false;
        View v(m_t, tb, te);
        Step s;
        s.kind = Step::Kind::Assign;
        s.variables << v[1].text.toString();
        QString expr = v.render(3, v.size());
        if (v[2].text != u"=")  // SET @a += x
            expr = v[1].text.toString() + u' ' + v[2].text.chopped(1).toString() +
                   QStringLiteral(" (") + expr + u')';
        s.sql = QStringLiteral("SELECT ") + expr;
        plan.steps.push_back(std::move(s));
        return true;
    }
    if (isHarmlessOption(probe)) return true;
    return false;
}

bool Builder::addDeclare(int tb, int te) {
    if (!rewriteExpressions(m_t, tb, te)) return false;
    View v(m_t, tb, te);
    Step decl;
    decl.kind = Step::Kind::Declare;
    QList<Step> assigns;
    bool anyInitial = false;
    std::vector<int> commas = v.topCommas(1, v.size());
    commas.push_back(v.size());
    int a = 1;
    for (int c : commas) {
        if (c - a < 2 || v[a].kind != K::Variable) return false;
        const QString name = v[a].text.toString();
        int typeAt = a + 1;
        if (v.is(typeAt, "AS")) ++typeAt;
        if (typeAt >= c || v.is(typeAt, "TABLE") || v.is(typeAt, "CURSOR")) return false;
        int eq = -1;
        for (int k = typeAt; k < c; ++k)
            if (v[k].isOp("=")) {
                eq = k;
                break;
            }
        QVariant initial;
        if (eq > 0) {
            anyInitial = true;
            if (!literalValue(v, eq + 1, c, &initial)) {
                Step s;
                s.kind = Step::Kind::Assign;
                s.variables << name;
                s.sql = QStringLiteral("SELECT ") + v.render(eq + 1, c);
                assigns.push_back(std::move(s));
            } else if (v[typeAt].is("INT") || v[typeAt].is("BIGINT") || v[typeAt].is("SMALLINT") ||
                       v[typeAt].is("TINYINT") || v[typeAt].is("BIT")) {
                bool ok = false;
                const qlonglong n = initial.toString().toLongLong(&ok);
                if (ok) initial = n;
            }
        }
        decl.variables << name;
        decl.initial << initial;
        m_declared.insert(name.toUpper());
        a = c + 1;
    }
    if (!anyInitial) decl.initial.clear();
    plan.steps.push_back(std::move(decl));
    plan.steps.append(assigns);
    return true;
}

bool Builder::addTran(int tb, int te) {
    View v(m_t, tb, te);
    if (v[0].is("SAVE")) {
        if (v.size() < 3) return false;
        plan.steps.push_back(sqlStep(QStringLiteral("SAVEPOINT ") + v[2].text.toString()));
        return true;
    }
    // Transaction names mean nothing to SQLite.
    plan.steps.push_back(sqlStep(v[0].is("BEGIN")    ? QStringLiteral("BEGIN")
                                 : v[0].is("COMMIT") ? QStringLiteral("COMMIT")
                                                     : QStringLiteral("ROLLBACK")));
    return true;
}

// ALTER TABLE ... ALTER COLUMN becomes a step of its own (SQLite has no such statement).
// ALTER TABLE ... ADD: a computed column needs its expression in parentheses; an IDENTITY
// column, which SQLite cannot add, is an integer column numbered like the row key, for the rows
// there are and, through a trigger, for those inserted later.
bool Builder::addDdl(int tb, int te) {
    if (!rewriteExpressions(m_t, tb, te)) return false;
    View v(m_t, tb, te);
    if (v.is(0, "ALTER") && v.is(1, "TABLE") && v.size() > 5) {
        const int nameEnd = v.nameEnd(2);
        if (v.is(nameEnd, "ALTER") && v.is(nameEnd + 1, "COLUMN") && nameEnd + 3 < v.size()) {
            Step s;
            s.kind = Step::Kind::AlterColumn;
            s.table = v[nameEnd - 1].name();
            s.column = v[nameEnd + 2].name();
            s.sql = v.render(nameEnd + 3, v.size()).trimmed();
            plan.steps.push_back(std::move(s));
            return true;
        }
        const int add = v.findTop(2, v.size(), "ADD");
        int identity = -1;
        for (int k = add + 1; add > 0 && k + 1 < v.size(); ++k)
            if (v[k].is("IDENTITY") && v[k + 1].kind == K::LParen && v.match(k + 1) > k)
                identity = k;
        if (add > 0 && identity > 0 && add + 1 < v.size()) {
            const int col = v.is(add + 1, "COLUMN") ? add + 2 : add + 1;
            const QString table = v.render(2, add).trimmed();
            const QString column = v[col].name();
            const QString quoted =
                u'"' + QString(column).replace(u'"', QStringLiteral("\"\"")) + u'"';
            const QString bare = v[nameEnd - 1].name();
            QString trigger = QStringLiteral("tavro_identity_%1_%2").arg(bare, column);
            trigger.replace(u'"', QString());
            plan.steps.push_back(
                sqlStep(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, quoted)));
            plan.steps.push_back(
                sqlStep(QStringLiteral("UPDATE %1 SET %2 = rowid").arg(table, quoted)));
            plan.steps.push_back(
                sqlStep(QStringLiteral(
                            "CREATE TRIGGER \"%3\" AFTER INSERT ON %1 FOR EACH ROW WHEN NEW.%2 IS "
                            "NULL BEGIN UPDATE %1 SET %2 = NEW.rowid WHERE rowid = NEW.rowid; END")
                            .arg(table, quoted, trigger)));
            return true;
        }
        if (add > 0 && v.is(add + 2, "AS") && add + 3 < v.size() &&
            !(v[add + 3].kind == K::LParen && v.match(add + 3) == v.size() - 1)) {
            v[add + 3].prefix += u'(';
            v[v.size() - 1].suffix += u')';
        }
    }
    plan.steps.push_back(sqlStep(renderTokens(m_t, tb, te)));
    return true;
}

// IF cond <INSERT|UPDATE|DELETE>: the condition joins the statement's own, so that one statement
// does it all. T-SQL computes the condition first; SQLite computes an uncorrelated subquery once
// per run of the statement, which comes to the same.
bool Builder::addConditional(int itb, int ite, int stb, int ste, Kind kind) {
    View iv(m_t, itb, ite);
    if (iv.size() < 2) return false;
    const int condTb = iv.tokenIndex(1);
    if (!rewriteExpressions(m_t, condTb, ite)) return false;
    const QString cond = QStringLiteral("(") + renderTokens(m_t, condTb, ite) + u')';
    View v(m_t, stb, ste);
    const int last = v.size() - 1;
    if (kind == Kind::Insert) {
        const int values = v.findTop(1, v.size(), "VALUES");
        const int select = v.findTop(1, v.size(), "SELECT");
        if (values > 0) {
            if (!v.kindAt(values + 1, K::LParen) || v.match(values + 1) != last)
                return false;  // several rows
            v[values].replace(QStringLiteral("SELECT"));
            if (last - values < 3) return false;
            v[values + 1].removed = true;
            v[last].removed = true;
            v[last - 1].suffix += QStringLiteral(" WHERE ") + cond;  // rendered: it stays in view
        } else if (select > 0) {
            v[select].prefix += QStringLiteral("SELECT * FROM (");
            v[last].suffix += QStringLiteral(") WHERE ") + cond;
        } else {
            return false;
        }
    } else {
        const int where = v.findTop(1, v.size(), "WHERE");
        if (where > 0 && where < last) {
            v[where + 1].prefix += u'(';
            v[last].suffix += QStringLiteral(") AND ") + cond;
        } else if (kind == Kind::Update && v.findTop(1, v.size(), "FROM") > 0) {
            return false;
        } else {
            v[last].suffix += QStringLiteral(" WHERE ") + cond;
        }
    }
    return add(stb, ste, kind, false);
}

}  // namespace

Plan buildPlan(Tokens& tokens, const QString& text) {
    View batch(tokens, 0, int(tokens.size()));
    const std::vector<Range> ranges = split(batch);
    Builder b(tokens);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range& r = ranges[i];
        // IF with one INSERT, UPDATE or DELETE and no ELSE is the one control flow we take apart.
        const bool simpleIf =
            r.kind == Kind::If && i + 1 < ranges.size() &&
            (ranges[i + 1].kind == Kind::Insert || ranges[i + 1].kind == Kind::Update ||
             ranges[i + 1].kind == Kind::Delete) &&
            batch.findTop(ranges[i + 1].kb, ranges[i + 1].ke, "ELSE") < 0;
        if (r.kind == Kind::If && simpleIf) {
            ++i;
            continue;
        }
        if (r.kind == Kind::Control || r.kind == Kind::If ||
            (r.kind == Kind::Declare && batch.is(r.kb + 2, "CURSOR"))) {
            // Control flow decides which statements run: nothing of the batch may run on its own.
            Plan raw;
            raw.translated = false;
            raw.steps.push_back(sqlStep(text.trimmed()));
            return raw;
        }
    }
    int passed = 0, statements = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range& r = ranges[i];
        ++statements;
        const int tb = batch.tokenIndex(r.kb), te = batch.tokenIndex(r.ke - 1) + 1;
        if (r.kind == Kind::If) {
            const Range& s = ranges[++i];
            const int stb = batch.tokenIndex(s.kb), ste = batch.tokenIndex(s.ke - 1) + 1;
            if (!b.addConditional(tb, te, stb, ste, s.kind)) {
                // Never the statement without its condition.
                ++passed;
                b.plan.steps.push_back(sqlStep(rawText(tokens, tb, ste)));
            }
            continue;
        }
        if (!b.add(tb, te, r.kind, i == 0)) {
            ++passed;
            b.plan.steps.push_back(sqlStep(rawText(tokens, tb, te)));
        }
    }
    // "@NAME" arguments that the batch did not declare are the client's parameters.
    for (Step& s : b.plan.steps)
        for (ExecArg& a : s.args)
            if (a.kind == ExecArg::Kind::Variable && !b.m_declared.contains(a.ref.toUpper()))
                a.kind = ExecArg::Kind::Parameter;
    b.plan.translated = statements == 0 || passed < statements;
    return std::move(b.plan);
}

}  // namespace tavro::sql::tsql::detail
