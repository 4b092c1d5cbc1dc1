#pragma once
// A fresh embedded demo park per test.
//
// The demo park is built once per test process and copied for every TempPark, so a test can
// change its park freely and costs only a file copy.
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "kit/sql/resultset.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"

namespace tavro::testing {

class TempPark {
  public:
    TempPark();
    QString dir() const { return m_dir.path(); }
    QString platformConnectionString() const;
    QString logConnectionString() const;
    QString erpConnectionString() const;
    // Logins and booth of the demo park; dir() is this park's folder.
    const parkdb::DemoPark& demo() const { return m_demo; }
    QString file(const QString& name = parkdb::kPlatformFile) const;

  private:
    QTemporaryDir m_dir;
    parkdb::DemoPark m_demo;
};

// A raw sqlite3 handle on a park file with every open hook of the embedded platform applied
// (collations, routines, the catalogue view), for tests that check rows directly.
class RawDb {
  public:
    explicit RawDb(const QString& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return m_db; }
    QVariant scalar(const QString& sql, const QVariantList& args = {}) const;
    sql::ResultSet query(const QString& sql, const QVariantList& args = {}) const;
    int exec(const QString& sql, const QVariantList& args = {}) const;

  private:
    sqlite3* m_db = nullptr;
};

}  // namespace tavro::testing
