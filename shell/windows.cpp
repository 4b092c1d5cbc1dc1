#include "shell/windows.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "shell/tfdbbaglantiolustur.h"
#include "shell/tfgiris.h"
#include "shell/tmainform.h"

namespace tavro::shell {

TFrameWindow::TFrameWindow(const QString& name, const QString& caption, QWidget* parent,
                           bool borderless)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    if (borderless) setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

TFFatura::TFFatura(QWidget* p)
    : TFrameWindow(QStringLiteral("FFatura"), QStringLiteral("Fatura Bilgileri"), p) {}
TFKartBul::TFKartBul(QWidget* p)
    : TFrameWindow(QStringLiteral("FKartBul"), QStringLiteral("Bilet & Kart Bul"), p) {}
TFOzellestir::TFOzellestir(QWidget* p)
    : TFrameWindow(QStringLiteral("FOzellestir"), QStringLiteral("Kart Özelleştir"), p) {}
TFBiletBilgi::TFBiletBilgi(QWidget* p)
    : TFrameWindow(QStringLiteral("FBiletBilgi"), QStringLiteral("FBiletBilgi"), p) {}
TFTarihDegistir::TFTarihDegistir(QWidget* p)
    : TFrameWindow(QStringLiteral("FTarihDegistir"), QStringLiteral("Tarih Değiştir"), p) {}
TFFisBas::TFFisBas(QWidget* p)
    : TFrameWindow(QStringLiteral("FFisBas"), QStringLiteral("Yeniden Fiş Bas"), p) {}
TFRaporSec2::TFRaporSec2(QWidget* p)
    : TFrameWindow(QStringLiteral("FRaporSec2"), QStringLiteral("Raporlar"), p) {}
TFAnaliz::TFAnaliz(QWidget* p)
    : TFrameWindow(QStringLiteral("FAnaliz"), QStringLiteral("Analizler"), p) {}
TFKasaKapama::TFKasaKapama(QWidget* p)
    : TFrameWindow(QStringLiteral("FKasaKapama"), QStringLiteral("Kasa Kapatma"), p) {}
TFSatisListesi::TFSatisListesi(QWidget* p)
    : TFrameWindow(QStringLiteral("FSatisListesi"), QStringLiteral("Admin Satışları Listesi"), p) {}
TFIslemler::TFIslemler(QWidget* p)
    : TFrameWindow(QStringLiteral("FIslemler"), QStringLiteral("İşlemler"), p) {}
TFVendaro::TFVendaro(QWidget* p)
    : TFrameWindow(QStringLiteral("FVendaro"), QStringLiteral("Vendaro"), p) {}
TfNorxToNetsis::TfNorxToNetsis(QWidget* p)
    : TFrameWindow(QStringLiteral("fNorxToNetsis"), QStringLiteral("Norx To Netsis v1"), p) {}

TFKiosk::TFKiosk(QWidget* p)
    : TFrameWindow(QStringLiteral("FKiosk"), QStringLiteral("Kiosk"), p, true) {
    auto* layout = new QVBoxLayout(this);
    gbBaslik = new QGroupBox(QStringLiteral("Morvane Bilet Yazdırma - Online Satışlar"), this);
    gbBaslik->setObjectName(QStringLiteral("gbBaslik"));
    layout->addWidget(gbBaslik);
    layout->addStretch();
}

AppWindows::AppWindows(TMainForm& mf) {
    QWidget* p = &mf;
    creationOrder << mf.objectName();
    auto create = [this](auto& slot, auto&... args) {
        slot = std::make_unique<typename std::decay_t<decltype(slot)>::element_type>(args...);
        creationOrder << slot->objectName();
    };
    create(FFatura, p);
    create(FGiris, mf, p);
    create(FKartBul, p);
    create(FOzellestir, p);
    create(FBiletBilgi, p);
    create(FTarihDegistir, p);
    create(FKasaBilgi, mf, p);
    create(FFisBas, p);
    create(FKasiyerBaglan, p);
    create(FRaporSec2, p);
    create(FDbBaglantiOlustur, p);
    create(FAnaliz, p);
    create(FKasaKapama, p);
    create(FSatisListesi, p);
    create(FIslemler, p);
    create(FVendaro, p);
    create(FKiosk, p);
    create(fNorxToNetsis, p);
}

AppWindows::~AppWindows() = default;

}  // namespace tavro::shell
