// The voucher window: its console, its settings and its showing. The calls are in
// tfvendaro_ops.cpp.
#include "services/tfvendaro.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/os/apperror.h"
#include "kit/sql/sqlerror.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "services/vendarocodeservices.h"
#include "services/windowcontrols.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::services {

TFVendaro::TFVendaro(shell::Context& context, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FVendaro"), QStringLiteral("Vendaro"), p),
      m_ctx(context) {
    buildConsole();
    readSettings();
    m_codeServices = std::make_unique<VendaroCodeServices>(*this);
}

TFVendaro::~TFVendaro() = default;

shell::CodeServices& TFVendaro::codeServices() { return *m_codeServices; }

void TFVendaro::buildConsole() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    cxGroupBox1 = new QGroupBox(QStringLiteral("Vendaro Kampanya Kodu Sorgula"), this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* voucher = new QVBoxLayout(cxGroupBox1);
    auto* form = new QFormLayout;
    voucher->addLayout(form);
    teCode = formEdit(cxGroupBox1, "teCode", QStringLiteral("Vendaro Code"), form);
    teDealId = formEdit(cxGroupBox1, "teDealId", QStringLiteral("Vendaro DealId"), form);
    cbIsSubDeal = new QCheckBox(QStringLiteral("Is SubDeal"), cxGroupBox1);
    cbIsSubDeal->setObjectName(QStringLiteral("cbIsSubDeal"));
    cbIsSubDeal->setAccessibleName(QStringLiteral("Is SubDeal"));
    cbIsSubDeal->setEnabled(false);  // shows the setting
    form->addRow(QString(), cbIsSubDeal);
    auto* buttons = new QHBoxLayout;
    btnVendaro = windowButton(cxGroupBox1, "btnVendaro", QStringLiteral("Vendaro"));
    btnKontrol = windowButton(cxGroupBox1, "btnKontrol", QStringLiteral("Sip Kontrol"));
    btnTamamla = windowButton(cxGroupBox1, "btnTamamla", QStringLiteral("Sip Tamamla"));
    btnKontrol->setEnabled(false);  // after a log-in
    btnTamamla->setEnabled(false);  // after a valid check
    for (QPushButton* b : {btnVendaro, btnKontrol, btnTamamla}) buttons->addWidget(b);
    voucher->addLayout(buttons);
    mmLog = readOnlyMemo(cxGroupBox1, "mmLog", QStringLiteral("Vendaro günlüğü"));
    voucher->addWidget(mmLog, 1);
    top->addWidget(cxGroupBox1, 1);

    gbTurkTelekom = new QGroupBox(QStringLiteral("Turk Telekom"), this);
    gbTurkTelekom->setObjectName(QStringLiteral("gbTurkTelekom"));
    auto* op = new QVBoxLayout(gbTurkTelekom);
    auto* opForm = new QFormLayout;
    op->addLayout(opForm);
    teCepTel = formEdit(gbTurkTelekom, "teCepTel", QStringLiteral("Cep Tel"), opForm);
    teSMSKodu = formEdit(gbTurkTelekom, "teSMSKodu", QStringLiteral("SMS Kodu"), opForm);
    teSecurityCode =
        formEdit(gbTurkTelekom, "teSecurityCode", QStringLiteral("Security Code"), opForm);
    teSecurityCode->setEchoMode(QLineEdit::Password);
    cbTest = new QCheckBox(QStringLiteral("Test"), gbTurkTelekom);
    cbTest->setObjectName(QStringLiteral("cbTest"));
    cbTest->setAccessibleName(QStringLiteral("Test"));
    opForm->addRow(QString(), cbTest);
    auto* opButtons = new QHBoxLayout;
    btnSorgula = windowButton(gbTurkTelekom, "btnSorgula", QStringLiteral("Sorgula"));
    btnKullan = windowButton(gbTurkTelekom, "btnKullan", QStringLiteral("Kullan"));
    opButtons->addWidget(btnSorgula);
    opButtons->addWidget(btnKullan);
    op->addLayout(opButtons);
    op->addStretch();
    top->addWidget(gbTurkTelekom, 1);

    gbBrowser = new QGroupBox(QStringLiteral("Geliştirici"), this);
    gbBrowser->setObjectName(QStringLiteral("gbBrowser"));
    auto* dev = new QVBoxLayout(gbBrowser);
    teUrl = new QLineEdit(gbBrowser);
    teUrl->setObjectName(QStringLiteral("teUrl"));
    teUrl->setAccessibleName(QStringLiteral("Adres"));
    teUrl->setReadOnly(true);
    dev->addWidget(teUrl);
    web = readOnlyMemo(gbBrowser, "web", QStringLiteral("Son yanıt"));
    dev->addWidget(web, 1);
    gbBrowser->setVisible(false);
    layout->addWidget(gbBrowser, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnKapat = windowButton(this, "btnKapat", QStringLiteral("Kapat"));
    bottom->addWidget(btnKapat);
    layout->addLayout(bottom);

    connect(btnVendaro, &QPushButton::clicked, this, widgets::guard([this] { btnVendaroClick(); }));
    connect(btnKontrol, &QPushButton::clicked, this, widgets::guard([this] { btnKontrolClick(); }));
    connect(btnTamamla, &QPushButton::clicked, this, widgets::guard([this] { btnTamamlaClick(); }));
    connect(btnSorgula, &QPushButton::clicked, this, widgets::guard([this] { btnSorgulaClick(); }));
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 420);
}

void TFVendaro::readSettings() {
    auto portal = [this](const QString& key, const QString& def) {
        return shell::ReadPortalConfig(m_ctx.DB, m_ctx.FPortalId, key, def);
    };
    VendaroSettings s;
    OutsideServiceHosts h;
    try {
        h.vendaro = portal(QStringLiteral("Vendaro Servis Adresi"), QString());
        h.avantaj.host = portal(QStringLiteral("Turk Telekom Servis Adresi"), QString());
        h.avantaj.ns = portal(QStringLiteral("Turk Telekom Namespace"),
                              QString::fromLatin1(avantaj::kDefaultNamespace));
        h.avantaj.contact = portal(QStringLiteral("Turk Telekom Destek"), QString());
        h.promotion = portal(QStringLiteral("Promosyon Servis Adresi"), QString());
        s = VendaroSettings::read(portal, h.vendaro);
    } catch (const std::exception&) {
        // Without the platform the services stay unconfigured; their calls say so.
    }
    h.caBundle = shell::ConfigReadString(QStringLiteral("Servisler"),
                                         QStringLiteral("SertifikaDosyasi"), QString());
    setSettings(s, h);
}

void TFVendaro::setSettings(const VendaroSettings& settings, const OutsideServiceHosts& hosts) {
    const QString token = m_vendaro ? m_vendaro->AuthKey() : QString();
    m_hosts = hosts;
    m_http.setCaBundle(hosts.caBundle);
    m_vendaro = std::make_unique<VendaroClient>(m_http, settings);
    m_vendaro->setAuthKey(token);
    cbIsSubDeal->setChecked(settings.IsSubDeal == u"1");
    teDealId->setText(QString::number(settings.DealId1));
}

void TFVendaro::showEvent(QShowEvent* event) {
    const QString developer =
        shell::ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("GelistiriciPC"), {});
    gbBrowser->setVisible(
        !developer.isEmpty() &&
        developer.compare(shell::appGlobals().ComputerName, Qt::CaseInsensitive) == 0);
    layout()->activate();
    widgets::FrameWindow::showEvent(event);
}

QWidget* TFVendaro::waitParent() {
    if (isVisible()) return this;
    return m_ctx.host ? m_ctx.host->mainWindow() : nullptr;
}

void TFVendaro::addLog(const QString& line) { mmLog->appendPlainText(m_vendaro->masked(line)); }

int TFVendaro::dealIdOfConsole() const {
    bool ok = false;
    const int id = teDealId->text().trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' geçerli bir tamsayı değil.").arg(teDealId->text()));
    return id;
}

void TFVendaro::btnVendaroClick() { SessionAl(); }

void TFVendaro::btnKontrolClick() {
    const int deal = dealIdOfConsole();
    btnTamamla->setEnabled(SipKontrol(teCode->text(), deal, settings().CampaignId1) == u"1");
}

void TFVendaro::btnTamamlaClick() { SipTamamla(teCode->text(), settings().DealId1); }

void TFVendaro::btnSorgulaClick() {
    const QString gsm = teCepTel->text().trimmed();
    const QString key = teSMSKodu->text().trimmed();
    const QString code = teSecurityCode->text().trimmed();
    auto proxy = OpenAvantajService(false, m_hosts.avantaj.address(cbTest->isChecked()), &m_http,
                                    m_hosts.avantaj);
    const int result = wait([&](const std::atomic_bool& cancel) {
        return proxy->CheckParticipation(code, gsm, key, QStringLiteral("1"), &cancel);
    });
    web->setPlainText(QString::number(result));
    if (result != avantaj::kAccepted) {
        widgets::Dialogs::instance().message(avantajResultText(result, m_hosts.avantaj.contact));
        return;
    }
    const QString registered = gsm + key;
    if (registerOperatorCode(registered))
        widgets::Dialogs::instance().message(registered + QStringLiteral(" eklendi"));
}

}  // namespace tavro::services
