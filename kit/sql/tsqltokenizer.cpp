#include "kit/sql/tsqltokenizer.h"

#include <cstring>

namespace tavro::sql::tsql {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$'; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// End of a literal opened at `i` with `quote`, doubled quotes being escapes.
qsizetype quotedEnd(QStringView s, qsizetype i, QChar close) {
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

}  // namespace

bool equalsKeyword(QStringView s, const char* kw) {
    // Most comparisons fail on the first letter: decide those before measuring the keyword.
    if (s.isEmpty() || (s[0].unicode() & ~0x20u) != (char16_t(kw[0]) & ~0x20u)) return false;
    const auto len = qsizetype(std::strlen(kw));
    if (s.size() != len) return false;
    for (qsizetype i = 0; i < len; ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
        char k = kw[i];
        if (k >= 'a' && k <= 'z') k = char(k - ('a' - 'A'));
        if (c != char16_t(k)) return false;
    }
    return true;
}

quint32 keywordHash(QStringView s) {
    quint32 h = 2166136261u;
    for (QChar ch : s) {
        char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}

bool oneOf(QStringView s, std::initializer_list<Kw> kws) {
    const quint32 h = keywordHash(s);
    for (const Kw& kw : kws)
        if (h == kw.hash && s.size() == kw.size && equalsKeyword(s, kw.text)) return true;
    return false;
}

bool Token::isOp(const char* op) const {
    return kind == TokenKind::Operator && text == QLatin1String(op);
}

bool Token::nameIs(const char* kw) const {
    if (kind == TokenKind::Word) return equalsKeyword(text, kw);
    if ((kind == TokenKind::Bracketed || kind == TokenKind::DoubleQuoted) && text.size() >= 2)
        return equalsKeyword(text.mid(1, text.size() - 2), kw);
    return false;
}

QString Token::name() const {
    switch (kind) {
        case TokenKind::Bracketed: {
            QStringView inner = text.mid(1, text.size() - (text.endsWith(u']') ? 2 : 1));
            QString s = inner.toString();
            if (s.contains(u']')) s.replace(QStringLiteral("]]"), QStringLiteral("]"));
            return s;
        }
        case TokenKind::DoubleQuoted: {
            QStringView inner = text.mid(1, text.size() - (text.endsWith(u'"') ? 2 : 1));
            QString s = inner.toString();
            if (s.contains(u'"')) s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            return s;
        }
        default:
            return text.toString();
    }
}

Tokens tokenize(QStringView s) {
    Tokens out;
    out.reserve(size_t(s.size() / 2 + 8));
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](TokenKind k, qsizetype from, qsizetype to) {
        Token& t = out.emplace_back();
        t.kind = k;
        t.text = s.mid(from, to - from);
    };
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            push(TokenKind::Whitespace, start, i);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            push(TokenKind::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 0;
            while (i < n) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    i += 2;
                    if (--depth == 0) break;
                } else {
                    ++i;
                }
            }
            push(TokenKind::Comment, start, i);
        } else if (c == u'\'') {
            i = quotedEnd(s, i, u'\'');
            push(TokenKind::String, start, i);
        } else if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            i = quotedEnd(s, i + 1, u'\'');
            push(TokenKind::NString, start, i);
        } else if (c == u'[') {
            i = quotedEnd(s, i, u']');
            push(TokenKind::Bracketed, start, i);
        } else if (c == u'"') {
            i = quotedEnd(s, i, u'"');
            push(TokenKind::DoubleQuoted, start, i);
        } else if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
            i += 2;
            while (i < n && s[i].isLetterOrNumber()) ++i;
            push(TokenKind::Binary, start, i);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i])) ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else if (isWordStart(c)) {
            // The keyword hash is taken on the way (see keywordHash).
            quint32 h = 2166136261u;
            while (i < n) {
                char16_t u = s[i].unicode();
                if (u < 128) {
                    const bool word = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                                      (u >= u'0' && u <= u'9') || u == u'_' || u == u'#' ||
                                      u == u'$';
                    if (!word) break;
                    if (u >= u'a') u = char16_t(u - 32);
                } else if (!isWordChar(s[i])) {
                    break;
                }
                h = (h ^ u) * 16777619u;
                ++i;
            }
            push(TokenKind::Word, start, i);
            out.back().hash = h;
        } else if (c == u'@') {
            const bool global = i + 1 < n && s[i + 1] == u'@';
            i += global ? 2 : 1;
            while (i < n && isWordChar(s[i])) ++i;
            push(global ? TokenKind::Global : TokenKind::Variable, start, i);
        } else if (c == u':' && i + 1 < n && isWordStart(s[i + 1])) {
            ++i;
            while (i < n && isWordChar(s[i])) ++i;
            push(TokenKind::Parameter, start, i);
        } else if (c == u'(') {
            push(TokenKind::LParen, i, i + 1), ++i;
        } else if (c == u')') {
            push(TokenKind::RParen, i, i + 1), ++i;
        } else if (c == u',') {
            push(TokenKind::Comma, i, i + 1), ++i;
        } else if (c == u'.') {
            push(TokenKind::Dot, i, i + 1), ++i;
        } else if (c == u';') {
            push(TokenKind::Semicolon, i, i + 1), ++i;
        } else {
            // Two-character operators first.
            if (i + 1 < n) {
                const QChar d = s[i + 1];
                const bool two = (c == u'<' && (d == u'=' || d == u'>')) ||
                                 (c == u'>' && d == u'=') ||
                                 (c == u'!' && (d == u'=' || d == u'<' || d == u'>')) ||
                                 (c == u'|' && d == u'|') ||
                                 ((c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' ||
                                   c == u'&' || c == u'|' || c == u'^') &&
                                  d == u'=');
                if (two) {
                    push(TokenKind::Operator, i, i + 2);
                    i += 2;
                    continue;
                }
            }
            push(TokenKind::Operator, i, i + 1);
            ++i;
        }
    }
    return out;
}

}  // namespace tavro::sql::tsql
