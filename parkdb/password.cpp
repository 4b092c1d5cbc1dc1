#include "parkdb/password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace tavro::parkdb {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Stored texts come from the database: an absurd iteration count must not stall a login.
constexpr int kMaxIterations = 5'000'000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

// Hex text of exactly `bytes` bytes, or an empty array.
QByteArray fromStrictHex(const QString& text, int bytes) {
    if (text.size() != bytes * 2) return {};
    for (QChar c : text)
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) return {};
    return QByteArray::fromHex(text.toLatin1());
}

// Compares every byte whatever the first difference, so the time says nothing about the hash.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

}  // namespace

QString hashPassword(const QString& password, int iterations) {
    if (iterations < 1) iterations = 1;
    if (iterations > kMaxIterations) iterations = kMaxIterations;
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const QByteArray hash = derive(password, salt, iterations);
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toHex()) +
           u'$' + QString::fromLatin1(hash.toHex());
}

bool verifyPassword(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
    const QByteArray salt = fromStrictHex(parts[2], kSaltBytes);
    const QByteArray expected = fromStrictHex(parts[3], kHashBytes);
    if (salt.isEmpty() || expected.isEmpty()) return false;
    return constantTimeEqual(derive(password, salt, iterations), expected);
}

}  // namespace tavro::parkdb
