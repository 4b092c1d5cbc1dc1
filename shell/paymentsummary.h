#pragma once
// What the cashier entered on the payment page, as the sale's completion stores it on the first
// reservation and the fiscal receipt sends it. Amounts are lira unless named otherwise; nothing is
// rounded.
#include <QString>
#include <optional>

namespace tavro::shell {

struct PaymentSummary {
    // Cash kept, in lira: the converted cash less the change given (PAYMENTCASH).
    double nakitTRY = 0;
    // The cash currency: its code and its STDCURCODE row (PAYMENTCASH_CURR); no row when the
    // code is not in the currency list.
    QString dovizKodu;
    std::optional<int> dovizId;
    // Cash kept in that currency: received less change (PAYMENTCASH_CURRAMOUNT).
    double nakitDoviz = 0;
    double kart = 0;       // PAYMENTCARD
    double acikHesap = 0;  // PAYMENTOPEN
    // The chosen instalment count (INSTALLMENT of the basket profile); none when no item is
    // chosen.
    std::optional<int> taksit;
};

}  // namespace tavro::shell
