// The fiscal register's window and the cashier dialog.
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/os/apperror.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "payment/tyazarkasa.h"
#include "shell/tmainform.h"
#include "shell/windows.h"

namespace tavro::shell {

TFKasaBilgi::TFKasaBilgi(TMainForm& mainForm, QWidget* p)
    : TFrameWindow(QStringLiteral("FKasaBilgi"), QStringLiteral("Yazarkasa"), p, true),
      m_main(mainForm) {
    auto* layout = new QVBoxLayout(this);
    lblKasaBilgi = new QLabel(this);
    lblKasaBilgi->setObjectName(QStringLiteral("lblKasaBilgi"));
    mm = new QPlainTextEdit(this);
    mm->setObjectName(QStringLiteral("mm"));
    mm->setReadOnly(true);
    mm->setAccessibleName(QStringLiteral("Yazarkasa günlüğü"));
    mm->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #90ee90; background: black; }"));
    layout->addWidget(lblKasaBilgi);
    layout->addWidget(mm, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& slot, const QString& name, const QString& text,
                      void (TFKasaBilgi::*handler)()) {
        slot = new QPushButton(text, this);
        slot->setObjectName(name);
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        connect(slot, &QPushButton::clicked, this,
                widgets::guard([this, handler] { (this->*handler)(); }));
    };
    button(Button2, QStringLiteral("Button2"), QStringLiteral("Bağlantı Kontrol"),
           &TFKasaBilgi::Button2Click);
    button(Baglan, QStringLiteral("Bağlan"), QStringLiteral("Bağlan"), &TFKasaBilgi::BaglanClick);
    button(Button3, QStringLiteral("Button3"), QStringLiteral("Kasiyer Bağlan"),
           &TFKasaBilgi::Button3Click);
    button(Button4, QStringLiteral("Button4"), QStringLiteral("X Raporu"),
           &TFKasaBilgi::Button4Click);
    button(Button5, QStringLiteral("Button5"), QStringLiteral("Z Raporu"),
           &TFKasaBilgi::Button5Click);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    buttons->addWidget(btnKapat);
    connect(btnKapat, &QPushButton::clicked, this, &QWidget::hide);
    layout->addLayout(buttons);
    resize(640, 360);
}

void TFKasaBilgi::setStatus(const QString& text) { lblKasaBilgi->setText(text); }
void TFKasaBilgi::addLine(const QString& text) { mm->appendPlainText(text); }
void TFKasaBilgi::setLog(const QString& text) { mm->setPlainText(text); }

void TFKasaBilgi::Button2Click() {
    addLine(m_main.yk->BaglantiDurumu().Basarili ? QStringLiteral("Bağlı")
                                                 : QStringLiteral("Bağlı değil"));
}

void TFKasaBilgi::BaglanClick() { m_main.YazarkasaBaglan(); }

void TFKasaBilgi::Button3Click() { m_main.KasiyerBaglan(); }

void TFKasaBilgi::Button4Click() {
    m_main.KasiyerBaglan();
    addLine(m_main.yk->XRaporu().Mesaj);
}

void TFKasaBilgi::Button5Click() {
    TFKasiyerBaglan& dlg = *m_main.windows().FKasiyerBaglan;
    dlg.txtKasiyer->clear();
    dlg.txtSifre->clear();
    if (widgets::ModalRunner::exec(dlg) != QDialog::Accepted) return;
    bool ok = false;
    const int code = dlg.txtKasiyer->text().trimmed().toInt(&ok);
    const QString password = dlg.txtSifre->text();
    dlg.txtSifre->clear();  // the password does not stay in the window
    if (!ok)
        throw AppError(QStringLiteral("Kasiyer kodu bir sayı olmalıdır: ") +
                       dlg.txtKasiyer->text());
    m_main.yk->KasiyerGiris(code, password);
    const QString z = m_main.yk->ZRaporu().Mesaj;
    // The booth's own cashier again. Its log-in replaces the log, so the report's answer is
    // written after it, where the cashier can read it.
    m_main.KasiyerBaglan();
    addLine(z);
}

TFKasiyerBaglan::TFKasiyerBaglan(QWidget* p)
    : TFrameWindow(QStringLiteral("FKasiyerBaglan"), QStringLiteral("Kasiyer Bağlan"), p) {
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

}  // namespace tavro::shell
