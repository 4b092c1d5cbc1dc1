#pragma once
// Internal: the functions an expression may call (FormatFloat, Copy, Round, Date, …), by name.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "kit/report/expression.h"

namespace tavro::report {

struct ExprFunction {
    using Args = std::vector<QVariant>;
    using Call = std::function<QVariant(const Args&, EvalContext&)>;
    int minArgs = 0, maxArgs = 0;
    Call call;

    // The function of that name (upper case), nullptr when there is none. IIF and the
    // aggregates are the evaluator's own and are not here.
    static const ExprFunction* find(const QString& upperName);
    // Throws ExprError when `args` is not a count the function takes.
    void checkArgs(const QString& name, const Args& args) const;
};

}  // namespace tavro::report
