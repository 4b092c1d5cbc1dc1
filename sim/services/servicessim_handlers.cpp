// The four fake services' answers.
#include <QRandomGenerator>
#include <QRegularExpression>

#include "sim/services/servicessim.h"
#include "sim/services/servicessim_parts.h"

using namespace Qt::StringLiterals;

namespace tavro::sim {

namespace {

QString newToken() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
    return t;
}

bool allDigits(const QString& s, int length) {
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    return s.size() == length && digits.match(s).hasMatch();
}

bool lettersAndDigits(const QString& s) {
    static const QRegularExpression alnum(u"^[A-Za-z0-9]+$"_s);
    return alnum.match(s).hasMatch();
}

}  // namespace

HttpServerResponse ServicesSim::voucher(Endpoint which, const HttpServerRequest& req,
                                        QJsonObject& entry) {
    entry.insert(u"fields"_s, parts::maskedFields(req.query));
    auto q = [&](const char* name) { return req.queryValue(QString::fromLatin1(name)); };
    const bool account = q("serviceID") == m_options.serviceId &&
                         q("servUser") == m_options.servUser && q("servPass") == m_options.servPass;

    if (which == Endpoint::VoucherLogin) {
        if (!account || q("userEmail") != m_options.userEmail ||
            q("password") != m_options.userPassword) {
            entry.insert(u"result"_s, u"refused"_s);
            return HttpServerResponse::xml(parts::wcfString(u"Kullanıcı bilgileri hatalı"_s), 401);
        }
        const QString token = newToken();
        {
            QMutexLocker lock(&m_mutex);
            m_tokens.insert(token);
        }
        entry.insert(u"result"_s, u"***"_s);
        // The service writes its token as a quoted text.
        return HttpServerResponse::xml(parts::wcfString(u'"' + token + u'"'));
    }

    int result = 1;
    bool dealOk = false;
    const int deal = q("dealID").toInt(&dealOk);
    const QString code = q("orderCode");
    QMutexLocker lock(&m_mutex);
    if (!account || !m_tokens.contains(q("authKey"))) {
        result = -207;
    } else if (!dealOk) {
        result = -204;
    } else if (m_options.noCreditDeals.contains(deal)) {
        result = -205;
    } else {
        result = -204;
        for (OrderCode& o : m_orders) {
            if (o.code != code || o.dealId != deal) continue;
            if (o.state == OrderCode::State::Used)
                result = -203;
            else if (o.state == OrderCode::State::Cancelled)
                result = -202;
            else {
                result = 1;
                if (which == Endpoint::VoucherRedeem) o.state = OrderCode::State::Used;
            }
            break;
        }
    }
    entry.insert(u"result"_s, QString::number(result));
    return HttpServerResponse::xml(parts::wcfInt(result));
}

int ServicesSim::checkParticipation(const QHash<QString, QString>& p) {
    for (const char* name : {"SecurityCode", "Msisdn", "KeyText", "ConfirmSale"})
        if (p.value(QString::fromLatin1(name)).isEmpty()) return 2;
    if (p.value(u"SecurityCode"_s) != m_options.securityCode) return 5;
    const QString msisdn = p.value(u"Msisdn"_s);
    const QString key = p.value(u"KeyText"_s);
    const QString confirm = p.value(u"ConfirmSale"_s);
    if (!allDigits(msisdn, 10)) return 3;
    if (!lettersAndDigits(key)) return 4;
    if (confirm != u"1" && confirm != u"2") return 2;
    for (const Participant& part : m_options.participants) {
        if (part.msisdn != msisdn || part.key != key) continue;
        if (part.forcedResult >= 0) return part.forcedResult;
        QMutexLocker lock(&m_mutex);
        if (m_usedPairs.contains(msisdn + key)) return 14;
        if (confirm == u"2") m_usedPairs.insert(msisdn + key);
        return 16;
    }
    return 6;
}

HttpServerResponse ServicesSim::avantaj(const HttpServerRequest& req, QJsonObject& entry) {
    entry.insert(u"service"_s, req.path.toUtf8() == paths::kOperatorProd ? u"prod"_s : u"test"_s);
    QString action = QString::fromUtf8(req.header("soapaction"));
    if (action.size() >= 2 && action.startsWith(u'"') && action.endsWith(u'"'))
        action = action.mid(1, action.size() - 2);
    entry.insert(u"soapAction"_s, action);
    if (req.method != "POST") return HttpServerResponse::text("", 405);
    bool ok = false;
    QList<std::pair<QString, QString>> ordered;
    const auto params = parts::soapParams(req.body, m_options.operatorNamespace, ok, &ordered);
    entry.insert(u"fields"_s, parts::maskedFields(ordered));
    if (!ok) {
        entry.insert(u"result"_s, u"fault"_s);
        return parts::soapFault(u"İstek okunamadı."_s);
    }
    if (action != m_options.operatorNamespace + u"CheckParticipation"_s) {
        entry.insert(u"result"_s, u"fault"_s);
        return parts::soapFault(
            u"Server did not recognize the value of HTTP Header SOAPAction: "_s + action);
    }
    const int result = checkParticipation(params);
    entry.insert(u"result"_s, QString::number(result));
    return HttpServerResponse::xml(
        parts::soapResult(m_options.operatorNamespace, QString::number(result)));
}

HttpServerResponse ServicesSim::promotion(const HttpServerRequest& req, QJsonObject& entry) {
    entry.insert(u"fields"_s, parts::maskedFields(req.query));
    const QString tk = req.queryValue(u"tk"_s);
    QString answer;
    if (req.queryValue(u"portalid"_s) != u"282")
        answer = u"Portal tanımsız"_s;
    else if (m_options.promotions.contains(tk))
        answer = m_options.promotions.value(tk);
    else
        answer = u"Kod bulunamadı: "_s + tk;
    entry.insert(u"result"_s, answer);
    return HttpServerResponse::xml(parts::wcfString(answer));
}

HttpServerResponse ServicesSim::sms(const HttpServerRequest& req, QJsonObject& entry) {
    const auto form = req.form();
    entry.insert(u"fields"_s, parts::maskedFields(form));
    auto f = [&](const char* name) {
        for (const auto& [k, v] : form)
            if (k == QLatin1String(name)) return v;
        return QString();
    };
    QString answer;
    if (req.method != "POST") {
        answer = u"02 Yalnız POST"_s;
    } else if (f("UserName") != m_options.smsUser || f("PassWord") != m_options.smsPassword) {
        answer = u"01 Kullanıcı adı veya şifre hatalı"_s;
    } else if (f("Numbers").isEmpty() || !allDigits(f("Numbers"), f("Numbers").size())) {
        answer = u"05 Numara hatalı"_s;
    } else if (f("Mesgbody").isEmpty()) {
        answer = u"04 Mesaj boş"_s;
    } else {
        QMutexLocker lock(&m_mutex);
        answer = u"00 "_s + QString::number(++m_smsId);
    }
    entry.insert(u"result"_s, answer);
    return HttpServerResponse::text(answer.toUtf8());
}

}  // namespace tavro::sim
