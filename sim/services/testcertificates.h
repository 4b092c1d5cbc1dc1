#pragma once
// Certificates made at run time for the fake services: a certificate authority of its own and a
// server certificate it signs for 127.0.0.1 and localhost. Nothing is stored in the tree; each
// start of a simulator makes fresh ones (EC P-256 keys, a few milliseconds).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavro::sim {

struct PemPair {
    QByteArray certificate;  // PEM
    QByteArray privateKey;   // PEM, unencrypted
};

struct TestCertificates {
    PemPair authority;  // the CA a client must trust
    PemPair server;     // signed by `authority`
    QString error;      // empty on success

    bool ok() const { return error.isEmpty(); }

    // A fresh authority named `caName` and a server certificate for `hosts` (IP addresses and
    // DNS names), valid from an hour ago for `days` days.
    static TestCertificates make(const QString& caName = QStringLiteral("Tavro Test CA"),
                                 const QStringList& hosts = {QStringLiteral("127.0.0.1"),
                                                             QStringLiteral("localhost")},
                                 int days = 7);
};

// Writes `data` to `path`; false on failure.
bool writePem(const QString& path, const QByteArray& data);

}  // namespace tavro::sim
