#pragma once
// Helpers shared by the platform routines: argument conversion, GUID texts, server time.
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "kit/sql/routines.h"

namespace tavro::parkdb::detail {

// Registration of each routine area (routines_*.cpp).
void addConfigRoutines(sql::RoutineRegistry& registry);
void addLoginRoutines(sql::RoutineRegistry& registry);
void addPriceRoutines(sql::RoutineRegistry& registry);
void addCampaignRoutines(sql::RoutineRegistry& registry);
void addCompletionRoutines(sql::RoutineRegistry& registry);
void addReceiptRoutines(sql::RoutineRegistry& registry);
void addCounterRoutines(sql::RoutineRegistry& registry);

// Argument as an integer: numbers, numeric texts ("282") and booleans; nullopt for NULL, empty
// text or anything that is not a whole number.
std::optional<qint64> toInt(const QVariant& v);
// A key argument: a whole number of 1 or more; 0, negative, NULL or garbage mean "none".
std::optional<qint64> toKey(const QVariant& v);
// Argument as a number with '.' or ',' as decimal separator; nullopt for NULL or garbage.
std::optional<double> toNumber(const QVariant& v);
// Argument as a date: QDate, QDateTime or a text starting "yyyy-MM-dd"; invalid otherwise.
QDate toDate(const QVariant& v);
// Text of an argument, trimmed; empty for NULL.
QString toText(const QVariant& v);

// A GUID text in the platform's stored form: "{XXXXXXXX-...}", letter case kept.
// Empty when `text` is not a GUID with or without braces.
QString guidWithBraces(const QString& text);
// A new GUID in the stored form, upper case as SQL Server prints uniqueidentifiers.
QString newGuid();

// Server time, as the routines stamp rows (the program's clock, stored text form).
QString nowText();
QString dateTimeText(const QDate& d);  // midnight of `d` in the stored date-time form

// The platform session a booth passes as @SESSION (with or without braces, any letter case).
struct Session {
    bool found = false;
    QVariant userId;          // STDUSER ID of the logged-in user
    QVariant portalSellerId;  // agency stored on the session before a price query
};
Session findSession(sqlite3* db, const QVariant& session);

// The platform's price of one person of `personType` (0 adult, 1 child, 2 baby, 3 disabled,
// 4 guide), as FN_PORTAL_TOURPRICE gives it for these choices; nullopt when there is none.
struct PersonPrice {
    double price = 0;
    double commission = 0;
};
struct PriceChoice {
    QVariant portal, tour, session, seller, market, ticketType, campaign;
    QDate date;
    // Set when the caller has found the session and checked the product itself: the session's
    // own agency, and no second look-up of either.
    const Session* knownSession = nullptr;
};
std::optional<PersonPrice> priceOfOne(sqlite3* db, const PriceChoice& choice, int personType);

// A result set with the given column names and no rows.
sql::ResultSet emptyResult(std::initializer_list<const char*> columns);

}  // namespace tavro::parkdb::detail
