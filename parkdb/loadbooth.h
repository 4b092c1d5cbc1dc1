#pragma once
// One booth of a load test: a cashier who logs in and sells over kit/sql with the statements a
// booth sends for a sale: the session's agency, the price function per person type, then in one
// transaction a basket profile and the completion routine per group, and the payment on the
// sale's first reservation. Used by `tavro-parkdb load` (one process per booth) and the benches.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

#include "kit/sql/connection.h"

namespace tavro::parkdb {

// What `tavro-parkdb load` adds to a park for its booths.
inline constexpr int kLoadLimitedProduct = 4995;  // a ride with a small quota
inline constexpr int kLoadFirstUser = 901;        // STDUSER ids of the load cashiers
QString loadEmail(int booth);                     // "yuk<booth>@tavro.park"

class LoadBooth {
  public:
    // `parkDir` holds the park; `booth` is the booth number the sales carry.
    LoadBooth(const QString& parkDir, int booth, quint32 seed);

    // Logs in as the booth's cashier. Returns the milliseconds it took; throws AppError with a
    // Turkish text when the platform refuses.
    double login(const QString& email, const QString& password);

    struct Sale {
        bool sold = false;
        QString refusal;  // the platform's MESSAGE when it refused a group
        int reservations = 0;
        int guests = 0;
        double ms = 0;  // from the session update to the commit
    };
    // One sale of one or two groups. Throws SqlError when the database fails (the transaction
    // is rolled back first).
    Sale sell();

    // Percentage of groups that sell the limited product.
    void setLimitedShare(int percent) { m_limitedShare = percent; }

  private:
    struct Group {
        int tour = 0;
        bool card = false;
        int adults = 0, children = 0;
        double adultPrice = 0, childPrice = 0;
        double total() const { return adults * adultPrice + children * childPrice; }
    };
    double price(const Group& g, int personType, const QVariant& agency, int market);
    QString peopleXml(const Group& g);
    qint64 completeGroup(const Group& g, const QVariant& agency, int market, double basketTotal,
                         QString* refusal);

    sql::Connection m_db;
    int m_booth;
    QRandomGenerator m_rng;
    QString m_session;  // without braces, as the booth keeps it
    QString m_userName;
    int m_level = 0;
    int m_limitedShare = 10;
    qint64 m_serial = 0;  // numbers this booth's identity and card numbers
};

}  // namespace tavro::parkdb
