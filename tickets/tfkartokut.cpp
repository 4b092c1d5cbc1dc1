#include "tickets/tfkartokut.h"

#include <QBoxLayout>
#include <QPushButton>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/guard.h"
#include "shell/context.h"
#include "tickets/dialoglayout.h"

namespace tavro::tickets {

TFKartOkut::TFKartOkut(shell::Context& context, QWidget* parent)
    : widgets::FrameWindow(QStringLiteral("FKartOkut"), QStringLiteral("Yeni Kart Okut"), parent),
      txtKartNo(new widgets::ButtonEdit(this)),
      cxButton1(new QPushButton(QStringLiteral("Tamam"), this)),
      cxButton2(new QPushButton(QStringLiteral("İptal"), this)),
      m_ctx(context) {
    txtKartNo->setObjectName(QStringLiteral("txtKartNo"));
    txtKartNo->setPlaceholderText(QStringLiteral("Kartı Okutun"));
    txtKartNo->setAccessibleName(QStringLiteral("Kartı Okutun"));
    txtKartNo->setButtonHint(QStringLiteral("Kartı okuyucudan oku"));
    txtKartNo->setButtonWidth(40);
    txtKartNo->setMinimumSize(320, 40);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtKartNo);
    layout->addLayout(dialogButtons({cxButton1, cxButton2}));
    fixDialogSize(*this);

    connect(txtKartNo, &widgets::ButtonEdit::buttonClicked, this,
            widgets::guard([this] { txtKartNoButtonClick(); }));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFKartOkut::txtKartNoButtonClick() { txtKartNo->setText(m_ctx.ReadCard()); }

}  // namespace tavro::tickets
