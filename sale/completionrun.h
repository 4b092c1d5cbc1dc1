#pragma once
// What one completion carries from its start to its end: its inputs, taken once when it starts,
// and the guest-record writes and photographs it collects inside the transaction, applied only
// after the commit.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "sale/reservationcompletion.h"

namespace tavro::sale {

struct ReservationCompletion::Run {
    Kind kind = Kind::Receipt;
    shell::PaymentSummary odeme;
    ProfilFaturasi fatura;
    QString promoCode;  // the basket's coupon, for the first reservation
    int pnrSayisi = 1;  // the booth's "PNR" count
    bool topluKip = false;
    QDateTime now;

    qint64 operation = 0;  // the first reservation's id
    int rezervasyonSayisi = 0;

    // A guest record's values from its reservation.
    struct Yazim {
        bool kart = false;
        int row = 0;
        QString pnr;
        qint64 operation = 0;                     // tickets
        QVariant guestId;                         // cards
        QVariant gorunenAd, gorunenFiyat, gelir;  // cards: the group's printed values
    };
    std::vector<Yazim> yazimlar;
    // Records whose photograph went to the platform, for the picture folder: (card?, row).
    std::vector<std::pair<bool, int>> resimler;
};

}  // namespace tavro::sale
