#pragma once
// `tavro-parkdb load`: several booth processes selling on one park at once, for sizing a park's
// machine and for showing that booths never lose a sale to each other. The tool prepares the
// park (a cashier per booth with a password of this run, a ride with a small quota), starts one
// child process of itself per booth, gathers what they report and checks the park afterwards:
// no lost sale, unique PNRs, no quota oversold, every reservation with its guests and the sale's
// payment on its first reservation.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tavro::parkdb {

struct LoadOptions {
    QString dir;
    int booths = 8;
    int sales = 200;  // per booth
    int logins = 0;   // logins of one more process while the booths sell
    int quota = -1;   // seats of the limited ride; -1: a tenth of the groups the run sells
    quint32 seed = 1;
    QString program;  // this executable, started once per booth
};

// Cashiers for `accounts` booths (booth numbers 1..accounts, e-mail loadEmail(booth)) with new
// random passwords, which are returned (index booth - 1; only salted hashes are stored), and
// `quota` free seats of the limited ride. Used by runLoad and the benchmarks.
QStringList prepareLoadPark(const QString& dir, int accounts, int quota);

// Runs the test and prints its report to `out`. Returns 0 when every sale was either sold or
// refused by the platform and every check held, 1 otherwise.
int runLoad(const LoadOptions& options, QTextStream& out);

// The child of one booth: reads the cashier's e-mail and password from its standard input and
// writes one line per login and sale to its standard output ("sale", "refused", "error",
// "login", "loginerror"). `logins` > 0 makes it a booth that only logs in.
int runLoadBooth(const QString& dir, int booth, int sales, int logins, quint32 seed,
                 QTextStream& in, QTextStream& out);

}  // namespace tavro::parkdb
