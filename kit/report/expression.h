#pragma once
// Expressions of report templates: what stands between the brackets of a text object
// ("[frBilet."FIYATI" * 2]"), a group condition, a bar code's expression.
//
// The language is the small Pascal-like one of the fr3 format: numbers, 'text' (quote doubled
// inside), True/False, data fields as <dataset."FIELD"> or dataset."FIELD", variables as <name>
// or a bare name, + - * / div mod, = <> < > <= >=, and or xor not, parentheses, function calls
// (IIF, FormatFloat, FormatDateTime, Copy, Length, UpperCase, Trim, Round, Date, …) and the
// aggregates SUM, COUNT, AVG, MIN, MAX over a data band. Parsing never throws: a text that does
// not parse gives an invalid expression with a Turkish error. Evaluating throws ExprError.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "kit/os/apperror.h"

namespace tavro::report {

class ExprError : public AppError {
  public:
    using AppError::AppError;
};

// What an expression reads from the report being prepared.
class EvalContext {
  public:
    virtual ~EvalContext() = default;
    // A field of a data set; throws ExprError for an unknown data set or field.
    virtual QVariant field(const QString& dataSet, const QString& field) = 0;
    // A name: a variable, a system value (Page#, TotalPages#, Line#, Date …) or a field of the
    // current data band given without its data set. Throws ExprError when nothing has it.
    virtual QVariant name(const QString& name) = 0;
    virtual QLocale locale() const { return QLocale(); }
};

struct ExprNode;

// SUM(expr, Band), COUNT(Band) … : fed by the engine each time `band` prints a row.
struct Aggregate {
    enum Kind { Sum, Count, Avg, Min, Max };
    Kind kind = Sum;
    QString band;
    std::shared_ptr<ExprNode> arg;  // none for COUNT
    double sum = 0;
    int count = 0;
    QVariant min, max;

    void reset();
    void accumulate(EvalContext& ctx);
    QVariant value() const;
};

class Expression {
  public:
    Expression() = default;
    static Expression parse(const QString& text);

    bool isValid() const { return m_root != nullptr; }
    const QString& error() const { return m_error; }
    const QString& text() const { return m_text; }
    QVariant evaluate(EvalContext& ctx) const;
    // The aggregates inside, owned by this expression.
    const std::vector<std::shared_ptr<Aggregate>>& aggregates() const { return m_aggregates; }
    // True when the expression reads the total page count (its text is finished after layout).
    bool usesTotalPages() const { return m_totalPages; }

  private:
    std::shared_ptr<ExprNode> m_root;
    std::vector<std::shared_ptr<Aggregate>> m_aggregates;
    QString m_text;
    QString m_error;
    bool m_totalPages = false;
    friend class ExprParser;
};

// Value conversions the expressions and the text objects share.
bool isNumber(const QVariant& v);
double toNumber(const QVariant& v);
// Text of a value as a template shows it without a display format.
QString valueText(const QVariant& v, const QLocale& locale);

}  // namespace tavro::report
