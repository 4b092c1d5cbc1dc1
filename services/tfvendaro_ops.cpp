// The voucher window's calls: log-in, check, redeem and the operator's campaign check, with the
// registration of accepted codes in the platform.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "kit/os/apperror.h"
#include "kit/sql/sqlerror.h"
#include "kit/widgets/dialogs.h"
#include "services/tfvendaro.h"
#include "shell/context.h"

namespace tavro::services {

namespace {

const QString kFailed = QStringLiteral("Bağlantı Kurulamadı. Hata: ");

void tell(const QString& text) { widgets::Dialogs::instance().message(text); }

}  // namespace

void TFVendaro::connectionFailed(const QString& error) {
    if (m_raise) throw AppError(kFailed + error);
    tell(kFailed + error);
}

bool TFVendaro::SessionAl() {
    teUrl->setText(VendaroClient::maskedAddress(m_vendaro->loginRequest()));
    const VendaroReply r =
        wait([this](const std::atomic_bool& cancel) { return m_vendaro->login(&cancel); });
    m_cancelled = r.cancelled;
    if (!r.ok) {
        btnKontrol->setEnabled(false);
        connectionFailed(r.error);
        return false;
    }
    web->setPlainText(m_vendaro->masked(r.text));
    btnKontrol->setEnabled(true);
    return true;
}

QString TFVendaro::SipKontrol(const QString& code, int fDealId, int cid) {
    teUrl->setText(VendaroClient::maskedAddress(m_vendaro->checkRequest(code, fDealId)));
    const VendaroReply r = wait(
        [&](const std::atomic_bool& cancel) { return m_vendaro->check(code, fDealId, &cancel); });
    m_cancelled = r.cancelled;
    if (!r.ok) {
        connectionFailed(r.error);
        return {};
    }
    web->setPlainText(m_vendaro->masked(r.text));
    const QString result = r.text.trimmed();
    if (result == u"1") {
        try {
            m_ctx.DB.callProcedure(QStringLiteral("[SP_PACKAGETOUR_CAMPAIGNCODE_INS]"),
                                   {{QStringLiteral("@PORTALID"), m_ctx.FPortalId.toInt()},
                                    {QStringLiteral("@CAMPAIGNID"), cid},
                                    {QStringLiteral("@CODE"), code}});
        } catch (const sql::SqlError& e) {
            // Valid at the issuer but not registered here: the sale could not use it.
            addLog(QStringLiteral("Code:") + code + QStringLiteral(" kaydedilemedi: ") + e.text());
            throw AppError(QStringLiteral("Kod kampanyaya kaydedilemedi: ") + e.text());
        }
    } else {
        bool isNumber = false;
        const int number = result.toInt(&isNumber);
        if (!isNumber) {
            addLog(QStringLiteral("Code:") + code + u' ' + result);
            throw AppError(QStringLiteral("Vendaro servisinin yanıtı bir sayı değil: \"%1\"")
                               .arg(m_vendaro->masked(result.left(40))));
        }
        QString status = SipDurum(number);
        if (status.isEmpty())
            status = QStringLiteral("Vendaro kodu kabul etmedi (yanıt %1).").arg(number);
        tell(status);
        addLog(status);
    }
    addLog(QStringLiteral("Code:") + code + u' ' + result);
    return result;
}

QString TFVendaro::SipKontrol2(const QString& code) {
    const VendaroSettings& s = settings();
    QString result = SipKontrol(code, s.DealId1, s.CampaignId1);
    // A call the cashier gave up is not repeated under the second deal.
    if (result != u"1" && !m_cancelled) result = SipKontrol(code, s.DealId2, s.CampaignId2);
    return result;
}

QString TFVendaro::SipTamamla(const QString& code, int dealId) {
    teUrl->setText(VendaroClient::maskedAddress(m_vendaro->redeemRequest(code, dealId)));
    const VendaroReply r = wait(
        [&](const std::atomic_bool& cancel) { return m_vendaro->redeem(code, dealId, &cancel); });
    m_cancelled = r.cancelled;
    if (!r.ok) {
        connectionFailed(r.error);
        return {};
    }
    web->setPlainText(m_vendaro->masked(r.text));
    addLog(QStringLiteral("Code:") + code + u' ' + r.text);
    return r.text.trimmed();
}

int TFVendaro::TelekomTamamla(const QString& gsm, const QString& sifre,
                              const QString& confirmSale) {
    const AvantajConfig& config = m_hosts.avantaj;
    auto proxy = OpenAvantajService(false, config.address(cbTest->isChecked()), &m_http, config);
    const QString securityCode = settings().TelekomSecurityCode;
    const int result = wait([&](const std::atomic_bool& cancel) {
        return proxy->CheckParticipation(securityCode, gsm, sifre, confirmSale, &cancel);
    });
    web->setPlainText(QString::number(result));
    if (result != avantaj::kAccepted) {
        tell(avantajResultText(result, config.contact));
        return result;
    }
    if (confirmSale == u"1") {
        const QString code = gsm + sifre;
        if (registerOperatorCode(code)) tell(code + QStringLiteral(" eklendi"));
    }
    return result;
}

bool TFVendaro::registerOperatorCode(const QString& code) {
    const QVariantMap params{{QStringLiteral("PORTALID"), m_ctx.FPortalId.toInt()},
                             {QStringLiteral("CODE"), code}};
    // One statement: no "TTELEKOM" campaign inserts nothing, a registered code is not repeated.
    m_ctx.DB.execute(
        QStringLiteral("INSERT INTO PACKAGETOUR_CAMPAIGN_CODE "
                       "(PORTALID, CAMPAIGNID, CODE, ISUSED, CREATEDATE) "
                       "SELECT :PORTALID, C.ID, :CODE, 0, GETDATE() FROM PACKAGETOUR_CAMPAIGN C "
                       "WHERE C.ID = (SELECT MIN(ID) FROM PACKAGETOUR_CAMPAIGN "
                       "WHERE CODE = 'TTELEKOM') "
                       "AND NOT EXISTS (SELECT 1 FROM PACKAGETOUR_CAMPAIGN_CODE CC "
                       "WHERE CC.PORTALID = :PORTALID AND CC.CAMPAIGNID = C.ID "
                       "AND CC.CODE = :CODE)"),
        params);
    const sql::ResultSet rs = m_ctx.DB.execute(
        QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN_CODE CC "
                       "JOIN PACKAGETOUR_CAMPAIGN C ON C.ID = CC.CAMPAIGNID "
                       "WHERE C.CODE = 'TTELEKOM' AND CC.PORTALID = :PORTALID AND CC.CODE = :CODE"),
        params);
    if (rs.value(0, 0).toInt() > 0) return true;
    tell(code + QStringLiteral(" kaydedilemedi: \"TTELEKOM\" kodlu kampanya tanımlı değil."));
    return false;
}

}  // namespace tavro::services
