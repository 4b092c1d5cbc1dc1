#include "kit/widgets/cameradialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "kit/widgets/capturesource.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"

namespace tavro::widgets {

namespace {
constexpr QSize kView(320, 240);
}

CameraDialog::CameraDialog(CaptureSource& source, QWidget* parent)
    : QDialog(parent),
      lblOnizleme(new QLabel(this)),
      lblResim(new QLabel(this)),
      btnCek(new QPushButton(QStringLiteral("Çek"), this)),
      btnTamam(new QPushButton(QStringLiteral("Tamam"), this)),
      btnIptal(new QPushButton(QStringLiteral("İptal"), this)),
      m_source(source) {
    setObjectName(QStringLiteral("FKamera"));
    const QString name = source.description();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Fotoğraf Çek")
                                  : QStringLiteral("Fotoğraf Çek - ") + name);
    lblOnizleme->setObjectName(QStringLiteral("lblOnizleme"));
    lblResim->setObjectName(QStringLiteral("lblResim"));
    lblResim->setAccessibleName(QStringLiteral("Çekilen fotoğraf"));
    for (QLabel* l : {lblOnizleme, lblResim}) {
        l->setFixedSize(kView);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
    }
    lblResim->setText(QStringLiteral("Henüz fotoğraf çekilmedi"));
    btnCek->setObjectName(QStringLiteral("btnCek"));
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    for (QPushButton* b : {btnCek, btnTamam, btnIptal}) b->setMinimumSize(110, 44);
    btnTamam->setEnabled(false);
    btnCek->setDefault(true);

    QWidget* live = source.createPreview(this);
    if (live) {
        live->setObjectName(QStringLiteral("vwKamera"));
        live->setFixedSize(kView);
        lblOnizleme->hide();
    } else {
        lblOnizleme->setText(QStringLiteral("Canlı görüntü yok"));
    }
    auto* views = new QHBoxLayout;
    views->addWidget(live ? live : lblOnizleme);
    views->addWidget(lblResim);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCek);
    buttons->addWidget(btnTamam);
    buttons->addWidget(btnIptal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addLayout(buttons);

    connect(btnCek, &QPushButton::clicked, this, guard([this] { m_source.capture(); }));
    connect(btnTamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
    connect(&source, &CaptureSource::captured, this, [this](const QImage& f) { onCaptured(f); });
    connect(&source, &CaptureSource::failed, this,
            [](const QString& text) { Dialogs::instance().message(text, MessageKind::Warning); });
}

CameraDialog::~CameraDialog() {
    if (m_running) m_source.stop();
}

void CameraDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && !m_running) {
        m_running = true;
        m_source.start();
    }
    QDialog::showEvent(event);
}

void CameraDialog::done(int result) {
    if (m_running) {
        m_running = false;
        m_source.stop();
    }
    QDialog::done(result);
}

void CameraDialog::onCaptured(const QImage& frame) {
    if (frame.isNull()) return;
    m_image = frame;
    lblResim->setPixmap(
        QPixmap::fromImage(frame.scaled(kView, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    btnTamam->setEnabled(true);
    btnTamam->setDefault(true);
}

}  // namespace tavro::widgets
