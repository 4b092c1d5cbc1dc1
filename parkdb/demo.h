#pragma once
// The demo park and the synthetic sales history.
#include <QDate>
#include <QList>
#include <QString>

namespace tavro::parkdb {

struct DemoLogin {
    QString email;
    QString password;
    int adminLevel = 0;
};

struct DemoPark {
    QString dir;
    QList<DemoLogin> logins;
    QString boothNo;  // "1"
};

// Creates the schema and the demo data in `dir` ("today" is the first day of the rate rows).
DemoPark createDemoPark(const QString& dir, const QDate& today);

// Adds a realistic history of `guests` guest rows to an existing park (deterministic per seed).
void generateHistory(const QString& dir, int guests, quint32 seed = 1);

}  // namespace tavro::parkdb
