#pragma once
// The attempt log `tLog`: rows appended to STDLOGATTEMPT of the log database whenever a sold
// ticket or card is changed. MODELNAME, ACTIONTIME and IPADDRESS are stamped at every post.
#include <QString>
#include <QVariantMap>

#include "kit/sql/connection.h"
#include "kit/sql/resultset.h"

namespace tavro::shell {

class AttemptLog {
  public:
    explicit AttemptLog(sql::Connection& dbLog) : m_db(dbLog) {}

    // Reads the table's columns ("SELECT *FROM STDLOGATTEMPT WHERE 1=0"); holds no rows.
    void open();
    bool active() const { return m_active; }
    void close() {
        m_active = false;
        m_pending = false;
    }

    // Who and where, for the stamps.
    void setStamp(const QString& userName, const QString& computerName) {
        m_userName = userName;
        m_computerName = computerName;
    }

    // Starts a new row; fields are set with setField and written by post().
    void insert();
    void setField(const QString& name, const QVariant& value);
    // Writes the row (stamping MODELNAME, ACTIONTIME, IPADDRESS); returns its ID.
    QVariant post();
    void cancel() {
        m_pending = false;
        m_values.clear();
    }
    bool pending() const { return m_pending; }

  private:
    const sql::Column* column(const QString& name) const;

    sql::Connection& m_db;
    sql::ResultSet m_shape;
    QVariantMap m_values;  // column name as in the table -> value
    QString m_userName;
    QString m_computerName;
    bool m_active = false;
    bool m_pending = false;
};

}  // namespace tavro::shell
