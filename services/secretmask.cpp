#include "services/secretmask.h"

#include <QUrl>
#include <algorithm>

namespace tavro::services {

void SecretMask::add(const QString& secret) {
    if (secret.isEmpty()) return;
    QStringList forms{secret, QString::fromLatin1(QUrl::toPercentEncoding(secret))};
    QString plus = forms[1];
    plus.replace(QStringLiteral("%20"), QStringLiteral("+"));
    forms << plus;
    for (const QString& f : forms)
        if (!m_secrets.contains(f)) m_secrets << f;
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

QString SecretMask::apply(QString text) const {
    for (const QString& s : m_secrets) text.replace(s, stars());
    return text;
}

}  // namespace tavro::services
