#include "kit/report/exprfunction.h"

#include <QHash>
#include <cmath>

#include "kit/data/displayformat.h"
#include "kit/os/clock.h"
#include "kit/report/exprnode.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

using Args = ExprFunction::Args;

const QHash<QString, ExprFunction>& table() {
    static const QHash<QString, ExprFunction> functions = [] {
        QHash<QString, ExprFunction> t;
        auto add = [&](const char* name, int lo, int hi, ExprFunction::Call f) {
            t.insert(QString::fromLatin1(name).toUpper(), ExprFunction{lo, hi, std::move(f)});
        };
        add("FORMATFLOAT", 2, 2, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatFloat(a[0].toString(), toNumber(a[1]), c.locale()));
        });
        add("FORMATDATETIME", 2, 2, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatDateTime(a[0].toString(), toDateTime(a[1]), c.locale()));
        });
        add("DATETOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(valueText(QVariant(toDateTime(a[0]).date()), c.locale()));
        });
        add("TIMETOSTR", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(toDateTime(a[0]).time().toString(u"HH:mm:ss"_s));
        });
        add("DATETIMETOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(valueText(QVariant(toDateTime(a[0])), c.locale()));
        });
        add("INTTOSTR", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(QString::number(qint64(std::trunc(toNumber(a[0])))));
        });
        add("FLOATTOSTR", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(data::formatFloat(u"", toNumber(a[0]), c.locale()));
        });
        add("STRTOINT", 1, 1, [](const Args& a, EvalContext&) {
            bool ok = false;
            const qint64 v = a[0].toString().trimmed().toLongLong(&ok);
            if (!ok) throw ExprError(u"'%1' bir tamsayı değil."_s.arg(a[0].toString()));
            return QVariant(v);
        });
        add("STRTOFLOAT", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(toNumber(a[0].toString())); });
        add("UPPERCASE", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(c.locale().toUpper(a[0].toString()));
        });
        add("LOWERCASE", 1, 1, [](const Args& a, EvalContext& c) {
            return QVariant(c.locale().toLower(a[0].toString()));
        });
        add("TRIM", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(a[0].toString().trimmed()); });
        add("LENGTH", 1, 1,
            [](const Args& a, EvalContext&) { return QVariant(qint64(a[0].toString().size())); });
        add("COPY", 3, 3, [](const Args& a, EvalContext&) {
            const qint64 from = qMax<qint64>(1, qint64(toNumber(a[1])));
            const qint64 n = qMax<qint64>(0, qint64(toNumber(a[2])));
            return QVariant(a[0].toString().mid(from - 1, n));
        });
        add("POS", 2, 2, [](const Args& a, EvalContext&) {
            return QVariant(qint64(a[1].toString().indexOf(a[0].toString()) + 1));
        });
        add("ROUND", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(qint64(std::llround(toNumber(a[0]))));
        });
        add("TRUNC", 1, 1, [](const Args& a, EvalContext&) {
            return QVariant(qint64(std::trunc(toNumber(a[0]))));
        });
        add("ABS", 1, 1,
            [](const Args& a, EvalContext&) { return numberResult(std::fabs(toNumber(a[0]))); });
        add("DATE", 0, 0, [](const Args&, EvalContext&) { return QVariant(os::Clock::today()); });
        add("TIME", 0, 0,
            [](const Args&, EvalContext&) { return QVariant(os::Clock::now().time()); });
        add("NOW", 0, 0, [](const Args&, EvalContext&) { return QVariant(os::Clock::now()); });
        return t;
    }();
    return functions;
}

}  // namespace

const ExprFunction* ExprFunction::find(const QString& upperName) {
    const auto& t = table();
    const auto it = t.constFind(upperName);
    return it == t.constEnd() ? nullptr : &*it;
}

void ExprFunction::checkArgs(const QString& name, const Args& args) const {
    if (args.size() < size_t(minArgs) || args.size() > size_t(maxArgs))
        throw ExprError(u"%1 işlevine yanlış sayıda değer verildi."_s.arg(name));
}

}  // namespace tavro::report
