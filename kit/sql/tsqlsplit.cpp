// Where the statements of a T-SQL batch begin and end.
#include "kit/sql/tsqlbatch.h"
#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

bool wordIn(const Token& t, std::initializer_list<Kw> kws) { return t.isAny(kws); }

Kind classify(const View& v, int k) {
    const Token& t = v[k];
    if (t.is("SELECT") || t.kind == K::LParen) return Kind::Select;
    if (t.is("INSERT")) return Kind::Insert;
    if (t.is("UPDATE")) return Kind::Update;
    if (t.is("DELETE")) return Kind::Delete;
    if (t.is("WITH")) return Kind::With;
    if (t.is("DECLARE")) return Kind::Declare;
    if (t.is("SET")) return Kind::Set;
    if (t.is("EXEC") || t.is("EXECUTE")) return Kind::Exec;
    if (t.is("BEGIN"))
        return v.is(k + 1, "TRAN") || v.is(k + 1, "TRANSACTION") ? Kind::Tran : Kind::Control;
    if (wordIn(t, {"COMMIT", "ROLLBACK", "SAVE"})) return Kind::Tran;
    if (wordIn(t, {"CREATE", "ALTER", "DROP"})) return Kind::Ddl;
    if (t.is("TRUNCATE")) return Kind::Truncate;
    if (t.is("PRINT")) return Kind::Print;
    if (t.is("MERGE")) return Kind::Merge;
    if (t.is("IF")) return Kind::If;
    if (wordIn(t, {"WHILE", "GOTO", "WAITFOR", "BREAK", "CONTINUE", "RETURN", "OPEN", "FETCH",
                   "CLOSE", "DEALLOCATE", "USE", "RAISERROR", "ELSE", "END"}))
        return Kind::Control;
    return Kind::Other;
}

// Whether the word at k begins a statement of its own (T-SQL reserves these words).
bool isStarter(const View& v, int k) {
    const Token& t = v[k];
    if (t.kind != K::Word) return false;
    if (t.is("WITH")) {
        // A common table expression, not a hint or WITH TIES: WITH name [(cols)] AS (
        return k + 2 < v.size() && v[k + 1].isWordLike() && !v[k + 1].is("TIES") &&
               (v[k + 2].is("AS") || v[k + 2].kind == K::LParen);
    }
    if (t.is("ALTER"))
        return k + 1 < v.size() && wordIn(v[k + 1], {"TABLE", "VIEW", "PROC", "PROCEDURE",
                                                     "FUNCTION", "TRIGGER", "INDEX"});
    return wordIn(t, {"SELECT",   "INSERT",   "UPDATE", "DELETE",    "DECLARE",  "SET",
                      "EXEC",     "EXECUTE",  "IF",     "WHILE",     "BEGIN",    "COMMIT",
                      "ROLLBACK", "SAVE",     "PRINT",  "RETURN",    "TRUNCATE", "MERGE",
                      "CREATE",   "DROP",     "USE",    "RAISERROR", "WAITFOR",  "GOTO",
                      "BREAK",    "CONTINUE", "OPEN",   "FETCH",     "CLOSE",    "DEALLOCATE"});
}

}  // namespace

std::vector<Range> split(const View& v) {
    std::vector<Range> out;
    int start = -1, depth = 0;
    Kind kind = Kind::Other;
    bool sourceSeen = false, setSeen = false, mainSeen = false;
    auto close = [&](int at) {
        if (start >= 0 && at > start) out.push_back({start, at, kind});
        start = -1;
    };
    for (int k = 0; k < v.size(); ++k) {
        const Token& t = v[k];
        if (t.kind == K::Semicolon && depth == 0) {
            close(k);
            continue;
        }
        if (start >= 0 && depth == 0 && isStarter(v, k)) {
            bool cont = kind == Kind::Ddl || kind == Kind::Merge;
            const Token& prev = v[k - 1];
            if (t.is("SELECT")) {
                cont = cont || wordIn(prev, {"UNION", "ALL", "EXCEPT", "INTERSECT", "FOR"}) ||
                       (kind == Kind::Insert && !sourceSeen) || (kind == Kind::With && !mainSeen);
            } else if (t.is("INSERT") || t.is("UPDATE") || t.is("DELETE")) {
                cont = cont || (kind == Kind::With && !mainSeen);
            } else if (t.is("SET")) {
                cont = cont || (kind == Kind::Update && !setSeen);
            } else if (t.is("EXEC") || t.is("EXECUTE")) {
                cont = cont || (kind == Kind::Insert && !sourceSeen);
            } else if (t.is("FETCH")) {
                cont = cont || prev.is("ROWS") || prev.is("ROW");  // OFFSET n ROWS FETCH NEXT
            }
            if (!cont) close(k);
        }
        if (start < 0) {
            start = k;
            kind = classify(v, k);
            sourceSeen = setSeen = mainSeen = false;
            depth = 0;
        } else if (depth == 0) {
            if (kind == Kind::Insert &&
                wordIn(t, {"SELECT", "VALUES", "DEFAULT", "EXEC", "EXECUTE"}))
                sourceSeen = true;
            if (kind == Kind::Update && t.is("SET")) setSeen = true;
            if (kind == Kind::With && wordIn(t, {"SELECT", "INSERT", "UPDATE", "DELETE"}))
                mainSeen = true;
        }
        if (t.kind == K::LParen)
            ++depth;
        else if (t.kind == K::RParen && depth > 0)
            --depth;
    }
    close(v.size());
    return out;
}

}  // namespace tavro::sql::tsql::detail
