// Expressions of templates and display formats.
#include <gtest/gtest.h>

#include <QLocale>

#include "kit/report/expression.h"
#include "kit/report/valueformat.h"

using namespace tavro::report;
using namespace Qt::StringLiterals;

namespace {

class Ctx : public EvalContext {
  public:
    QVariant field(const QString& ds, const QString& f) override {
        if (ds.compare(u"frBilet", Qt::CaseInsensitive) != 0)
            throw ExprError(u"Veri kümesi bağlı değil: "_s + ds);
        if (f == u"FIYATI") return 1250.5;
        if (f == u"PNR") return u"AB12CD"_s;
        if (f == u"GECERLILIK") return QDate(2026, 12, 21);
        throw ExprError(u"alan yok: "_s + f);
    }
    QVariant name(const QString& n) override {
        if (n == u"tavrono") return u"7"_s;
        if (n == u"Adet") return 3;
        throw ExprError(u"Bilinmeyen ad: "_s + n);
    }
    QLocale locale() const override { return QLocale(QLocale::Turkish, QLocale::Turkey); }
};

QVariant eval(const char* text) {
    Ctx c;
    return Expression::parse(QString::fromUtf8(text)).evaluate(c);
}

}  // namespace

TEST(ReportExpression, ValuesOperatorsFieldsAndFunctions) {
    struct Case {
        const char* expr;
        QVariant expected;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"7 div 2 + 7 mod 2", 4},
        {"10 / 4", 2.5},
        {"-<Adet> + 1", -2},
        {"'Gişe ' + <tavrono>", u"Gişe 7"_s},
        {"'it''s'", u"it's"_s},
        {"<frBilet.\"FIYATI\"> * 2", 2501},
        {"frBilet.\"PNR\"", u"AB12CD"_s},
        {"frBilet.PNR = 'AB12CD'", true},
        {"<Adet> > 2 and not (<Adet> = 4)", true},
        {"<Adet> < 2 or <Adet> >= 3", true},
        {"IIF(<Adet> = 3, 'üç', 'değil')", u"üç"_s},
        {"Copy(<frBilet.\"PNR\">, 3, 2)", u"12"_s},
        {"Length('Tavro')", 5},
        {"UpperCase('gişe')", u"GİŞE"_s},
        {"FormatFloat('#,##0.00', 1250.5)", u"1.250,50"_s},
        {"FormatDateTime('dd.mm.yyyy', <frBilet.\"GECERLILIK\">)", u"21.12.2026"_s},
        {"FormatDateTime('yyyy-mm-dd', '2026-12-20')", u"2026-12-20"_s},
        {"Round(2.5) + Trunc(2.9)", 5},
        {"$FF", 255},
    };
    for (const Case& c : cases) {
        const QVariant v = eval(c.expr);
        if (c.expected.typeId() == QMetaType::QString || c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.expr;
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expr;
    }
}

TEST(ReportExpression, TextsThatDoNotParseGiveATurkishErrorNotAThrow) {
    for (const char* bad :
         {"1 +", "(1 + 2", "'açık", "<frBilet.\"X\"", "Foo(1)", "1 2", "SUM(1)", ""}) {
        const Expression e = Expression::parse(QString::fromUtf8(bad));
        EXPECT_FALSE(e.isValid()) << bad;
        EXPECT_TRUE(e.error().startsWith(u"İfade okunamadı")) << bad << e.error().toStdString();
    }
}

TEST(ReportExpression, EvaluationErrorsThrowExprError) {
    Ctx c;
    for (const char* bad : {"<frBilet.\"YOK\">", "<frKart.\"AD\">", "<bilinmeyen>", "1 / 0",
                            "'abc' * 2", "Copy('a')"}) {
        const Expression e = Expression::parse(QString::fromUtf8(bad));
        ASSERT_TRUE(e.isValid()) << bad;
        EXPECT_THROW(e.evaluate(c), ExprError) << bad;
    }
}

TEST(ReportExpression, AggregatesCountWhatTheyAreFed) {
    Expression e =
        Expression::parse(u"SUM(<frBilet.\"FIYATI\">, MasterData1) + COUNT(MasterData1)"_s);
    ASSERT_TRUE(e.isValid());
    ASSERT_EQ(e.aggregates().size(), 2u);
    EXPECT_EQ(e.aggregates()[0]->band, u"MasterData1");
    Ctx c;
    for (auto& a : e.aggregates()) {
        a->accumulate(c);
        a->accumulate(c);
    }
    EXPECT_DOUBLE_EQ(e.evaluate(c).toDouble(), 2501 + 2);
    for (auto& a : e.aggregates()) a->reset();
    EXPECT_DOUBLE_EQ(e.evaluate(c).toDouble(), 0);
}

TEST(ReportFormat, DisplayFormatsAndTags) {
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    struct Case {
        ValueFormat fmt;
        QVariant value;
        const char* expected;
    } cases[] = {
        {ValueFormat::fromTag(u"n%2.2n"), 1234567.891, "1.234.567,89"},
        {ValueFormat::fromTag(u"n%2,2f"), 8.5, "8,50"},
        {ValueFormat::fromTag(u"n%2.2m"), -12.5, "-12,50 TL"},
        {ValueFormat::fromTag(u"n%d"), 12.6, "13"},
        {ValueFormat::fromTag(u"n#,##0.00"), 1250.0, "1.250,00"},
        {ValueFormat::fromTag(u"ddd.mm.yyyy"), QDate(2026, 1, 2), "02.01.2026"},
        {ValueFormat::fromTag(u"bHayır,Evet"), true, "Evet"},
        {ValueFormat::fromTag(u"bHayır,Evet"), 0, "Hayır"},
        {ValueFormat::fromTag(u"n%2.2f"), u"abc"_s, "abc"},  // text stays text
        {ValueFormat{}, 8.5, "8,5"},
        {ValueFormat{}, QDateTime(QDate(2026, 12, 21), QTime(0, 0)), "21.12.2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.fmt, tr).toStdString(), c.expected)
            << c.fmt.format.toStdString();
}
