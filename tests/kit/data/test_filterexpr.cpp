// The filter language on its own: how deep a text may nest, and what LIKE's wildcards match.
#include <gtest/gtest.h>

#include "kit/data/filterexpr.h"
#include "kit/os/apperror.h"

using tavro::AppError;
using tavro::data::FilterExpression;

namespace {

// Whether `filter` holds for a row whose only field, AD, is `ad`.
bool holds(const QString& filter, const QVariant& ad, bool ci = false) {
    const auto e = FilterExpression::parse(filter);
    e->bind([](const QString&) { return 0; });
    return e->matches([&](int) { return ad; }, ci, true);
}

QString repeated(const char* piece, int n) { return QString::fromLatin1(piece).repeated(n); }

// ~18,000 nested "(" (3,293 under ASan) or 100,000 "NOT " overflowed the stack.
TEST(FilterExpression, DeepFilterIsRefusedWithAClearError) {
    const std::pair<const char*, QString> tooDeep[] = {
        {"100,000 parentheses",
         repeated("(", 100000) + QStringLiteral("AD = 1") + repeated(")", 100000)},
        {"18,000 unclosed parentheses", repeated("(", 18000)},
        {"100,000 NOT", repeated("NOT ", 100000) + QStringLiteral("AD = 1")},
        {"one past the limit", repeated("(", 129) + QStringLiteral("AD = 1") + repeated(")", 129)},
    };
    for (const auto& [name, text] : tooDeep) {
        try {
            FilterExpression::parse(text);
            ADD_FAILURE() << name << ": accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("iç içe en çok 128"))) << name;
            EXPECT_LT(e.text().size(), 400) << name;  // the reason is not buried in the text
        }
    }
    // Depth is nesting, not length: the limit itself and long flat chains are fine.
    EXPECT_TRUE(holds(repeated("(", 128) + QStringLiteral("AD = 1") + repeated(")", 128), 1));
    EXPECT_TRUE(holds(repeated("NOT NOT ", 64) + QStringLiteral("AD = 1"), 1));
    EXPECT_TRUE(holds(repeated("AD = 2 OR ", 50000) + QStringLiteral("AD = 1"), 1));
}

TEST(FilterExpression, LikeWildcardsMatchAnyCharacter) {
    const QString loneHigh(QChar(0xD800)), loneLow(QChar(0xDC00));
    const QString pair = QString::fromUcs4(U"\U0001F3A2");  // one character in two units
    struct Case {
        const char* name;
        QString text, pattern;
        bool ci, matches;
    } cases[] = {
        {"percent over a line feed", QStringLiteral("Ali\nVeli"), QStringLiteral("Ali%Veli"), false,
         true},
        {"underscore is a line feed", QStringLiteral("a\nb"), QStringLiteral("a_b"), false, true},
        {"percent over a lone surrogate", u'x' + loneHigh + u'y', QStringLiteral("x%y"), false,
         true},
        {"underscore is a lone surrogate", u'x' + loneLow + u'y', QStringLiteral("x_y"), false,
         true},
        {"underscore is a whole surrogate pair", u'x' + pair + u'y', QStringLiteral("x_y"), false,
         true},
        {"underscore is one character only", QStringLiteral("xaay"), QStringLiteral("x_y"), false,
         false},
        {"percent matches nothing", QStringLiteral("Ali"), QStringLiteral("Ali%"), false, true},
        {"backtracking", QStringLiteral("aXbXbc"), QStringLiteral("a%b%c"), false, true},
        {"anchored at both ends", QStringLiteral("xAliy"), QStringLiteral("Ali"), false, false},
        {"regex characters are plain", QStringLiteral("a.b"), QStringLiteral("a.*"), false, false},
        {"case kept", QStringLiteral("ŞEKER"), QStringLiteral("şeker"), false, false},
        {"case ignored", QStringLiteral("ŞEKER"), QStringLiteral("şek%"), true, true},
        {"empty pattern", QStringLiteral(""), QStringLiteral(""), false, true},
    };
    for (const Case& c : cases) {
        QString quoted = c.pattern;
        quoted.replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(holds(QStringLiteral("AD LIKE '%1'").arg(quoted), c.text, c.ci), c.matches)
            << c.name;
    }
}

}  // namespace
