#pragma once
// A fresh demo park with two small tables of our own: TDD_ITEM (a counter-numbered key and the
// columns the record rules look at) and TDD_AUTO (a key the database numbers).
#include <gtest/gtest.h>

#include "dataset/tddset.h"
#include "kit/sql/connection.h"
#include "kit/widgets/dialogs.h"
#include "tests/support/temppark.h"

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tavro::dataset::testing {

class ParkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::RawDb db(park.file());
        db.exec(
            QStringLiteral("CREATE TABLE TDD_ITEM (KAYITID INT PRIMARY KEY, RESID INT, ADET INT, "
                           "NAME NVARCHAR(20), "
                           "NOTE NVARCHAR(50), PRICE FLOAT DEFAULT ((1.5)), ACTIVE BIT DEFAULT "
                           "((0)), SUBEID NVARCHAR(10), "
                           "ADD_USERID INT, ADD_DATE DATETIME, EDIT_USERID INT, EDIT_DATE "
                           "DATETIME, CODE NVARCHAR(5) UNIQUE)"));
        db.exec(
            QStringLiteral("INSERT INTO TDD_ITEM (KAYITID, RESID, ADET, NAME, CODE) VALUES (1, 10, "
                           "2, 'Bilet', 'A'), "
                           "(2, 10, 1, 'Kart', 'B'), (3, 11, 5, 'Su', 'C')"));
        conn.setConnectionString(park.platformConnectionString());
        // Through the connection, so that the default is written in the server's own words.
        conn.execute(
            QStringLiteral("CREATE TABLE TDD_AUTO (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME "
                           "NVARCHAR(20) NOT NULL, "
                           "QTY INT CHECK (QTY >= 0), STAMP DATETIME DEFAULT (getdate()))"));
        conn.execute(
            QStringLiteral("INSERT INTO TDD_AUTO (NAME, QTY) VALUES ('Bir', 1), ('İki', 2)"));
    }

    // A dataset on `table` of the park, opened.
    std::unique_ptr<TDDSet> openTable(const QString& table,
                                      const QString& name = QStringLiteral("tTest")) {
        auto ds = std::make_unique<TDDSet>(&conn);
        ds->setName(name);
        ds->eTableName = table;
        ds->open();
        return ds;
    }

    QVariant scalar(const QString& sql, const QVariantMap& params = {}) {
        return conn.execute(sql, params).scalar();
    }

    tavro::testing::TempPark park;
    tavro::sql::Connection conn{QStringLiteral("dataset-test")};
    tavro::widgets::ScriptedDialogs dialogs;
};

}  // namespace tavro::dataset::testing
