#pragma once
// The fake outside services on a thread of their own, and a client that trusts their
// certificate authority.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include "kit/net/httpclient.h"
#include "sim/services/servicessim.h"

namespace tavro::testing {

inline void ensureCoreApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tavro-services-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

class FakeServices : public ::testing::Test {
  protected:
    explicit FakeServices(sim::ServicesOptions options = sim::ServicesOptions::demo())
        : services(std::move(options)) {}
    void SetUp() override {
        ensureCoreApp();
        ASSERT_TRUE(services.start()) << qPrintable(services.errorString());
        http.setCaBundle(services.authorityFile());
    }

    QString url(const char* path, bool tls = false) const {
        return services.baseUrl(tls) + QLatin1String(path);
    }
    // The journal's entries of `endpoint` ("voucher-check", …).
    QList<QJsonObject> entries(const QString& endpoint) const {
        QList<QJsonObject> out;
        for (const QJsonObject& e : services.journal())
            if (e.value(QStringLiteral("endpoint")).toString() == endpoint) out << e;
        return out;
    }
    // Field `name` of a journal entry; null when absent.
    static QString field(const QJsonObject& entry, const QString& name) {
        for (const auto& f : entry.value(QStringLiteral("fields")).toArray())
            if (f.toArray().at(0).toString() == name) return f.toArray().at(1).toString();
        return {};
    }
    static QStringList fieldNames(const QJsonObject& entry) {
        QStringList out;
        for (const auto& f : entry.value(QStringLiteral("fields")).toArray())
            out << f.toArray().at(0).toString();
        return out;
    }

    sim::InProcessServices services;
    net::HttpClient http;
};

}  // namespace tavro::testing
