#include "tickets/tftarihdegistir.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>
#include <QShowEvent>

#include "kit/widgets/datebox.h"
#include "tickets/dialoglayout.h"

namespace tavro::tickets {

TFTarihDegistir::TFTarihDegistir(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FTarihDegistir"), QStringLiteral("Tarih Değiştir"), p),
      dtTarih(new widgets::DateBox(this)),
      cxButton1(new QPushButton(QStringLiteral("Tamam"), this)),
      cxButton2(new QPushButton(QStringLiteral("İptal"), this)) {
    dtTarih->setObjectName(QStringLiteral("dtTarih"));
    dtTarih->setAccessibleName(QStringLiteral("Bilet Geçerlilik Tarihi"));
    dtTarih->setButtonWidth(40);
    dtTarih->setMinimumSize(200, 40);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bilet Geçerlilik Tarihi :"), dtTarih);
    layout->addLayout(form);
    layout->addLayout(dialogButtons({cxButton1, cxButton2}));
    fixDialogSize(*this);

    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFTarihDegistir::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) dtTarih->limitToTodayOnwards();
    widgets::FrameWindow::showEvent(event);
}

}  // namespace tavro::tickets
