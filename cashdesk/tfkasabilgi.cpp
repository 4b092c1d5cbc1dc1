// The fiscal register's window.
#include "cashdesk/tfkasabilgi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cashdesk/tfkasiyerbaglan.h"
#include "kit/fiscal/tyazarkasa.h"
#include "kit/os/apperror.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "shell/context.h"

namespace tavro::cashdesk {

TFKasaBilgi::TFKasaBilgi(shell::Context& context, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FKasaBilgi"), QStringLiteral("Yazarkasa"), p, true),
      m_ctx(context) {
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

void TFKasaBilgi::setStatus(const QString& text) {
    lblKasaBilgi->setText(text);
    lblKasaBilgi->repaint();  // the register call that follows blocks the event loop
}
void TFKasaBilgi::addLine(const QString& text) { mm->appendPlainText(text); }
void TFKasaBilgi::setLog(const QString& text) { mm->setPlainText(text); }

void TFKasaBilgi::Button2Click() {
    addLine(m_ctx.yk->BaglantiDurumu().Basarili ? QStringLiteral("Bağlı")
                                                : QStringLiteral("Bağlı değil"));
}

void TFKasaBilgi::BaglanClick() { m_ctx.YazarkasaBaglan(); }

void TFKasaBilgi::Button3Click() { m_ctx.KasiyerBaglan(); }

void TFKasaBilgi::Button4Click() {
    m_ctx.KasiyerBaglan();
    addLine(m_ctx.yk->XRaporu().Mesaj);
}

void TFKasaBilgi::Button5Click() {
    if (!FKasiyerBaglan) return;
    TFKasiyerBaglan& dlg = *FKasiyerBaglan;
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
    m_ctx.yk->KasiyerGiris(code, password);
    const QString z = m_ctx.yk->ZRaporu().Mesaj;
    // The booth's own cashier again. Its log-in replaces the log, so the report's answer is
    // written after it, where the cashier can read it.
    m_ctx.KasiyerBaglan();
    addLine(z);
}

}  // namespace tavro::cashdesk
