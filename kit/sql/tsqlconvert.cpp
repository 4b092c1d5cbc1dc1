// Function calls, conversions and string concatenation: T-SQL forms to SQLite forms.
#include <QString>
#include <QStringList>

#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

using K = TokenKind;

// The category picks the target form: Integer to Blob become a SQLite CAST, while Date to Guid go
// to tsql_convert. Unknown leaves the call untouched.
enum class Cat { Unknown, Integer, Real, Decimal, Text, Blob, Date, Time, DateTime, Bit, Guid };

struct TypeInfo {
    Cat cat = Cat::Unknown;
    QString name;     // upper case, with its size: "NVARCHAR(50)", "DECIMAL(18,2)"
    int length = 30;  // text types: characters kept (T-SQL's default for CONVERT/CAST is 30)
    // Set for (MAX), TEXT and NTEXT: the text is then not cut to a length.
    bool max = false;
    int scale = 0;  // DECIMAL/NUMERIC: digits after the point
};

// Reads a type from positions [kb, ke).
TypeInfo parseType(const View& v, int kb, int ke) {
    TypeInfo info;
    if (kb >= ke || !v[kb].isWordLike()) return info;
    const QString base = v[kb].name().toUpper();
    info.name = base;
    QStringList sizes;
    if (kb + 1 < ke) {
        // A size in parentheses must reach to the end of the range; returning here leaves cat at
        // Unknown, which both callers take as "do not rewrite".
        if (v[kb + 1].kind != K::LParen || v.match(kb + 1) != ke - 1)
            return info;  // not a plain type: leave the call alone
        // DECIMAL(18, 2) gives the sizes 18 and 2 and the name "DECIMAL(18,2)", without the blank.
        // Any token but a number, MAX or a comma leaves the type Unknown.
        for (int k = kb + 2; k < ke - 1; ++k) {
            if (v[k].kind == K::Number)
                sizes << v[k].text.toString();
            else if (v[k].is("MAX"))
                sizes << QStringLiteral("MAX");
            else if (v[k].kind != K::Comma)
                return info;
        }
        info.name += u'(' + sizes.join(u',') + u')';
    }
    const QStringView b(base);
    if (oneOf(b, {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT"})) {
        info.cat = Cat::Integer;
    } else if (oneOf(b, {"FLOAT", "REAL"})) {
        info.cat = Cat::Real;
    } else if (oneOf(b, {"DECIMAL", "NUMERIC", "DEC"})) {
        info.cat = Cat::Decimal;
        // Without a second size the scale is 0, so DECIMAL(18) rounds to whole numbers.
        info.scale = sizes.size() > 1 ? sizes[1].toInt() : 0;
    } else if (oneOf(b, {"MONEY", "SMALLMONEY"})) {
        info.cat = Cat::Decimal;
        // MONEY keeps four digits after the point and has no size to read them from.
        info.scale = 4;
    } else if (isTextType(b)) {
        info.cat = Cat::Text;
        if (!sizes.isEmpty()) {
            info.max = sizes[0] == QLatin1String("MAX");
            info.length = info.max ? 0 : sizes[0].toInt();
        }
        // These types are written without a size, so the default length of 30 would otherwise cut
        // them.
        if (oneOf(b, {"TEXT", "NTEXT"})) info.max = true;
    } else if (oneOf(b, {"VARBINARY", "BINARY", "IMAGE"})) {
        info.cat = Cat::Blob;
    } else if (equalsKeyword(b, "DATE")) {
        info.cat = Cat::Date;
    } else if (equalsKeyword(b, "TIME")) {
        info.cat = Cat::Time;
    } else if (oneOf(b, {"DATETIME", "DATETIME2", "SMALLDATETIME", "DATETIMEOFFSET"})) {
        info.cat = Cat::DateTime;
    } else if (equalsKeyword(b, "BIT")) {
        info.cat = Cat::Bit;
    } else if (equalsKeyword(b, "UNIQUEIDENTIFIER")) {
        info.cat = Cat::Guid;
    }
    return info;
}

// True for the types SQLite's CAST keeps (with affinity); false for those tsql_convert handles.
bool castable(Cat c) {
    return c == Cat::Integer || c == Cat::Real || c == Cat::Decimal || c == Cat::Text ||
           c == Cat::Blob;
}

// Real and Decimal share REAL, since SQLite has no fixed-point type; the callers add the rounding
// for Decimal.
QString sqliteType(Cat c) {
    switch (c) {
        case Cat::Integer:
            return QStringLiteral("INTEGER");
        case Cat::Text:
            return QStringLiteral("TEXT");
        case Cat::Blob:
            return QStringLiteral("BLOB");
        default:
            return QStringLiteral("REAL");
    }
}

// The first token carries the new text and the rest are removed. Later positions stay usable:
// rewriteCast goes on to write to v[close].
void replaceRange(View& v, int kb, int ke, QString text) {
    v[kb].replace(std::move(text));
    v.remove(kb + 1, ke);
}

// CAST(x AS type) at k ("CAST" at k, "(" at k + 1).
void rewriteCast(View& v, int k) {
    // rewriteCalls has already checked that the parenthesis is closed.
    const int open = k + 1, close = v.match(open);
    const int as = v.findTop(open + 1, close, "AS");
    if (as < 0) return;
    const TypeInfo t = parseType(v, as + 1, close);
    if (t.cat == Cat::Unknown) return;
    // The type moves in front of the value as a string: CAST(x AS DATE) becomes
    // tsql_convert('DATE', x).
    if (!castable(t.cat)) {
        v[k].replace(QStringLiteral("tsql_convert"));
        v[open].suffix += u'\'' + t.name + QStringLiteral("', ");
        v.remove(as, close);
        return;
    }
    replaceRange(v, as + 1, close, sqliteType(t.cat));
    // CAST(x AS DECIMAL(18,2)) becomes round(CAST(x AS REAL), 2). The new text at "CAST" opens one
    // parenthesis more, which the suffix of the old ")" closes.
    if (t.cat == Cat::Decimal) {
        v[k].replace(QStringLiteral("round(CAST"));
        v[close].suffix += QStringLiteral(", %1)").arg(t.scale);
    } else if (t.cat == Cat::Text && !t.max && t.length < 4000) {
        v[k].replace(QStringLiteral("substr(CAST"));
        v[close].suffix += QStringLiteral(", 1, %1)").arg(t.length);
    }
}

// CONVERT(type, x[, style]) at k.
void rewriteConvert(View& v, int k) {
    const int open = k + 1, close = v.match(open);
    const std::vector<int> commas = v.topCommas(open + 1, close);
    if (commas.empty()) return;
    const TypeInfo t = parseType(v, open + 1, commas[0]);
    if (t.cat == Cat::Unknown) return;
    const bool styled = commas.size() > 1;
    // A style decides how the text looks, which CAST cannot express. Only the type is replaced
    // here, so the style stays as the last argument: CONVERT(VARCHAR(10), d, 104) becomes
    // tsql_convert('VARCHAR(10)', d, 104).
    if (!castable(t.cat) || (t.cat == Cat::Text && styled)) {
        v[k].replace(QStringLiteral("tsql_convert"));
        replaceRange(v, open + 1, commas[0], u'\'' + t.name + u'\'');
        return;
    }
    // CONVERT names the type first and CAST names it last, so the type and its comma go and the
    // type comes back in the tail. A style is dropped, as CAST takes none.
    v.remove(open + 1, commas[0] + 1);
    if (styled) v.remove(commas[1], close);
    QString tail = QStringLiteral(" AS ") + sqliteType(t.cat);
    // The tail stands before the old ")", so it must close the CAST itself and leave that ")" to
    // round or substr: CONVERT(DECIMAL(9,2), x) becomes round(CAST(x AS REAL), 2).
    if (t.cat == Cat::Decimal) {
        v[k].replace(QStringLiteral("round(CAST"));
        tail += QStringLiteral("), %1").arg(t.scale);
    } else if (t.cat == Cat::Text && !t.max && t.length < 4000) {
        v[k].replace(QStringLiteral("substr(CAST"));
        tail += QStringLiteral("), 1, %1").arg(t.length);
    } else {
        v[k].replace(QStringLiteral("CAST"));
    }
    v[close].prefix += tail;
}

// The first argument of DATEADD/DATEDIFF/DATEPART is a bare keyword: quote it.
void quoteDatePart(View& v, int pos) {
    Token& part = v[pos];
    // Unquoted, SQLite would take the word for a column: DATEADD(dd, ...) gets 'dd'. From N'day'
    // only the N is dropped, and a plain string stays as it is.
    if (part.kind == K::Word)
        part.replace(u'\'' + part.text.toString().toLower() + u'\'');
    else if (part.kind == K::NString)
        part.replace(part.text.mid(1).toString());
}

// "GETDATE() - 7": a number added to a date-time counts days. SQLite would subtract from the
// year of the text instead.
void addDays(View& v, int k, int close) {
    auto isOp = [&](int at, const char* op) { return at < v.size() && v[at].isOp(op); };
    // A comparison in front is fine, because in "d < GETDATE() - 7" the sum is the whole right
    // side.
    if (k > 0 && v[k - 1].kind == K::Operator && !v[k - 1].isOp("=") && !v[k - 1].isOp("<") &&
        !v[k - 1].isOp(">") && !v[k - 1].isOp("<=") && !v[k - 1].isOp(">=") &&
        !v[k - 1].isOp("<>") && !v[k - 1].isOp("!="))
        return;  // part of a longer sum: left alone
    if (!(isOp(close + 1, "+") || isOp(close + 1, "-")) || close + 2 >= v.size()) return;
    const Token& n = v[close + 2];
    // Only a number, a parameter or a variable is taken as a count of days; a column or a call
    // could hold something else.
    if (n.kind != K::Number && n.kind != K::Parameter && n.kind != K::Variable) return;
    // In "GETDATE() - 7 * 2" the 7 is only a part of the product, so moving it alone would change
    // the result.
    if (isOp(close + 3, "*") || isOp(close + 3, "/") || isOp(close + 3, "%")) return;
    const QString sign = v[close + 1].text == u"-" ? QStringLiteral("-") : QString();
    // "GETDATE() - 7" becomes tsql_dateadd('day', -(7), tsql_getdate()). The operator and the
    // number are then removed from their old place, or they would apply twice.
    v[k].prefix += QStringLiteral("tsql_dateadd('day', ") + sign + u'(' + n.text.toString() +
                   QStringLiteral("), ");
    v[close].suffix += u')';
    v.remove(close + 1, close + 3);
}

}  // namespace

// Shared by parseType here and operandIsText in tsqlconcat.cpp, so a type added to this list
// changes both the conversions and the choice of '||'.
bool isTextType(QStringView b) {
    return oneOf(b, {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "NTEXT", "SYSNAME"});
}

// Rewrites the function calls of a statement. Goes from right to left, so that the arguments a
// rewrite copies (RIGHT's length) are already adapted.
void rewriteCalls(View& v) {
    // Starting at size() - 2 keeps v[k + 1] in range; with fewer than two tokens the loop does not
    // run.
    for (int k = v.size() - 2; k >= 0; --k) {
        Token& fn = v[k];
        if (fn.kind != K::Word || v[k + 1].kind != K::LParen || v.match(k + 1) < 0) continue;
        if (k > 0 && v[k - 1].kind == K::Dot) continue;  // a qualified name: not one of ours
        const int open = k + 1, close = v.match(open);
        const QStringView n = fn.text;
        // Only a few rewrites look at the arguments.
        const bool needsArgs =
            fn.isAny({"LEFT", "RIGHT", "DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATEPART", "YEAR",
                      "MONTH", "DAY", "OBJECT_ID", "CONCAT"});
        const std::vector<int> commas =
            needsArgs ? v.topCommas(open + 1, close) : std::vector<int>();
        if (fn.is("ISNULL")) {
            fn.replace(QStringLiteral("IFNULL"));
        } else if (fn.isAny({"GETDATE", "SYSDATETIME", "SYSDATETIMEOFFSET"})) {
            fn.replace(QStringLiteral("tsql_getdate"));
            addDays(v, k, close);
        } else if (fn.isAny({"GETUTCDATE", "SYSUTCDATETIME"})) {
            fn.replace(QStringLiteral("tsql_getutcdate"));
            addDays(v, k, close);
        } else if (fn.is("NEWID")) {
            fn.replace(QStringLiteral("tsql_newid"));
        } else if (fn.is("SCOPE_IDENTITY")) {
            // SQLite gives the rowid of the last insert on the connection, which equals the
            // identity value when that column is the INTEGER PRIMARY KEY.
            fn.replace(QStringLiteral("last_insert_rowid"));
        } else if (fn.is("LEN")) {
            // LEN ignores trailing blanks.
            fn.replace(QStringLiteral("length"));
            v[open].suffix += QStringLiteral("rtrim(");
            v[close].prefix += u')';
        } else if (fn.is("DATALENGTH")) {
            // DATALENGTH counts bytes, while SQLite's length counts the characters of a text. On a
            // BLOB it counts bytes, hence length(CAST(x AS BLOB)).
            fn.replace(QStringLiteral("length"));
            v[open].suffix += QStringLiteral("CAST(");
            v[close].prefix += QStringLiteral(" AS BLOB)");
        } else if (fn.is("SUBSTRING")) {
            fn.replace(QStringLiteral("substr"));
        } else if (fn.is("CHARINDEX")) {
            fn.replace(QStringLiteral("tsql_charindex"));
        } else if (fn.is("LEFT") && commas.size() == 1) {
            fn.replace(QStringLiteral("substr"));
            v[commas[0]].suffix += QStringLiteral(" 1,");
        } else if (fn.is("RIGHT") && commas.size() == 1) {
            // substr(x, -(n), n): the length 0 gives '' as in T-SQL.
            const QString len = v.render(commas[0] + 1, close).trimmed();
            fn.replace(QStringLiteral("substr"));
            v[commas[0]].suffix += QStringLiteral(" -(") + len + QStringLiteral("),");
        } else if (fn.isAny({"DATEADD", "DATEDIFF", "DATEDIFF_BIG", "DATEPART"}) &&
                   !commas.empty()) {
            fn.replace(fn.is("DATEADD")    ? QStringLiteral("tsql_dateadd")
                       : fn.is("DATEPART") ? QStringLiteral("tsql_datepart")
                                           : QStringLiteral("tsql_datediff"));
            // Quoted only when the part is a single token; a longer expression stays as written.
            if (commas[0] == open + 2) quoteDatePart(v, open + 1);
        } else if (fn.isAny({"YEAR", "MONTH", "DAY"}) && commas.empty()) {
            // YEAR(d) becomes tsql_datepart('year', d).
            v[open].suffix += u'\'' + n.toString().toLower() + QStringLiteral("', ");
            fn.replace(QStringLiteral("tsql_datepart"));
        } else if (fn.is("OBJECT_ID")) {
            // Objects are named by their names here.
            fn.removed = true;
            v[open].removed = true;
            v[close].removed = true;
            // The second argument, the object type, goes too: OBJECT_ID('t', 'U') leaves just 't'.
            if (!commas.empty()) v.remove(commas[0], close);
        } else if (fn.is("COLUMNPROPERTY")) {
            fn.replace(QStringLiteral("tsql_columnproperty"));
        } else if (fn.is("CONCAT") && !commas.empty()) {
            // CONCAT treats NULL as ''; SQLite of this age has no CONCAT.
            fn.removed = true;
            int from = open + 1;
            // There is one argument more than there are commas, so the last round ends at the
            // closing parenthesis.
            for (size_t i = 0; i <= commas.size(); ++i) {
                const int to = i < commas.size() ? commas[i] : close;
                if (from < to) {
                    // Prepending keeps IFNULL( outside whatever an inner rewrite has already put
                    // in front of the same token; the suffix is appended for the same reason.
                    v[from].prefix.prepend(QStringLiteral("IFNULL("));
                    v[to - 1].suffix += QStringLiteral(", '')");
                }
                if (i < commas.size()) v[to].replace(QStringLiteral(" ||"));
                from = to + 1;
            }
        } else if (fn.is("CAST")) {
            rewriteCast(v, k);
        } else if (fn.is("CONVERT")) {
            rewriteConvert(v, k);
        }
    }
}

}  // namespace tavro::sql::tsql::detail
