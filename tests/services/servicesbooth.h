#pragma once
// The services' windows on a fresh demo park, with the fake services running and set up in the
// park's portal configuration (their HTTPS addresses and the fake accounts), the authority of
// their certificate in Config.ini, and scripted dialogs and modal windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/waitdialog.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "sim/services/servicessim.h"
#include "tests/support/fakeservicesconfig.h"
#include "tests/support/temppark.h"

namespace tavro::testing {

inline void ensureWidgetsApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavro-services-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class ServicesBooth : public ::testing::Test {
  protected:
    explicit ServicesBooth(sim::ServicesOptions options = sim::ServicesOptions::demo())
        : m_options(options), services(std::move(options)) {}

    void SetUp() override {
        ensureWidgetsApp();
        widgets::WaitDialog::setShowDelay(10000);  // quick fakes: no box unless a test wants it
        qputenv("TAVRO_CONFIG_DIR", m_config.path().toUtf8());
        shell::resetAppGlobals();
        ASSERT_TRUE(services.start()) << qPrintable(services.errorString());
        ctx.DB.setConnectionString(park.platformConnectionString());
        ctx.FPortalId = QStringLiteral("282");
        ASSERT_TRUE(configureFakeServices(park, services, options()));
    }
    void TearDown() override {
        widgets::WaitDialog::setShowDelay(250);
        qunsetenv("TAVRO_CONFIG_DIR");
    }

    void portalConfig(const QString& key, const QString& value) {
        setPortalConfig(park, key, value);
    }
    const sim::ServicesOptions& options() const { return m_options; }
    // Rows of PACKAGETOUR_CAMPAIGN_CODE with `code`, as "campaign:used".
    QStringList codeRows(const QString& code) {
        RawDb db(park.file());
        const auto rs = db.query(QStringLiteral("SELECT CAMPAIGNID, ISUSED FROM "
                                                "PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = ?1 "
                                                "ORDER BY ID"),
                                 {code});
        QStringList out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << rs.value(i, 0).toString() + u':' + QString::number(rs.value(i, 1).toInt());
        return out;
    }

  private:
    sim::ServicesOptions m_options;

  protected:
    TempPark park;
    sim::InProcessServices services;
    shell::Context ctx;
    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;

  private:
    QTemporaryDir m_config;
};

}  // namespace tavro::testing
