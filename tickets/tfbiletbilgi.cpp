#include "tickets/tfbiletbilgi.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "shell/context.h"
#include "tickets/dialoglayout.h"

namespace tavro::tickets {

namespace {

const QString kChoices = QStringLiteral("BILETTIPISECENEKLER");
const QString kReason = QStringLiteral("BILETTIPISECENEK");
const QString kAuthority = QStringLiteral("BILETTIPIYETKILI");

// The reason list is read again from the line each time it drops down.
class ReasonCombo : public QComboBox {
  public:
    ReasonCombo(QWidget* parent, std::function<void()> beforePopup)
        : QComboBox(parent), m_beforePopup(std::move(beforePopup)) {}
    void showPopup() override {
        widgets::guarded(m_beforePopup);
        QComboBox::showPopup();
    }

  private:
    std::function<void()> m_beforePopup;
};

QString lineValue(const data::MemTable& t, const QString& field) {
    const data::Field* f = t.active() && !t.isEmpty() ? t.findField(field) : nullptr;
    return f ? f->asString() : QString();
}

}  // namespace

TFBiletBilgi::TFBiletBilgi(shell::Context& context, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FBiletBilgi"), QStringLiteral("FBiletBilgi"), p),
      cxDBComboBox1(new ReasonCombo(this, [this] { cxDBComboBox1PropertiesInitPopup(); })),
      cxDBTextEdit1(new QLineEdit(this)),
      cxButton1(new QPushButton(QStringLiteral("Devam Et"), this)),
      m_ctx(context) {
    cxDBComboBox1->setObjectName(QStringLiteral("cxDBComboBox1"));
    cxDBComboBox1->setAccessibleName(QStringLiteral("Sebep"));
    cxDBComboBox1->setEditable(false);
    cxDBComboBox1->setMinimumSize(300, 40);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    cxDBTextEdit1->setAccessibleName(QStringLiteral("İzin Veren Yetkili"));
    cxDBTextEdit1->setMaxLength(150);  // BILETTIPIYETKILI
    cxDBTextEdit1->setMinimumHeight(40);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sebep :"), cxDBComboBox1);
    form->addRow(QStringLiteral("İzin Veren Yetkili :"), cxDBTextEdit1);
    layout->addLayout(form);
    layout->addLayout(dialogButtons({cxButton1}));
    fixDialogSize(*this);

    connect(cxButton1, &QPushButton::clicked, this, widgets::guard([this] { cxButton1Click(); }));
}

QStringList TFBiletBilgi::choices(const QString& list) {
    QStringList out = list.split(u',');
    out.removeIf([](const QString& s) { return s.isEmpty(); });
    return out;
}

void TFBiletBilgi::cxDBComboBox1PropertiesInitPopup() {
    const QString chosen = cxDBComboBox1->currentIndex() >= 0 ? cxDBComboBox1->currentText()
                                                              : lineValue(m_ctx.TSepet, kReason);
    const QSignalBlocker block(cxDBComboBox1);
    cxDBComboBox1->clear();
    cxDBComboBox1->addItems(choices(lineValue(m_ctx.TSepet, kChoices)));
    cxDBComboBox1->setCurrentIndex(cxDBComboBox1->findText(chosen, Qt::MatchExactly));
}

void TFBiletBilgi::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        cxDBComboBox1->setCurrentIndex(-1);
        cxDBComboBox1PropertiesInitPopup();
        cxDBTextEdit1->setText(lineValue(m_ctx.TSepet, kAuthority));
        cxDBComboBox1->setFocus();
    }
    widgets::FrameWindow::showEvent(event);
}

void TFBiletBilgi::cxButton1Click() {
    const QString reason =
        cxDBComboBox1->currentIndex() >= 0 ? cxDBComboBox1->currentText() : QString();
    const QString authority = cxDBTextEdit1->text();
    if (reason.trimmed().isEmpty() || authority.trimmed().isEmpty()) {
        widgets::Dialogs::instance().message(QStringLiteral("Lütfen alanları doldurunuz!"),
                                             widgets::MessageKind::Warning);
        return;
    }
    data::MemTable& sepet = m_ctx.TSepet;
    if (sepet.active() && !sepet.isEmpty()) {
        sepet.edit();
        try {
            sepet.fieldByName(kReason)->setAsString(reason);
            sepet.fieldByName(kAuthority)->setAsString(authority);
            sepet.post();
        } catch (...) {
            sepet.cancel();
            throw;
        }
    }
    accept();
}

}  // namespace tavro::tickets
