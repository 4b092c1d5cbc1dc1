#pragma once
// The outside code services as the sale screen and the completion call them, made by the voucher
// window: a failed call raises AppError (for the caller to show) instead of showing it here.
#include "services/promotionclient.h"
#include "shell/codeservices.h"

namespace tavro::services {

class TFVendaro;

class VendaroCodeServices : public shell::CodeServices {
  public:
    explicit VendaroCodeServices(TFVendaro& window) : m_window(window) {}

    QString SipKontrol2(const QString& code) override;
    int TelekomTamamla(const QString& number, const QString& key, const QString& mode) override;
    QString SipTamamla(const QString& code, int campaignId) override;
    QString PromosyonKodu(const QString& code) override;

  private:
    TFVendaro& m_window;
};

}  // namespace tavro::services
