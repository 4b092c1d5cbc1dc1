#pragma once
// The small dialogs that the sale screen and the ticket and card operations share: the card
// reading, the validity date, the reason of a ticket type and the customising of a basket line.
// tickets/ implements them; booth/ sets the implementation on the context.
#include <QDate>
#include <QString>
#include <optional>

namespace tavro::shell {

// What the customise dialog shows and gives back for one basket line.
struct Ozellestirme {
    bool grupGorunur = false;   // the price, name and income group is shown
    double fiyat = 0;           // GORUNEN_FIYAT
    int gelirlestirme = 2;      // GELIRLESTIRME_SEKLI, 0 to 3
    QString urunAdi;            // GORUNEN_URUNADI
    QDate bitis;                // GECERLILIK
    QString kuponKodu;          // PROMOCODE
    bool sepeteUygula = false;  // read back: "Sepetin Tamamına Uygula" as the cashier left it
};

class SmallDialogs {
  public:
    virtual ~SmallDialogs() = default;

    // The reason and the authorising person of the current basket line (TSepet), modal. The
    // values are in the line afterwards when the dialog closed with OK; the result is returned.
    virtual int biletBilgi() = 0;
    // Shows `values` (all but sepeteUygula, which keeps the cashier's last choice) and reads
    // them back on OK. False when cancelled; `values` then stay as they were.
    virtual bool ozellestir(Ozellestirme& values) = 0;
    // Empties the coupon box of the customise dialog (a cleared sale).
    virtual void kuponKodunuTemizle() = 0;
    // A new validity date starting from `current`; nullopt when cancelled.
    virtual std::optional<QDate> tarihDegistir(const QDate& current) = 0;
    // A card number read from the reader or typed; nullopt when cancelled.
    virtual std::optional<QString> kartOkut() = 0;
};

}  // namespace tavro::shell
