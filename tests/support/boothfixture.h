#pragma once
// A booth on a fresh demo park: a program folder with Database.ini pointing at the park, a
// configuration folder with Config.ini (booth 1), and the scripted dialogs and modal windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "booth/appwindows.h"
#include "booth/tmainform.h"
#include "cashdesk/tfkasabilgi.h"
#include "cashdesk/tfkasiyerbaglan.h"
#include "kiosk/tfkiosk.h"
#include "kit/os/inifile.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "sale/salepage.h"
#include "services/tfislemler.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/tfdbbaglantiolustur.h"
#include "shell/tfgiris.h"
#include "tests/support/temppark.h"

namespace tavro::testing {

// One QApplication for the test process, made on first use (offscreen unless told otherwise).
// It is never destroyed: at exit it would outlive the statics of the libraries it uses.
inline void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavro-app-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The child of `w` named `name`; fails the test when there is none.
template <typename T>
T* child(QObject& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The files of a booth: the park, the program folder and the configuration folder.
class BoothFiles {
  public:
    // `configured`: Database.ini and Config.ini written for the park; otherwise a first run.
    explicit BoothFiles(bool configured = true) {
        ensureGuiApp();
        qputenv("TAVRO_CONFIG_DIR", m_config.path().toUtf8());
        shell::resetAppGlobals();
        shell::appGlobals().AppVersion = QStringLiteral("1.0.0.1");
        if (configured) {
            prepareProgramDir(bin());
            config(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), QStringLiteral("1"));
            // No reader library in the program folder: the reader types as a keyboard.
            config(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"),
                   QStringLiteral("1"));
        }
    }
    ~BoothFiles() { qunsetenv("TAVRO_CONFIG_DIR"); }

    QString bin() const { return m_bin.path(); }
    TempPark& park() { return m_park; }

    // Database.ini in `dir` with the park's strings, the test build's included.
    void prepareProgramDir(const QString& dir) {
        shell::setAppDir(dir);
        const QString platform = m_park.platformConnectionString();
        for (const char* section :
             {"Sql Server Params", "Uni Sql Server Params", "Test Sql Server Params"})
            shell::DatabaseIniWrite(QLatin1String(section), QStringLiteral("Param1"),
                                    shell::InvertText(platform));
        shell::DatabaseIniWrite(QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
                                shell::InvertText(m_park.erpConnectionString()));
    }

    void config(const QString& section, const QString& key, const QString& value) {
        os::IniFile ini(shell::configIniPath());
        ASSERT_TRUE(ini.writeString(section, key, value));
    }

    // The main window of a program at bin()/`relativeExe`, with its windows when it goes on.
    std::unique_ptr<booth::TMainForm> start(const QString& relativeExe = QStringLiteral("Tavro")) {
        auto form = std::make_unique<booth::TMainForm>(bin() + u'/' + relativeExe);
        if (!form->terminated()) form->createWindows();
        return form;
    }

    // The demo login of `level`.
    parkdb::DemoLogin login(int level) const {
        for (const auto& l : m_park.demo().logins)
            if (l.adminLevel == level) return l;
        ADD_FAILURE() << "no demo login of level " << level;
        return {};
    }

  private:
    TempPark m_park;
    QTemporaryDir m_bin;
    QTemporaryDir m_config;
};

// A booth whose messages and modal windows are scripted.
class Booth : public BoothFiles {
  public:
    using BoothFiles::BoothFiles;

    // Queues a login with `email` / `password` for the next login window.
    void scriptLogin(const QString& email, const QString& password) {
        modals.on(QStringLiteral("FGiris"), [email, password](QDialog& d) {
            child<QLineEdit>(d, "txtKullanici")->setText(email);
            child<QLineEdit>(d, "txtParola")->setText(password);
            child<QPushButton>(d, "btnGiris")->click();
        });
    }
    void scriptLogin(const parkdb::DemoLogin& l) { scriptLogin(l.email, l.password); }

    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;
};

}  // namespace tavro::testing
