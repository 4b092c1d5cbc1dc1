#include "tickets/cardlist.h"

#include "dataset/tddset.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"
#include "shell/context.h"
#include "shell/smalldialogs.h"

namespace tavro::tickets {

namespace {

QString withoutBraces(QString uid) {
    uid.remove(u'{').remove(u'}');
    return uid;
}

}  // namespace

void kartListesiniKur(dataset::TDDSet& tKart2, shell::Context& ctx) {
    tKart2.setName(QStringLiteral("tKart2"));
    tKart2.setConnection(&ctx.DB);
    tKart2.setLockType(data::LockType::ReadOnly);
    tKart2.eTableName = QStringLiteral("VW_TOURCARDLIST");
    tKart2.eOrder = QStringLiteral("RESID DESC");
    tKart2.eTop = QStringLiteral("100");
    shell::Context* c = &ctx;
    tKart2.BeforeOpen = [c](data::DataSet& ds) {
        if (c->FTavroUrunFarkli != QLatin1String("0"))
            static_cast<dataset::TDDSet&>(ds).eFilterSube =
                QStringLiteral("CREATORID=") + QString::number(c->FUserId);
    };
}

void GridFilterTCKNo(dataset::TDDSet& tKart2, const QString& number) {
    tKart2.eFilter = QStringLiteral("IDNO = :IDNO");
    tKart2.setParam(QStringLiteral("IDNO"), number);
    tKart2.CloseOpen();
}

shell::BulunanKart kartDetayiYukle(shell::Context& ctx, qint64 id, const QString& uid) {
    const QString u = withoutBraces(uid);
    const sql::ResultSet guest = ctx.DB.execute(
        QStringLiteral("SELECT TOP 1 * FROM PACKAGETOUR_RESERVATION_GUEST WHERE ID = :ID"),
        {{QStringLiteral("ID"), id}});
    if (guest.rowCount() == 0)
        throw AppError(QStringLiteral("Kartın misafir kaydı bulunamadı: ") + QString::number(id));
    // Every loaded guest has a photograph record.
    const sql::ResultSet photo = ctx.DB.execute(
        QStringLiteral(
            "SELECT ID FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = :GUESTUID"),
        {{QStringLiteral("GUESTUID"), u}});
    if (photo.rowCount() == 0)
        ctx.DB.execute(QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION_TEMPDATA (GUESTUID) "
                                      "VALUES (:GUESTUID)"),
                       {{QStringLiteral("GUESTUID"), u'{' + u + u'}'}});

    shell::BulunanKart k;
    k.ID = id;
    k.UID = u;
    auto text = [&](const char* c) { return guest.value(0, QLatin1String(c)).toString(); };
    k.NAME = text("NAME");
    k.SURNAME = text("SURNAME");
    k.EMAIL = text("EMAIL");
    k.PHONE = text("PHONE");
    k.CARDNO = text("CARDNO");
    k.BIRTHDATE = guest.value(0, QStringLiteral("BIRTHDATE")).toDate();
    k.VALIDEND = guest.value(0, QStringLiteral("VALIDEND")).toDate();
    return k;
}

bool yeniKartTanimla(shell::Context& ctx, const QString& uid, const QString& eskiKartNo) {
    if (!ctx.smallDialogs) return false;
    const std::optional<QString> read = ctx.smallDialogs->kartOkut();
    if (!read) return false;
    const QString number = read->trimmed();
    if (number.isEmpty()) return false;
    const sql::ResultSet used = ctx.DB.execute(
        QStringLiteral("SELECT TOP 1 ID FROM PACKAGETOUR_RESERVATION_GUEST WHERE ISDISABLED = 0 "
                       "AND CARDNO = :CARDNO"),
        {{QStringLiteral("CARDNO"), number}});
    if (used.rowCount() > 0) {
        widgets::Dialogs::instance().message(
            QStringLiteral("Bu kartı zaten tanımladınız! Kart No :") + number,
            widgets::MessageKind::Warning);
        return false;
    }
    const QString u = withoutBraces(uid);
    ctx.tLog.insert();
    ctx.tLog.setField(QStringLiteral("ACTION"), QStringLiteral("KartTanimla"));
    ctx.tLog.setField(QStringLiteral("BEFOREDATA"), eskiKartNo);
    ctx.tLog.setField(QStringLiteral("AFTERDATA"), number);
    ctx.tLog.setField(QStringLiteral("RECID"), u);
    ctx.tLog.post();
    ctx.DB.execute(
        QStringLiteral(
            "UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = :CARDNO WHERE UID = :UID"),
        {{QStringLiteral("CARDNO"), number}, {QStringLiteral("UID"), u}});
    return true;
}

}  // namespace tavro::tickets
