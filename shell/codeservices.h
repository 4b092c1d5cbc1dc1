#pragma once
// The outside code services that the sale screen's campaign-code check and the completion's
// follow-up call: the voucher service (campaigns 31/37), the mobile operator's campaign service
// (campaign 75) and the park's promotion service ("TK…" codes). services/ implements them over
// HTTP and SOAP; booth/ sets the implementation on the context. Without one (no service set up
// on the booth) the context's pointer is null: the caller says so and the sale goes on without
// the service, as with a refused code.
//
// Every call is synchronous for the caller (the implementation keeps the window repainting and
// lets the cashier cancel). A service that cannot be reached, is not set up, times out or answers
// nonsense raises AppError with a Turkish text that holds no secret; the caller shows it and goes
// on as with a refused code.
#include <QString>

namespace tavro::shell {

class CodeServices {
  public:
    virtual ~CodeServices() = default;

    // Voucher service: puts `code` into the voucher window's code box, opens a session
    // (SessionAl) and checks the order code (SipKontrol2). "1" when the code is valid; any other
    // answer is a refusal.
    virtual QString SipKontrol2(const QString& code) = 0;

    // Mobile operator: `mode` "1" checks, "2" confirms the participation of `number` (10 digits)
    // with `key` (8 characters). 16 when accepted; other numbers are refusals.
    virtual int TelekomTamamla(const QString& number, const QString& key, const QString& mode) = 0;

    // Voucher service, after the sale is committed: reports the order `code` as used under the
    // deal of the campaign it was registered under (`campaignId`, 31 or 37). Returns the service's
    // status text, empty when the redeem went through.
    virtual QString SipTamamla(const QString& code, int campaignId) = 0;

    // Promotion service: the text to show for a "TK…" code (the part of the answer after its
    // first '>' and before its first "</"), or the failure text "Error\n<kind>\n<message>".
    // Never raises: the check goes on in both cases.
    virtual QString PromosyonKodu(const QString& code) = 0;
};

}  // namespace tavro::shell
