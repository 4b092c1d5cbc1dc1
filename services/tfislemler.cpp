// The guest operations window: its pages, the blacklist and the SMS. The campaign-code import is
// in tfislemler_kampanya.cpp.
#include "services/tfislemler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/waitdialog.h"
#include "services/windowcontrols.h"
#include "shell/config.h"
#include "shell/context.h"

namespace tavro::services {

TFIslemler::TFIslemler(shell::Context& context, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FIslemler"), QStringLiteral("İşlemler"), p),
      qHotel_Guest(&context.DB),
      qKampanya(&context.DB),
      m_ctx(context) {
    qHotel_Guest.setName(QStringLiteral("qHotel_Guest"));
    qHotel_Guest.setCursorType(data::CursorType::Static);
    qHotel_Guest.setCommandText(QStringLiteral(
        "SELECT ID, BLACKLIST,BLACKLISTREASON\nFROM HOTEL_GUEST \nWHERE ID =:GUESTID"));
    qKampanya.setName(QStringLiteral("qKampanya"));
    qKampanya.setCursorType(data::CursorType::Static);
    qKampanya.setLockType(data::LockType::ReadOnly);
    qKampanya.setCommandText(
        QStringLiteral("SELECT * FROM  PACKAGETOUR_CAMPAIGN\nWHERE\nPORTALID=282\nAND "
                       "ISDELETED=0\nORDER  BY NAME"));
    FOD = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Kampanya kodları dosyası"),
                                            QString(),
                                            QStringLiteral("Metin dosyaları (*.txt);;Tümü (*)"));
    };
    buildPages();
    try {
        smsSettings = SmsSettings::read([this](const QString& key, const QString& def) {
            return shell::ReadPortalConfig(m_ctx.DB, m_ctx.FPortalId, key, def);
        });
    } catch (const std::exception&) {
        // Without the platform the gateway stays unconfigured; a send says so.
    }
    m_http.setCaBundle(shell::ConfigReadString(QStringLiteral("Servisler"),
                                               QStringLiteral("SertifikaDosyasi"), QString()));
}

TFIslemler::~TFIslemler() = default;

void TFIslemler::buildPages() {
    auto* layout = new QVBoxLayout(this);
    pcIslemler = new QTabWidget(this);
    pcIslemler->setObjectName(QStringLiteral("pcIslemler"));
    pcIslemler->tabBar()->hide();
    layout->addWidget(pcIslemler, 1);

    auto* kara = new QWidget;
    kara->setObjectName(QStringLiteral("tsKaraListe"));
    auto* karaForm = new QFormLayout(kara);
    cbKaraListe = new QCheckBox(QStringLiteral("KaraListe/Sebep"), kara);
    cbKaraListe->setObjectName(QStringLiteral("cbKaraListe"));
    cbKaraListe->setAccessibleName(QStringLiteral("KaraListe"));
    dbKaraListeSebep = new QLineEdit(kara);
    dbKaraListeSebep->setObjectName(QStringLiteral("dbKaraListeSebep"));
    dbKaraListeSebep->setAccessibleName(QStringLiteral("Sebebi"));
    dbKaraListeSebep->setMaxLength(250);
    dbKaraListeSebep->setEnabled(false);
    karaForm->addRow(cbKaraListe, dbKaraListeSebep);
    btnKaydet = windowButton(kara, "btnKaydet", QStringLiteral("Kaydet"));
    karaForm->addRow(QString(), btnKaydet);
    pcIslemler->addTab(kara, QStringLiteral("Kara Liste"));

    auto* iade = new QWidget;
    iade->setObjectName(QStringLiteral("tsIade"));
    auto* iadeLayout = new QVBoxLayout(iade);
    cxButton1 = windowButton(iade, "cxButton1", QStringLiteral("İADE"));
    iadeLayout->addWidget(cxButton1);
    iadeLayout->addStretch();
    pcIslemler->addTab(iade, QStringLiteral("İade"));

    auto* kampanya = new QWidget;
    kampanya->setObjectName(QStringLiteral("tsKampanyaKodlari"));
    auto* kLayout = new QVBoxLayout(kampanya);
    auto* kForm = new QFormLayout;
    cbKampanya = new QComboBox(kampanya);
    cbKampanya->setObjectName(QStringLiteral("cbKampanya"));
    cbKampanya->setAccessibleName(QStringLiteral("Kampanya:"));
    cbKampanya->setPlaceholderText(QStringLiteral("Kampanya seçiniz"));
    kForm->addRow(QStringLiteral("Kampanya:"), cbKampanya);
    kLayout->addLayout(kForm);
    cxButton2 = windowButton(kampanya, "cxButton2", QStringLiteral("Txt Dosyadan Ekle"));
    kLayout->addWidget(cxButton2);
    pbKampanya = new QProgressBar(kampanya);
    pbKampanya->setObjectName(QStringLiteral("pbKampanya"));
    pbKampanya->setAccessibleName(QStringLiteral("Aktarılan satırlar"));
    pbKampanya->setFormat(QStringLiteral("%v / %m"));
    pbKampanya->setVisible(false);
    kLayout->addWidget(pbKampanya);
    mmKampanya = readOnlyMemo(kampanya, "mmKampanya", QStringLiteral("Eklenen kodlar"));
    kLayout->addWidget(mmKampanya, 1);
    pcIslemler->addTab(kampanya, QStringLiteral("Kampanya Kodları"));

    auto* sms = new QWidget;
    sms->setObjectName(QStringLiteral("tsSms"));
    auto* sForm = new QFormLayout(sms);
    teTel = formEdit(sms, "teTel", QStringLiteral("Cep Tel"), sForm);
    btnSMSGonder = windowButton(sms, "btnSMSGonder", QStringLiteral("SMS Gönder"));
    sForm->addRow(QString(), btnSMSGonder);
    mmSMSSonuc = readOnlyMemo(sms, "mmSMSSonuc", QStringLiteral("Sonuç"));
    sForm->addRow(QStringLiteral("Sonuç"), mmSMSSonuc);
    pcIslemler->addTab(sms, QStringLiteral("SMS"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnKapat = windowButton(this, "btnKapat", QStringLiteral("Kapat"));
    bottom->addWidget(btnKapat);
    layout->addLayout(bottom);

    connect(cbKaraListe, &QCheckBox::clicked, this, widgets::guard([this] { cbKaraListeClick(); }));
    connect(btnKaydet, &QPushButton::clicked, this, widgets::guard([this] { btnKaydetClick(); }));
    connect(cbKampanya, &QComboBox::activated, this,
            widgets::guard([this] { cbKampanyaChange(); }));
    connect(cxButton2, &QPushButton::clicked, this, widgets::guard([this] { cxButton2Click(); }));
    connect(btnSMSGonder, &QPushButton::clicked, this,
            widgets::guard([this] { btnSMSGonderClick(); }));
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
}

void TFIslemler::TabSec(Sayfa p) {
    for (int i = 0; i < pcIslemler->count(); ++i) pcIslemler->setTabVisible(i, false);
    pcIslemler->setTabVisible(int(p), true);
    pcIslemler->setCurrentIndex(int(p));
    sayfa = p;
}

void TFIslemler::showEvent(QShowEvent* event) {
    TabSec(sayfa);
    if (sayfa == Sayfa::KampanyaKodlari) Kampanya();
    widgets::FrameWindow::showEvent(event);
}

int TFIslemler::openKaraListe(int id) {
    guestId = id;
    if (!KaraListe()) return QDialog::Rejected;
    setWindowTitle(QStringLiteral("Kara Liste"));
    sayfa = Sayfa::KaraListe;
    return widgets::ModalRunner::exec(*this);
}

int TFIslemler::openKampanyaKodlari() {
    setWindowTitle(QStringLiteral("Kampanya Alt Kod Ekle"));
    sayfa = Sayfa::KampanyaKodlari;
    return widgets::ModalRunner::exec(*this);
}

int TFIslemler::openSms(const QString& number, const QString& name) {
    setWindowTitle(QStringLiteral("SMS Gönder"));
    sayfa = Sayfa::Sms;
    smsName = name;
    if (!number.isEmpty()) teTel->setText(number);
    return widgets::ModalRunner::exec(*this);
}

bool TFIslemler::KaraListe() {
    qHotel_Guest.close();
    qHotel_Guest.setParam(QStringLiteral("GUESTID"), guestId);
    qHotel_Guest.open();
    if (qHotel_Guest.isEmpty()) {
        widgets::Dialogs::instance().message(QStringLiteral("Kayıt Bulunamadı"));
        return false;
    }
    const bool black = qHotel_Guest.fieldByName(u"BLACKLIST")->asBoolean();
    cbKaraListe->setChecked(black);
    dbKaraListeSebep->setText(qHotel_Guest.fieldByName(u"BLACKLISTREASON")->asString());
    dbKaraListeSebep->setEnabled(black);
    return true;
}

void TFIslemler::cbKaraListeClick() {
    // Unticking keeps the reason's text; it is stored as it stands.
    dbKaraListeSebep->setEnabled(cbKaraListe->isChecked());
}

void TFIslemler::btnKaydetClick() {
    if (!qHotel_Guest.active() || qHotel_Guest.isEmpty())
        throw AppError(QStringLiteral("Kayıt Bulunamadı"));
    qHotel_Guest.edit();
    qHotel_Guest.fieldByName(u"BLACKLIST")->setAsBoolean(cbKaraListe->isChecked());
    qHotel_Guest.fieldByName(u"BLACKLISTREASON")->setAsString(dbKaraListeSebep->text());
    try {
        qHotel_Guest.post();
    } catch (...) {
        qHotel_Guest.cancel();
        throw;
    }
    KaraListe();
    accept();
}

void TFIslemler::btnSMSGonderClick() {
    const QString number = teTel->text().trimmed();
    if (number.isEmpty()) return;
    SmsGateway gateway(m_http, smsSettings);
    const QString text =
        smsCardDeliveredText(smsName.isEmpty() ? QStringLiteral("Misafirimiz") : smsName);
    const SmsReply r = widgets::WaitDialog::run(
        widgets::WaitDialog::defaultText(),
        [&](const std::atomic_bool& cancel) { return gateway.send(number, text, &cancel); }, this);
    if (!r.ok)
        widgets::Dialogs::instance().message(QStringLiteral("Bağlantı Kurulamadı. Hata: ") +
                                             r.error);
    mmSMSSonuc->appendPlainText(r.body);
}

}  // namespace tavro::services
