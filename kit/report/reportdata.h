#pragma once
// What a report can read: data sets bound by name, the value callback for variables, the
// connections the template's own queries run on, and the folders pictures may come from.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

namespace tavro::data {
class DataSet;
}
namespace tavro::sql {
class Connection;
}

namespace tavro::report {

// Names under which the program gives its connections: the main one (ADO queries of a
// template) and the report engine's own (UniDAC queries).
inline const QString kMainConnection = QStringLiteral("main");
inline const QString kReportConnection = QStringLiteral("report");

class ReportData {
  public:
    // Which visible rows of a bound data set the template sees (0-based row numbers).
    using RowFilter = std::function<bool(const data::DataSet&, int row)>;
    // Asked for every variable a template reads, with the name as the template spells it.
    // Returns true when it gave a value; false leaves the variable to the template.
    using ValueCallback = std::function<bool(const QString& name, QVariant& value)>;

    // Binds `ds` (not owned; it must outlive the preparing) under `name`, names compared
    // without regard to letter case. Rows are read without moving the data set's cursor.
    void bindDataSet(const QString& name, data::DataSet* ds, RowFilter filter = {});
    void unbindDataSet(const QString& name);
    data::DataSet* dataSet(const QString& name) const;
    RowFilter rowFilter(const QString& name) const;
    QStringList dataSetNames() const;

    // Makes the bound data set `detail` follow `master` as the fr3 format's master link does:
    // under each row of the master a detail band shows only the rows whose fields equal the
    // master's. `fields` as the format writes them: "DETAILFIELD=MASTERFIELD" pairs separated by
    // ';', one name for a field both share ("RESID=ID;TARIH"). An empty `master` removes the
    // link; `detail` is bound first. (The data sets themselves stay unlinked: the report reads rows
    // without moving any cursor, so a data set's own master source would show only its master's
    // current row.)
    void setMasterLink(const QString& detail, const QString& master, const QString& fields);
    // The master's name and the fields of `detail`'s link; empty texts when it has none.
    std::pair<QString, QString> masterLink(const QString& detail) const;

    void setValueCallback(ValueCallback cb) { m_values = std::move(cb); }
    const ValueCallback& valueCallback() const { return m_values; }

    // Connections (not owned). A template's query runs only on the connection of its kind;
    // connection details a template carries itself are never used.
    void setConnection(const QString& name, sql::Connection* c);
    sql::Connection* connection(const QString& name) const;

    // Pictures named by path load only from inside these folders (the program folder first).
    void setPictureFolders(const QStringList& folders) { m_pictureFolders = folders; }
    const QStringList& pictureFolders() const { return m_pictureFolders; }

  private:
    struct Binding {
        QString name;
        data::DataSet* ds = nullptr;
        RowFilter filter;
        QString master, masterFields;
    };
    QHash<QString, Binding> m_sets;  // key: lower-case name
    QHash<QString, sql::Connection*> m_connections;
    ValueCallback m_values;
    QStringList m_pictureFolders;
};

}  // namespace tavro::report
