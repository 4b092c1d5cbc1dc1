#include "shell/attemptlog.h"

#include "kit/os/apperror.h"
#include "kit/os/clock.h"

namespace tavro::shell {

void AttemptLog::open() {
    m_shape = m_db.execute(QStringLiteral("SELECT *FROM STDLOGATTEMPT WHERE 1=0"));
    m_active = true;
    m_pending = false;
}

const sql::Column* AttemptLog::column(const QString& name) const {
    const int i = m_shape.indexOf(name);
    return i < 0 ? nullptr : &m_shape.columns[i];
}

void AttemptLog::insert() {
    if (!m_active) open();
    m_values.clear();
    m_pending = true;
}

void AttemptLog::setField(const QString& name, const QVariant& value) {
    if (!m_pending) throw AppError(QStringLiteral("Kayıt ekleme kipinde değil: ") + name);
    const sql::Column* c = column(name);
    if (!c) throw AppError(QStringLiteral("Alan bulunamadı: ") + name);
    m_values.insert(c->name, value);
}

QVariant AttemptLog::post() {
    if (!m_pending) throw AppError(QStringLiteral("Kaydedilecek bir kayıt yok."));
    m_values.insert(QStringLiteral("MODELNAME"), m_userName);
    m_values.insert(QStringLiteral("ACTIONTIME"), os::Clock::now());
    // The column is 20 characters wide; a long computer name must not make the post fail and
    // lose the log row.
    QString ip = QStringLiteral("PC: ") + m_computerName;
    if (const sql::Column* c = column(QStringLiteral("IPADDRESS")); c && c->size > 0)
        ip.truncate(c->size);
    m_values.insert(QStringLiteral("IPADDRESS"), ip);

    QStringList cols, marks;
    QVariantMap params;
    int n = 0;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const sql::Column* c = column(it.key());
        if (!c || c->autoIncrement || c->readOnly) continue;
        const QString p = QStringLiteral("P%1").arg(n++);
        cols << u'[' + c->name + u']';
        marks << u':' + p;
        params.insert(p, it.value());
    }
    const QString sql = QStringLiteral("INSERT INTO STDLOGATTEMPT (") + cols.join(u',') +
                        QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    m_db.execute(sql, params);
    m_pending = false;
    m_values.clear();
    return m_db.lastInsertId();
}

}  // namespace tavro::shell
