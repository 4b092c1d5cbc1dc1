#include "shell/queryhelpers.h"

#include <QLocale>
#include <cmath>

#include "kit/data/dataset.h"
#include "kit/data/field.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"

namespace tavro::shell {

using widgets::Dialogs;
using widgets::MessageKind;

void PlainQuery::open() {
    if (!m_connection) throw AppError(QStringLiteral("Sorgunun bağlantısı tanımlı değil."));
    close();
    m_rs = m_connection->execute(m_sql, m_params);
    m_row = 0;
    m_active = true;
}

void PlainQuery::close() {
    m_active = false;
    m_rs = sql::ResultSet();
    m_row = 0;
}

bool isSelectStatement(const QString& statement) {
    const qsizetype pos = statement.trimmed().toUpper().indexOf(QLatin1String("SELECT"));
    return pos >= 0 && pos < 3;
}

std::unique_ptr<PlainQuery> QueryHelpers::QRun(const QString& sqlText, const QVariantMap& params) {
    auto q = std::make_unique<PlainQuery>(&m_db);
    q->setSql(sqlText);
    q->params() = params;
    q->open();
    return q;
}

void QueryHelpers::qRunL(const QString& statement, sql::Connection* connection,
                         const QVariantMap& params) {
    qL.close();
    widgets::BusyCursor busy;
    sql::Connection& conn = connection ? *connection : m_db;
    if (isSelectStatement(statement)) {
        qL.setCommandText(statement);
        qL.setConnection(&conn);
        qL.clearParams();
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            qL.setParam(it.key(), it.value());
        try {
            qL.open();
        } catch (const AppError& e) {
            if (e.text().contains(QStringLiteral("Bağlantı ")))
                m_db.close();
            else
                Dialogs::instance().message(QStringLiteral("Query Calismadi : ") + e.text(),
                                            MessageKind::Error);
            Dialogs::instance().message(e.text(), MessageKind::Error);
        }
        return;
    }
    try {
        conn.execute(statement, params);
    } catch (const AppError& e) {
        Dialogs::instance().message(e.text() + u' ' + statement, MessageKind::Error);
    }
}

int QueryHelpers::SqlLookupInteger(const QString& statement, const QVariantMap& params) {
    qL.close();
    qL.setCursorType(data::CursorType::ForwardOnly);
    int result = 0;
    try {
        qRunL(statement, &m_db, params);
        if (qL.active() && !qL.isEmpty() && qL.fieldCount() > 0) {
            bool ok = false;
            qL.first();
            const QVariant v = qL.field(0)->value();
            result = v.isNull() ? 0 : v.toInt(&ok);
            if (!v.isNull() && !ok) {
                // A non-integer first column is an error of the statement, not a 0 from the data.
                result = 0;
                throw AppError(QStringLiteral("Sorgunun sonucu tamsayı değil: ") + v.toString());
            }
        }
    } catch (const AppError& e) {
        Dialogs::instance().message(e.text(), MessageKind::Error);
        result = 0;
    }
    qL.close();
    qL.setCursorType(data::CursorType::Static);
    return result;
}

QDate Tarih(const QString& text) {
    const QLocale locale;
    QDate d = locale.toDate(text.trimmed(), QLocale::ShortFormat);
    if (!d.isValid()) {
        // Two-digit years are common on booth keyboards; the short format may hold either form.
        QString fmt = locale.dateFormat(QLocale::ShortFormat);
        if (fmt.contains(QLatin1String("yyyy")))
            fmt.replace(QLatin1String("yyyy"), QLatin1String("yy"));
        else
            fmt.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        d = locale.toDate(text.trimmed(), fmt);
        if (d.isValid() && d.year() < 1950) d = d.addYears(100);
    }
    if (!d.isValid()) throw AppError(u'\'' + text + QStringLiteral("' geçerli bir tarih değil."));
    return d;
}

QString SqlDate(const QDate& value) {
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
}

QString SqlDate(const QDateTime& value) { return SqlDate(value.date()); }

QString SqlFloat(double value) {
    if (!std::isfinite(value)) throw AppError(QStringLiteral("Geçersiz sayı değeri."));
    QString s = QString::number(value, 'g', 15);
    s.replace(u',', u'.');
    return s;
}

QString SqlStr(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

bool Onayla(const QString& question) { return Dialogs::instance().confirm(question); }

bool CopyFields(data::DataSet& source, data::DataSet& target) {
    QString current;
    try {
        for (int i = 0; i < target.fieldCount(); ++i) {
            data::Field* t = target.field(i);
            current = t->fieldName();
            if (!t->isData() || t->autoIncrement() || t->readOnly()) continue;
            const data::Field* s = source.findField(t->fieldName());
            if (!s || s->isNull()) continue;
            t->setValue(s->value());
        }
        target.post();
        return true;
    } catch (const AppError& e) {
        Dialogs::instance().message(e.text() + u'\n' + current, MessageKind::Error);
        return false;
    }
}

}  // namespace tavro::shell
