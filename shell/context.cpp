#include "shell/context.h"

#include "kit/cardreader/cardreader.h"
#include "kit/fiscal/tyazarkasa.h"
#include "shell/invoicetable.h"
#include "shell/ports.h"

namespace tavro::shell {

Context::Context()
    : DB(cn.DB),
      dbLog(cn.dbLog),
      dbEnt(cn.dbEnt),
      uniDb(cn.uniDb),
      q(cn.DB),
      tLog(cn.dbLog),
      yk(std::make_unique<fiscal::TYazarKasa>()),
      OkuyucuLibHandle(std::make_unique<cardreader::CardReader>()) {
    declareTFatura(TFatura);
}

Context::~Context() = default;

QString Context::ReadCard() { return OkuyucuLibHandle->ReadCard(); }

bool Context::YazarkasaBaglan() {
    if (kasaBilgi) {
        kasaBilgi->setStatus(QStringLiteral("Bağlantı kontrol ediliyor."));
        kasaBilgi->setStatus(QStringLiteral("Bağlantı kuruluyor..."));
    }
    const fiscal::YazarKasaCevap reply =
        yk->Baglan(FYazarKasaIp, FYazarKasaPort, FYazarKasaTerminalNo);
    if (kasaBilgi) {
        kasaBilgi->addLine(reply.Mesaj);
        // The status line says how it ended, not that it is still under way.
        kasaBilgi->setStatus(reply.Basarili ? QStringLiteral("Bağlandı.")
                                            : QStringLiteral("Bağlantı kurulamadı."));
    }
    return reply.Basarili;
}

void Context::KasiyerBaglan() {
    if (kasaBilgi) kasaBilgi->setStatus(QStringLiteral("Kasiyer bağlanıyor."));
    const QString answer = yk->KasiyerGiris(FYazarKasaKasiyerNo, FYazarKasaKasiyerSifre).Mesaj;
    if (kasaBilgi) kasaBilgi->setLog(answer);
}

}  // namespace tavro::shell
