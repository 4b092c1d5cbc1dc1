#pragma once
// Salted password hashes of platform users: no clear-text password is stored.
// Stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#include <QString>

namespace tavro::parkdb {

QString hashPassword(const QString& password, int iterations = 20000);
// Constant-time comparison against a stored hash; false for malformed stored text.
bool verifyPassword(const QString& password, const QString& stored);

}  // namespace tavro::parkdb
