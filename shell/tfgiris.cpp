#include "shell/tfgiris.h"

#include <QShowEvent>

#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/context.h"
#include "shell/ports.h"
#include "shell/session.h"
#include "shell/tfdbbaglantiolustur.h"
#include "ui_tfgiris.h"

namespace tavro::shell {

TFGiris::TFGiris(Context& context, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFGiris>()), m_ctx(context) {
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
        portalLogin(m_ctx.DB, m_ctx.q, m_ctx.FPortalId, user, ui->txtParola->text());
    if (!session) {
        widgets::Dialogs::instance().message(QStringLiteral("Kullanıcı adı veya şifresi yanlış!"),
                                             widgets::MessageKind::Warning);
        return;
    }
    m_ctx.FSession = session->FSession;
    m_ctx.FUserName = session->FUserName;
    m_ctx.FUserId = session->FUserId;
    m_ctx.FAdminLevel = session->FAdminLevel;
    ui->txtParola->clear();
    accept();
    if (m_ctx.host) m_ctx.host->setStatusText(1, user);
}

void TFGiris::ADbBaglantisiExecute() {
    const auto entry = widgets::Dialogs::instance().input(
        QStringLiteral("Yetkilendirme"), QStringLiteral("Lütfen yetki şifrenizi girin"), {}, true);
    const QString secret =
        ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("DbBaglantiYetkiSifresi"), {});
    // An empty setting never matches, so a booth without one keeps the dialog closed.
    if (entry && !secret.isEmpty() && *entry == secret && FDbBaglantiOlustur)
        widgets::ModalRunner::exec(*FDbBaglantiOlustur);
    m_ctx.cn.ApplyConnectionStrings();
}

}  // namespace tavro::shell
