#include "tickets/tfozellestir.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "kit/widgets/datebox.h"
#include "tickets/dialoglayout.h"

namespace tavro::tickets {

QString TFOzellestir::gelirlestirmeText(int value) {
    switch (value) {
        case 0:
            return QStringLiteral("Satış ve Gelir Satışta");
        case 1:
            return QStringLiteral("Satış ve Gelir Girişte");
        case 2:
            return QStringLiteral("Satış Satışta, Gelir Girişte veya Bitiş Tarihinde");
        case 3:
            return QStringLiteral("Satış ve Gelir Girişte veya Bitiş Tarihinde");
        default:
            return {};
    }
}

TFOzellestir::TFOzellestir(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FOzellestir"), QStringLiteral("Kart Özelleştir"), p),
      gbOzellestir(new QGroupBox(
          QStringLiteral("Lütfen görünmesini istediğiniz firma adı ve fiyatı girin."), this)),
      txtUrunFiyati(new QDoubleSpinBox(gbOzellestir)),
      txtUrunAdi(new QLineEdit(gbOzellestir)),
      txtGelirlestirme(new QComboBox(gbOzellestir)),
      dBitis(new widgets::DateBox(gbOzellestir)),
      cbSepetUygula(new QCheckBox(QStringLiteral("Sepetin Tamamına Uygula"), gbOzellestir)),
      tePromoCode(new QLineEdit(this)),
      cxButton1(new QPushButton(QStringLiteral("Tamam"), this)),
      cxButton2(new QPushButton(QStringLiteral("İptal"), this)) {
    gbOzellestir->setObjectName(QStringLiteral("gbOzellestir"));
    gbOzellestir->setAccessibleName(gbOzellestir->title());
    txtUrunFiyati->setObjectName(QStringLiteral("txtUrunFiyati"));
    txtUrunFiyati->setAccessibleName(QStringLiteral("Ürün Fiyatı"));
    txtUrunFiyati->setToolTip(QStringLiteral("Ürün Fiyatı"));
    txtUrunFiyati->setDecimals(2);
    txtUrunFiyati->setRange(0, 999999999.99);
    txtUrunFiyati->setSuffix(QStringLiteral(" ₺"));
    txtUrunFiyati->setButtonSymbols(QAbstractSpinBox::NoButtons);
    txtUrunAdi->setObjectName(QStringLiteral("txtUrunAdi"));
    txtUrunAdi->setPlaceholderText(QStringLiteral("Ürün Adı"));
    txtUrunAdi->setAccessibleName(QStringLiteral("Ürün Adı"));
    txtUrunAdi->setMaxLength(150);  // GORUNEN_URUNADI
    txtGelirlestirme->setObjectName(QStringLiteral("txtGelirlestirme"));
    txtGelirlestirme->setAccessibleName(QStringLiteral("Gelirleştirme Biçimi"));
    for (int v = 0; v < 4; ++v) txtGelirlestirme->addItem(gelirlestirmeText(v), v);
    setGelirlestirme(2);
    dBitis->setObjectName(QStringLiteral("dBitis"));
    dBitis->setAccessibleName(QStringLiteral("Son Geçerlilik Tarihi"));
    dBitis->setButtonWidth(40);
    cbSepetUygula->setObjectName(QStringLiteral("cbSepetUygula"));
    cbSepetUygula->setAccessibleName(cbSepetUygula->text());
    tePromoCode->setObjectName(QStringLiteral("tePromoCode"));
    tePromoCode->setPlaceholderText(QStringLiteral("Kupon Kodu"));
    tePromoCode->setAccessibleName(QStringLiteral("Kupon Kodu"));
    tePromoCode->setMaxLength(15);  // PROMOCODE
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{txtUrunFiyati, txtUrunAdi, txtGelirlestirme,
                                                      dBitis, tePromoCode})
        w->setMinimumHeight(40);
    txtUrunAdi->setMinimumWidth(420);

    auto* groupForm = new QFormLayout(gbOzellestir);
    groupForm->addRow(QStringLiteral("Ürün Fiyatı :"), txtUrunFiyati);
    groupForm->addRow(QStringLiteral("Ürün Adı :"), txtUrunAdi);
    groupForm->addRow(QStringLiteral("Gelirleştirme Biçimi :"), txtGelirlestirme);
    groupForm->addRow(QStringLiteral("Son Geçerlilik Tarihi :"), dBitis);
    groupForm->addRow(QString(), cbSepetUygula);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbOzellestir);
    auto* couponForm = new QFormLayout;
    couponForm->addRow(QStringLiteral("Kupon Kodu :"), tePromoCode);
    layout->addLayout(couponForm);
    layout->addLayout(dialogButtons({cxButton1, cxButton2}));
    fixDialogSize(*this);

    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

int TFOzellestir::gelirlestirme() const {
    const QVariant v = txtGelirlestirme->currentData();
    return v.isValid() ? v.toInt() : 2;
}

void TFOzellestir::setGelirlestirme(int value) {
    const int at = txtGelirlestirme->findData(value);
    txtGelirlestirme->setCurrentIndex(at >= 0 ? at : txtGelirlestirme->findData(2));
}

}  // namespace tavro::tickets
