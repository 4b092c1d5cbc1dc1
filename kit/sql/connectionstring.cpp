#include "kit/sql/connectionstring.h"

#include <QFileInfo>

namespace tavro::sql {

QHash<QString, QString> splitConnectionString(const QString& s) {
    // OLE DB syntax: pairs separated by ';', values optionally in "..." or '...' (doubled quotes
    // inside stand for one), keys trimmed and compared without letter case.
    QHash<QString, QString> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        while (i < n && (s.at(i) == u';' || s.at(i).isSpace())) ++i;
        if (i >= n) break;
        const int eq = int(s.indexOf(u'=', i));
        if (eq < 0) break;  // trailing garbage without '='
        const QString key = s.mid(i, eq - i).trimmed().toUpper();
        i = eq + 1;
        while (i < n && s.at(i) == u' ') ++i;
        QString value;
        if (i < n && (s.at(i) == u'"' || s.at(i) == u'\'')) {
            const QChar q = s.at(i++);
            while (i < n) {
                if (s.at(i) == q) {
                    if (i + 1 < n && s.at(i + 1) == q) {
                        value.append(q);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.append(s.at(i++));
            }
            while (i < n && s.at(i) != u';') ++i;
        } else {
            const int semi = int(s.indexOf(u';', i));
            const int end = semi < 0 ? n : semi;
            value = s.mid(i, end - i).trimmed();
            i = end;
        }
        if (!key.isEmpty()) out.insert(key, value);
    }
    return out;
}

QString defaultOdbcDriver() {
#ifdef Q_OS_WIN
    return QStringLiteral("ODBC Driver 17 for SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

namespace {
QString g_odbcDriver;
}  // namespace

void setOdbcDriver(const QString& name) { g_odbcDriver = name.trimmed(); }

QString odbcDriver() { return g_odbcDriver.isEmpty() ? defaultOdbcDriver() : g_odbcDriver; }

namespace {

// ODBC values with ';', '{' or '}' must be wrapped in braces, '}' doubled.
QString odbcValue(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v) return v;
    QString e = v;
    e.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + e + u'}';
}

}  // namespace

ConnectionTarget resolveConnectionString(const QString& s, const QString& odbcDriver) {
    ConnectionTarget t;
    if (s.trimmed().isEmpty()) {
        t.error = QStringLiteral("Veritabanı bağlantı cümlesi tanımlı değil.");
        return t;
    }
    const QHash<QString, QString> kv = splitConnectionString(s);
    if (kv.isEmpty()) {
        t.error =
            QStringLiteral("Veritabanı bağlantı cümlesi okunamadı: anahtar=değer biçiminde değil.");
        return t;
    }
    const QString provider = kv.value(QStringLiteral("PROVIDER")).trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        t.dialect = Dialect::SQLite;
        t.sqlitePath = kv.value(QStringLiteral("DATA SOURCE"));
        if (t.sqlitePath.isEmpty()) {
            t.dialect = Dialect::None;
            t.error =
                QStringLiteral("SQLite bağlantısında \"Data Source\" (veritabanı dosyası) yok.");
            return t;
        }
        t.databaseName = QFileInfo(t.sqlitePath).completeBaseName();
        return t;
    }
    // Anything else is SQL Server (SQLOLEDB, SQLNCLI, MSOLEDBSQL, or a plain ODBC-like string).
    t.dialect = Dialect::SqlServer;
    const QString server =
        kv.value(QStringLiteral("DATA SOURCE"),
                 kv.value(QStringLiteral("SERVER"), kv.value(QStringLiteral("ADDRESS"))));
    const QString database =
        kv.value(QStringLiteral("INITIAL CATALOG"), kv.value(QStringLiteral("DATABASE")));
    const QString user = kv.value(QStringLiteral("USER ID"), kv.value(QStringLiteral("UID")));
    const QString password = kv.value(QStringLiteral("PASSWORD"), kv.value(QStringLiteral("PWD")));
    const QString integrated = kv.value(QStringLiteral("INTEGRATED SECURITY"),
                                        kv.value(QStringLiteral("TRUSTED_CONNECTION")));
    if (server.isEmpty()) {
        t.dialect = Dialect::None;
        t.error = QStringLiteral("Bağlantı cümlesinde sunucu (\"Data Source\") yok.");
        return t;
    }
    t.databaseName = database;
    QStringList parts;
    parts << QStringLiteral("DRIVER=") + odbcValue(odbcDriver);
    parts << QStringLiteral("SERVER=") + odbcValue(server);
    if (!database.isEmpty()) parts << QStringLiteral("DATABASE=") + odbcValue(database);
    if (!integrated.isEmpty() &&
        (integrated.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
         integrated.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         integrated.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)) {
        parts << QStringLiteral("Trusted_Connection=yes");
    } else {
        if (!user.isEmpty()) parts << QStringLiteral("UID=") + odbcValue(user);
        if (!password.isEmpty()) parts << QStringLiteral("PWD=") + odbcValue(password);
    }
    const QString app = kv.value(QStringLiteral("APPLICATION NAME"));
    if (!app.isEmpty()) parts << QStringLiteral("APP=") + odbcValue(app);
    t.odbc = parts.join(u';') + u';';
    return t;
}

}  // namespace tavro::sql
