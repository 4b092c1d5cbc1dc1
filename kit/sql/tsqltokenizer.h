#pragma once
// Tokenizer for T-SQL command texts.
//
// Every character of the input belongs to exactly one token, so joining the tokens' texts gives
// the input back: rewrites change single tokens and keep whitespace, comments and literals as
// they were. Tokens view the input; rewrites attach their own text (replacement, prefix, suffix).
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace tavro::sql::tsql {

// Hash of a word with ASCII letters folded to upper case (FNV-1a over UTF-16 code units).
constexpr quint32 keywordHash(const char* s) {
    quint32 h = 2166136261u;
    for (; *s; ++s) {
        char16_t c = char16_t(static_cast<unsigned char>(*s));
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}
quint32 keywordHash(QStringView s);

// A keyword written in the code. Built at compile time, so comparing a token with it costs a
// hash comparison first.
struct Kw {
    const char* text;
    qsizetype size;
    quint32 hash;
    consteval Kw(const char* s) : text(s), size(0), hash(keywordHash(s)) {
        while (s[size]) ++size;
    }
};

// Case-insensitive comparison of a view with an ASCII keyword.
bool equalsKeyword(QStringView s, const char* kw);
// `s` equal to one of `kws` (ASCII, letter case ignored).
bool oneOf(QStringView s, std::initializer_list<Kw> kws);

enum class TokenKind : unsigned char {
    Whitespace,
    Comment,       // -- to end of line, or /* ... */ (nested as in T-SQL)
    Word,          // identifier or keyword: letters, digits, '_', '#', '$' (may start with '#')
    Bracketed,     // [name] with ]] escapes
    DoubleQuoted,  // "name" with "" escapes
    String,        // 'text' with '' escapes
    NString,       // N'text'
    Number,        // 12, 1.5, .5, 1e-3
    Binary,        // 0x1F2E
    Parameter,     // :NAME
    Variable,      // @NAME
    Global,        // @@NAME
    LParen,
    RParen,
    Comma,
    Dot,
    Semicolon,
    Operator,  // + - * / % = < > <= >= <> != !< !> || & | ^ ~ and any other symbol
};

struct Token {
    TokenKind kind = TokenKind::Whitespace;
    quint32 hash = 0;  // Word tokens: keywordHash(text)
    QStringView text;  // the original characters

    // Rewrites. A removed token renders as nothing; a replaced one renders `replacement`;
    // prefix and suffix render around it (also around a removed token's place).
    bool removed = false;
    bool replaced = false;
    QString replacement;
    QString prefix;
    QString suffix;
    // A rewrite that helps an index (a LIKE prefix as a range): rendered inside prefix and
    // suffix, and left out of the statement's other form (tsql.h, Step::orderedSql).
    QString rangePrefix;
    QString rangeSuffix;

    bool isTrivia() const { return kind == TokenKind::Whitespace || kind == TokenKind::Comment; }
    // Word token equal to `kw` (ASCII, compared without regard to letter case).
    bool is(Kw kw) const {
        return kind == TokenKind::Word && hash == kw.hash && text.size() == kw.size &&
               equalsKeyword(text, kw.text);
    }
    bool isAny(std::initializer_list<Kw> kws) const {
        for (const Kw& kw : kws)
            if (is(kw)) return true;
        return false;
    }
    bool isWordLike() const {
        return kind == TokenKind::Word || kind == TokenKind::Bracketed ||
               kind == TokenKind::DoubleQuoted;
    }
    // The name without brackets or quotes (escapes undone only when needed).
    QString name() const;
    // Word, [bracketed] or "quoted" name equal to `kw` (ASCII, letter case ignored).
    bool nameIs(const char* kw) const;
    bool isOp(const char* op) const;
    void replace(QString s) {
        replaced = true;
        replacement = std::move(s);
    }
};

using Tokens = std::vector<Token>;

// Splits `text` into tokens. Never fails: an unterminated literal, name or comment runs to the end
// of the text (SQLite then reports it). The tokens view `text`, which must outlive them.
Tokens tokenize(QStringView text);

}  // namespace tavro::sql::tsql
