// Connecting to the fiscal register and logging the booth's cashier in; the cash-register
// window shows the progress.
#include "payment/tyazarkasa.h"
#include "shell/tmainform.h"
#include "shell/windows.h"

namespace tavro::shell {

bool TMainForm::YazarkasaBaglan() {
    TFKasaBilgi& w = *windows().FKasaBilgi;
    w.setStatus(QStringLiteral("Bağlantı kontrol ediliyor."));
    w.setStatus(QStringLiteral("Bağlantı kuruluyor..."));
    const payment::YazarKasaCevap reply =
        yk->Baglan(FYazarKasaIp, FYazarKasaPort, FYazarKasaTerminalNo);
    w.addLine(reply.Mesaj);
    return reply.Basarili;
}

void TMainForm::KasiyerBaglan() {
    TFKasaBilgi& w = *windows().FKasaBilgi;
    w.setStatus(QStringLiteral("Kasiyer bağlanıyor."));
    w.setLog(yk->KasiyerGiris(FYazarKasaKasiyerNo, FYazarKasaKasiyerSifre).Mesaj);
}

}  // namespace tavro::shell
