#include "kit/sql/tsqlview.h"

namespace tavro::sql::tsql::detail {

namespace {

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// Appends a piece that a rewrite produced (or that follows a removed token), keeping two words
// from running together.
void appendRewritten(QString& out, QStringView piece) {
    if (piece.isEmpty()) return;
    if (!out.isEmpty() && wordChar(out.back()) && wordChar(piece.front())) out += u' ';
    out += piece;
}

}  // namespace

QString renderTokens(const Tokens& t, int begin, int end) {
    return renderTokens(t, begin, end, true);
}

QString renderTokens(const Tokens& t, int begin, int end, bool withRanges) {
    QString out;
    if (begin >= end) return out;
    const QChar* const first = t[size_t(begin)].text.data();
    out.reserve(t[size_t(end - 1)].text.data() + t[size_t(end - 1)].text.size() - first + 16);
    // Untouched tokens are contiguous in the command text: copy each run of them at once.
    const QChar* run = nullptr;
    qsizetype runLen = 0;
    auto flush = [&] {
        if (runLen > 0) out.append(run, runLen);
        runLen = 0;
    };
    bool gap = false;  // a rewrite touched the text just before
    for (int i = begin; i < end; ++i) {
        const Token& tok = t[size_t(i)];
        const bool ranged =
            withRanges && (!tok.rangePrefix.isEmpty() || !tok.rangeSuffix.isEmpty());
        const bool plain = !tok.replaced && !tok.removed && tok.prefix.isEmpty() &&
                           tok.suffix.isEmpty() && !ranged;
        if (plain && !gap) {
            if (runLen == 0) run = tok.text.data();
            runLen += tok.text.size();
            continue;
        }
        flush();
        if (!tok.prefix.isEmpty()) {
            appendRewritten(out, tok.prefix);
            gap = true;
        }
        if (ranged && !tok.rangePrefix.isEmpty()) {
            appendRewritten(out, tok.rangePrefix);
            gap = true;
        }
        if (tok.replaced) {
            appendRewritten(out, tok.replacement);
            gap = true;
        } else if (tok.removed) {
            gap = true;
        } else if (gap) {
            appendRewritten(out, tok.text);
            gap = false;
        } else {
            out += tok.text;
        }
        if (ranged && !tok.rangeSuffix.isEmpty()) {
            appendRewritten(out, tok.rangeSuffix);
            gap = true;
        }
        if (!tok.suffix.isEmpty()) {
            appendRewritten(out, tok.suffix);
            gap = true;
        }
    }
    flush();
    return out;
}

View::View(Tokens& tokens, int begin, int end) : m_t(tokens) {
    m_ix.reserve(size_t(end - begin));
    for (int i = begin; i < end; ++i) {
        const Token& tok = tokens[size_t(i)];
        if (!tok.isTrivia() && !tok.removed) m_ix.push_back(i);
    }
    m_match.assign(m_ix.size(), -1);
    thread_local std::vector<int> stack;  // reused: views are built several times per statement
    stack.clear();
    for (int k = 0; k < size(); ++k) {
        const TokenKind kind = (*this)[k].kind;
        if (kind == TokenKind::LParen) {
            stack.push_back(k);
        } else if (kind == TokenKind::RParen && !stack.empty()) {
            m_match[size_t(k)] = stack.back();
            m_match[size_t(stack.back())] = k;
            stack.pop_back();
        }
    }
}

QString View::render(int kb, int ke) const {
    if (kb >= ke) return {};
    return renderTokens(m_t, m_ix[size_t(kb)], m_ix[size_t(ke - 1)] + 1);
}

void View::remove(int kb, int ke) {
    for (int k = kb; k < ke; ++k) (*this)[k].removed = true;
}

int View::caseEnd(int k) const {
    int depth = 0;
    for (int j = k; j < size(); ++j) {
        const Token& tok = (*this)[j];
        if (tok.is("CASE"))
            ++depth;
        else if (tok.is("END") && --depth == 0)
            return j + 1;
        else if (tok.kind == TokenKind::LParen && match(j) > j)
            j = match(j);
    }
    return size();
}

int View::nameEnd(int k) const {
    if (k >= size() || !(*this)[k].isWordLike()) return k;
    int j = k + 1;
    while (j + 1 < size() && (*this)[j].kind == TokenKind::Dot && (*this)[j + 1].isWordLike())
        j += 2;
    return j;
}

int View::findTop(int from, int to, Kw kw) const {
    for (int k = from; k < to; ++k) {
        const Token& tok = (*this)[k];
        if (tok.kind == TokenKind::LParen && match(k) > k)
            k = match(k);
        else if (tok.kind == TokenKind::RParen)
            return -1;
        else if (tok.is(kw))
            return k;
    }
    return -1;
}

std::vector<int> View::topCommas(int from, int to) const {
    std::vector<int> out;
    for (int k = from; k < to; ++k) {
        const Token& tok = (*this)[k];
        if (tok.kind == TokenKind::LParen && match(k) > k)
            k = match(k);
        else if (tok.kind == TokenKind::Comma)
            out.push_back(k);
    }
    return out;
}

}  // namespace tavro::sql::tsql::detail
