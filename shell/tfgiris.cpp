#include "shell/tfgiris.h"

#include <QShowEvent>

#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/session.h"
#include "shell/tfdbbaglantiolustur.h"
#include "shell/tmainform.h"
#include "shell/windows.h"
#include "ui_tfgiris.h"

namespace tavro::shell {

TFGiris::TFGiris(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFGiris>()), m_main(mainForm) {
    ui->setupUi(this);
    addAction(ui->ADbBaglantisi);
    ui->ADbBaglantisi->setShortcutContext(Qt::WindowShortcut);
    connect(ui->btnGiris, &QPushButton::clicked, this, widgets::guard([this] { btnGirisClick(); }));
    connect(ui->btnIptal, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ADbBaglantisi, &QAction::triggered, this,
            widgets::guard([this] { ADbBaglantisiExecute(); }));
}

TFGiris::~TFGiris() = default;

void TFGiris::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) widgets::guarded([this] { FormShow(); });
}

void TFGiris::FormShow() {
    ui->lblVers->setText(QStringLiteral("Tavro v") + appGlobals().AppVersion);
    const QString developerPc =
        ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("GelistiriciPC"), {});
    if (!developerPc.isEmpty() && developerPc == appGlobals().ComputerName) {
        ui->txtKullanici->setText(
            ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("GelistiriciKullanici"), {}));
        ui->txtParola->setText(
            ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("GelistiriciParola"), {}));
    }
    ui->txtKullanici->setFocus();
}

void TFGiris::btnGirisClick() {
    const QString user = ui->txtKullanici->text();
    const auto session =
        portalLogin(m_main.DB, m_main.q, m_main.FPortalId, user, ui->txtParola->text());
    if (!session) {
        widgets::Dialogs::instance().message(QStringLiteral("Kullanıcı adı veya şifresi yanlış!"),
                                             widgets::MessageKind::Warning);
        return;
    }
    m_main.FSession = session->FSession;
    m_main.FUserName = session->FUserName;
    m_main.FUserId = session->FUserId;
    m_main.FAdminLevel = session->FAdminLevel;
    ui->txtParola->clear();
    accept();
    m_main.setStatusText(1, user);
}

void TFGiris::ADbBaglantisiExecute() {
    const auto entry = widgets::Dialogs::instance().input(
        QStringLiteral("Yetkilendirme"), QStringLiteral("Lütfen yetki şifrenizi girin"), {}, true);
    const QString secret =
        ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("DbBaglantiYetkiSifresi"), {});
    // An empty setting never matches, so a booth without one keeps the dialog closed.
    if (entry && !secret.isEmpty() && *entry == secret && m_main.hasWindows())
        widgets::ModalRunner::exec(*m_main.windows().FDbBaglantiOlustur);
    m_main.cn.ApplyConnectionStrings();
}

}  // namespace tavro::shell
