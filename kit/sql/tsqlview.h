#pragma once
// Internal to the T-SQL adaptation: a statement seen as its live tokens.
//
// A View lists the significant tokens (no whitespace, comments or removed tokens) of a range of
// the batch's tokens, with the matching parenthesis of each. Rewrites work on positions of the
// view and change the tokens underneath; rendering joins the underlying tokens again.
#include <QString>
#include <vector>

#include "kit/sql/tsql.h"
#include "kit/sql/tsqltokenizer.h"

namespace tavro::sql::tsql::detail {

class View {
  public:
    View(Tokens& tokens, int begin, int end);

    int size() const { return int(m_ix.size()); }
    Token& operator[](int k) { return m_t[size_t(m_ix[size_t(k)])]; }
    const Token& operator[](int k) const { return m_t[size_t(m_ix[size_t(k)])]; }
    int tokenIndex(int k) const { return m_ix[size_t(k)]; }

    // Position of the parenthesis matching the one at k, or -1.
    int match(int k) const { return m_match[size_t(k)]; }
    bool is(int k, Kw kw) const { return k >= 0 && k < size() && (*this)[k].is(kw); }
    bool kindAt(int k, TokenKind kind) const {
        return k >= 0 && k < size() && (*this)[k].kind == kind;
    }
    // Text of positions [kb, ke) with everything between them (whitespace, comments).
    QString render(int kb, int ke) const;
    // Marks positions [kb, ke) removed.
    void remove(int kb, int ke);
    // Position after a CASE ... END starting at k (nesting counted), or size().
    int caseEnd(int k) const;
    // Position after a dotted name ("a.b.[c]") starting at k; k itself when none starts there.
    int nameEnd(int k) const;
    // First position in [from, to) at parenthesis depth 0 (relative to `from`) that is the word
    // `kw`, or -1.
    int findTop(int from, int to, Kw kw) const;
    // Positions of top-level commas in [from, to).
    std::vector<int> topCommas(int from, int to) const;

  private:
    Tokens& m_t;
    std::vector<int> m_ix;
    std::vector<int> m_match;
};

// Renders tokens [begin, end) of a token list with their rewrites. Where a removed token stood
// between two word characters a blank keeps the words apart.
QString renderTokens(const Tokens& t, int begin, int end);
// The same without the index-helping ranges (Token::rangePrefix/rangeSuffix) when !withRanges.
QString renderTokens(const Tokens& t, int begin, int end, bool withRanges);

// Token-level rewrites of one statement (names, hints, literals, functions, conversions,
// concatenation, TOP). Returns false when the statement holds a construct that cannot be adapted.
bool rewriteExpressions(Tokens& t, int begin, int end);

// Statement forms of UPDATE, DELETE and INSERT that SQLite writes differently (joins, TOP,
// qualified SET columns, the optional INTO/FROM). Runs after rewriteExpressions on [begin, end).
// Returns the SQLite text, or a null QString when the form cannot be adapted.
QString adaptDml(Tokens& t, int begin, int end);

// Result column types and alias sources of the select lists of [the view of] one statement
// (tsqlhints.cpp); run on the T-SQL before it is adapted.
void collectResultHints(const View& v, Step& step);

// Keywords that name a data type of CONVERT/CAST, and whether a type is textual.
bool isTextType(QStringView type);

}  // namespace tavro::sql::tsql::detail
