#pragma once
// The filter language of datasets: comparisons of fields and literals joined by AND / OR.
//
//   ISDELETED = 0 AND (AD LIKE 'Ali%' OR SOYAD = 'Kaya*') AND NOT TARIH IS NULL
//
// Operators =, <>, !=, <, <=, >, >=, LIKE (% and _), IN (..), IS [NOT] NULL; literals in single
// quotes ('' for a quote), numbers, TRUE, FALSE, NULL; field names plain or in brackets. A text
// literal ending in '*' compared with = matches as a prefix unless partial compare is off.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace tavro::data {

class FilterExpression {
  public:
    // Throws AppError "Filtre ifadesi okunamadı: ..." for a text it cannot read.
    static std::shared_ptr<FilterExpression> parse(const QString& text);
    virtual ~FilterExpression() = default;

    // Resolves field names to indexes; throws AppError "Filtrede bilinmeyen alan: X".
    virtual void bind(const std::function<int(const QString&)>& fieldIndex) = 0;
    // Evaluates against a row whose values `value(i)` returns.
    virtual bool matches(const std::function<QVariant(int)>& value, bool caseInsensitive,
                         bool partial) const = 0;
};

// Compares two values as numbers, dates, booleans or texts (in that order of preference);
// returns <0, 0, >0, or nothing when either is NULL.
std::optional<int> compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

}  // namespace tavro::data
