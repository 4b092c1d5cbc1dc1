#include <gtest/gtest.h>

#include <QStringList>

#include "parkdb/password.h"

using tavro::parkdb::hashPassword;
using tavro::parkdb::verifyPassword;

namespace {
constexpr int kFast = 1000;  // iterations: the scheme, not its cost, is under test
}

TEST(Password, StoredFormCarriesNoClearTextAndVerifies) {
    const QString pw = QStringLiteral("Gizli-Şifre1");
    const QString stored = hashPassword(pw, kFast);
    EXPECT_FALSE(stored.contains(pw));
    const QStringList parts = stored.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1], QString::number(kFast));
    EXPECT_EQ(parts[2].size(), 32);  // 16-byte salt
    EXPECT_EQ(parts[3].size(), 64);  // 32-byte key
    EXPECT_TRUE(verifyPassword(pw, stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Gizli-Sifre1"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
}

TEST(Password, SaltMakesEveryHashDifferent) {
    const QString a = hashPassword(QStringLiteral("1234"), kFast);
    const QString b = hashPassword(QStringLiteral("1234"), kFast);
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("1234"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("1234"), b));
}

TEST(Password, StoredHashIsPbkdf2HmacSha256OfUtf8) {
    // Computed independently (Python hashlib.pbkdf2_hmac) for this salt and 1000 iterations, so
    // hashes stored by another tool of the platform verify here and vice versa.
    const QString stored = QStringLiteral(
        "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$"
        "add1600c0477e6e107565d334c9b227cf327809fdbbcf7c7fd50357616fee64f");
    EXPECT_TRUE(verifyPassword(QStringLiteral("Şifre"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Sifre"), stored));
}

TEST(Password, MalformedStoredTextsAreRejected) {
    const QString good = hashPassword(QStringLiteral("x"), kFast);
    const QStringList parts = good.split(u'$');
    const QString bad[] = {
        QString(),
        QStringLiteral("x"),                                                      // clear text
        QStringLiteral("md5$1$00$00"),                                            // other scheme
        parts[0] + u'$' + u'0' + u'$' + parts[2] + u'$' + parts[3],               // zero iterations
        parts[0] + QStringLiteral("$999999999$") + parts[2] + u'$' + parts[3],    // absurd cost
        parts[0] + u'$' + parts[1] + u'$' + parts[2].left(30) + u'$' + parts[3],  // short salt
        parts[0] + u'$' + parts[1] + u'$' + parts[2] + u'$' + parts[3].left(63) + u'g',  // not hex
        good + QStringLiteral("$extra"),
    };
    for (const QString& s : bad)
        EXPECT_FALSE(verifyPassword(QStringLiteral("x"), s)) << s.toStdString();
}
