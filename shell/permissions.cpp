#include "shell/permissions.h"

#include <QFileInfo>

#include "kit/os/apperror.h"

namespace tavro::shell {

QString refusalText(Gate gate) {
    // The texts differ in letter case and spelling from entry to entry; they are kept as the
    // booths have always shown them.
    switch (gate) {
        case Gate::AdminSatislari:
            return QStringLiteral("Yetki Seviyeniz yeterli değildir-Admin Satışları");
        case Gate::Analizler:
            return QStringLiteral("Yetki Seviyeniz yeterli değildir-Analizler");
        case Gate::Raporlar:
            return QStringLiteral("Yetki Seviyeniz yeterli değildir-Raporlar");
        case Gate::KasaRaporuTasarla:
            return QStringLiteral("Yetki Seviyeniz yeterli değildir-KasaRapTasarla");
        case Gate::Tasarla:
            return QStringLiteral("Yetki Seviyeniz Yeterli Değildir-Tasarla");
        case Gate::KampanyaAltKodlari:
            return QStringLiteral("Yetki Seviyeniz Yeterli Değildir-KampanyaAltKodları");
        case Gate::SmsGonder:
            return QStringLiteral("Yetki Seviyeniz Yeterli Değildir-SMS");
    }
    return {};
}

bool allows(Gate gate, int level, int analysisAdminLevel) {
    switch (gate) {
        case Gate::AdminSatislari:
            return level >= 10;
        case Gate::Analizler:
            return level >= analysisAdminLevel;
        case Gate::Raporlar:
            return level >= 1;
        case Gate::KasaRaporuTasarla:
        case Gate::Tasarla:
        case Gate::KampanyaAltKodlari:
        case Gate::SmsGonder:
            return level >= 9;
    }
    return false;
}

void require(Gate gate, int level, int analysisAdminLevel) {
    if (!allows(gate, level, analysisAdminLevel)) throw AppError(refusalText(gate));
}

namespace permission {
int reportLevel(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    if (!name.isEmpty() && name.at(0) >= u'0' && name.at(0) <= u'9') return name.at(0).digitValue();
    return 1;
}
}  // namespace permission

}  // namespace tavro::shell
