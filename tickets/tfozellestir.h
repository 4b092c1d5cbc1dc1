#pragma once
// TFOzellestir: how a basket line is printed: the price and name the guest sees, the revenue
// rule, the last valid day, whether all lines get the same, and a coupon code. The caller fills
// it, shows it and applies what comes back; the dialog keeps its last values between uses.
#include "kit/widgets/framewindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tavro::widgets {
class DateBox;
}

namespace tavro::tickets {

class TFOzellestir : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFOzellestir(QWidget* parent);

    QGroupBox* gbOzellestir;
    QDoubleSpinBox* txtUrunFiyati;  // "Ürün Fiyatı"
    QLineEdit* txtUrunAdi;          // "Ürün Adı"
    QComboBox* txtGelirlestirme;    // "Gelirleştirme Biçimi": item data 0..3
    widgets::DateBox* dBitis;       // "Son Geçerlilik Tarihi :"
    QCheckBox* cbSepetUygula;       // "Sepetin Tamamına Uygula"
    QLineEdit* tePromoCode;         // "Kupon Kodu"
    QPushButton* cxButton1;         // "Tamam"
    QPushButton* cxButton2;         // "İptal"

    // The texts of the revenue rules, by value 0..3.
    static QString gelirlestirmeText(int value);
    int gelirlestirme() const;
    void setGelirlestirme(int value);
};

}  // namespace tavro::tickets
