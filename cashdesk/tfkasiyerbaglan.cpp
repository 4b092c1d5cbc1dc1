// The cashier dialog of the Z report.
#include "cashdesk/tfkasiyerbaglan.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro::cashdesk {

TFKasiyerBaglan::TFKasiyerBaglan(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FKasiyerBaglan"), QStringLiteral("Kasiyer Bağlan"), p) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtKasiyer = new QLineEdit(this);
    txtKasiyer->setObjectName(QStringLiteral("txtKasiyer"));
    txtKasiyer->setAccessibleName(QStringLiteral("Kasiyer Kodu"));
    txtSifre = new QLineEdit(this);
    txtSifre->setObjectName(QStringLiteral("txtSifre"));
    txtSifre->setAccessibleName(QStringLiteral("Şifresi"));
    txtSifre->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Kasiyer Kodu :"), txtKasiyer);
    form->addRow(QStringLiteral("Şifresi :"), txtSifre);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnTamam"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnIptal"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addLayout(form);
    layout->addWidget(box);
}

}  // namespace tavro::cashdesk
