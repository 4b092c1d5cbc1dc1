#pragma once
// Internal: the parsed form of an expression and the value rules its evaluation and its
// functions share.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "kit/report/expression.h"

namespace tavro::report {

struct ExprNode {
    enum Kind { Literal, Field, Name, Unary, Binary, Call, Agg };
    Kind kind = Literal;
    QVariant value;  // Literal
    QString a, b;    // Field: data set, field; Name: name; Unary/Binary: operator; Call: name
    std::vector<std::shared_ptr<ExprNode>> args;
    std::shared_ptr<Aggregate> agg;
};

using NodeP = std::shared_ptr<ExprNode>;

QVariant evalNode(const ExprNode& n, EvalContext& ctx);

// A date and time from a date, a text in one of the usual forms or a day number (throws
// ExprError otherwise).
QDateTime toDateTime(const QVariant& v);
// True/False from a boolean, a number or the texts "True"/"False" (throws ExprError otherwise).
bool toBool(const QVariant& v);
bool isText(const QVariant& v);
bool isDate(const QVariant& v);
// <0, 0, >0: dates as dates, numbers (and texts that read as numbers against one) as numbers,
// else texts.
int compareValues(const QVariant& x, const QVariant& y);
// A whole number as an integer, anything else as a double.
QVariant numberResult(double d);

}  // namespace tavro::report
