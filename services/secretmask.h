#pragma once
// Secrets of the outside services (passwords, tokens, access codes) never reach a message, a log
// line or the console: every text on its way there goes through a SecretMask that knows them.
#include <QString>
#include <QStringList>

namespace tavro::services {

class SecretMask {
  public:
    // The text that stands for a secret.
    static QString stars() { return QStringLiteral("********"); }

    // Remembers `secret` (empty ones are ignored).
    void add(const QString& secret);
    void clear() { m_secrets.clear(); }

    // `text` with every secret replaced by stars(), as it is and in its URL-encoded forms.
    QString apply(QString text) const;

  private:
    QStringList m_secrets;  // longest first, so a secret inside another is not half-masked
};

}  // namespace tavro::services
