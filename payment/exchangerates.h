#pragma once
// Today's exchange rates as the payment page reads them: one row of STDEXCHANGERATES for the
// park's portal and the day, with a column per currency code holding how many units of that
// currency one lira is worth.
#include <QDate>
#include <QString>
#include <optional>

namespace tavro::data {
class DataSet;
}

namespace tavro::payment {

// The filter of the rate table: the portal's row of the server's day.
QString kurFiltresi();

// How many units of `code` one lira is worth by the loaded row. TRY is always 1, whatever the row
// says or whether there is one. None when there is no row, the code is no three-letter code or
// has no column, or its value is empty, not a number, 0 or below.
std::optional<double> kur(const data::DataSet& kurlar, const QString& code);

// True when the loaded row is not the row of `today` (or there is none), so the rates are to be
// read again. The day is read as "dd.MM.yyyy" or "yyyy-MM-dd".
bool kurlarEski(const data::DataSet& kurlar, const QDate& today);

}  // namespace tavro::payment
