#include "printing/cardbinding.h"

#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "shell/context.h"

namespace tavro::printing {

const QString& kartNoGuncellemeSorgusu() {
    static const QString text = QStringLiteral(
        "UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = :CARDNO WHERE UID = :UID");
    return text;
}

bool kartNumarasiYaz(shell::Context& ctx, const QString& number) {
    data::MemTable& kart = ctx.TKart;
    if (!kart.active() || kart.isEmpty() || number.isEmpty()) return false;
    kart.checkBrowseMode();
    if (kart.findRow(QStringLiteral("KARTID"), number) >= 0) {
        widgets::Dialogs::instance().message(
            QStringLiteral("Bu kartı zaten tanımladınız! Kart No :") + number,
            widgets::MessageKind::Warning);
        return false;
    }
    kart.edit();
    try {
        kart.fieldByName(u"KARTID")->setAsString(number);
        kart.post();
    } catch (...) {
        kart.cancel();
        throw;
    }
    const QString guid = kart.fieldByName(u"GUID")->asString();
    if (!guid.isEmpty())
        ctx.q.qRunL(kartNoGuncellemeSorgusu(), nullptr,
                    {{QStringLiteral("CARDNO"), number}, {QStringLiteral("UID"), guid}});
    return true;
}

}  // namespace tavro::printing
