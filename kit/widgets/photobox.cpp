#include "kit/widgets/photobox.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "kit/os/apperror.h"
#include "kit/widgets/cameradialog.h"
#include "kit/widgets/capturesource.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/photo.h"

namespace tavro::widgets {

PhotoBox::PhotoBox(QWidget* parent)
    : QFrame(parent), m_button(new QToolButton(this)), m_menu(new QMenu(this)) {
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("Fotoğraf"));
    setMinimumSize(72, 88);
    m_button->setObjectName(QStringLiteral("btnResim"));
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("Fotoğraf"));
    m_button->setAccessibleName(QStringLiteral("Fotoğraf işlemleri"));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setAutoRaise(true);
    m_button->setFixedSize(28, 28);
    m_button->setMenu(m_menu);
    QAction* take = m_menu->addAction(QStringLiteral("Fotoğraf Çek"));
    take->setObjectName(QStringLiteral("miFotoCek"));
    QAction* file = m_menu->addAction(QStringLiteral("Dosyadan Seç..."));
    file->setObjectName(QStringLiteral("miDosyadanSec"));
    QAction* remove = m_menu->addAction(QStringLiteral("Fotoğrafı Kaldır"));
    remove->setObjectName(QStringLiteral("miFotoKaldir"));
    connect(take, &QAction::triggered, this, guard([this] { takePicture(); }));
    connect(file, &QAction::triggered, this, guard([this] { choosePicture(); }));
    connect(remove, &QAction::triggered, this, guard([this] { removePicture(); }));
}

void PhotoBox::setZoom(int percent) {
    m_zoom = std::max(10, percent);
    update();
}

void PhotoBox::setJpeg(const QByteArray& bytes) {
    if (bytes == m_bytes) return;
    m_bytes = bytes;
    m_image = photoImage(bytes);
    update();
}

void PhotoBox::setReadOnly(bool on) {
    m_readOnly = on;
    m_button->setVisible(!on);
}

void PhotoBox::takePicture() {
    if (m_readOnly) return;
    std::unique_ptr<CaptureSource> source = createCaptureSource();
    if (!source || !source->available()) {
        Dialogs::instance().message(
            QStringLiteral("Bu bilgisayarda kamera bulunamadı. Fotoğrafı bir dosyadan "
                           "seçebilirsiniz."),
            MessageKind::Warning);
        choosePicture();
        return;
    }
    CameraDialog dialog(*source, window());
    if (ModalRunner::exec(dialog) != QDialog::Accepted || dialog.image().isNull()) return;
    const QByteArray jpeg = photoJpeg(dialog.image());
    if (jpeg.isEmpty()) throw AppError(QStringLiteral("Fotoğraf kaydedilemedi."));
    emit pictureChanged(jpeg);
}

void PhotoBox::choosePicture() {
    if (m_readOnly) return;
    const QString path = Dialogs::instance().fileName(
        QStringLiteral("Fotoğraf Seç"),
        QStringLiteral("Resimler (*.jpg *.jpeg *.png *.bmp);;Tüm dosyalar (*)"), false);
    if (path.isEmpty()) return;
    QString error;
    const auto jpeg = photoFromFile(path, &error);
    if (!jpeg) {
        Dialogs::instance().message(error, MessageKind::Warning);
        return;
    }
    emit pictureChanged(*jpeg);
}

void PhotoBox::removePicture() {
    if (m_readOnly || m_bytes.isEmpty()) return;
    emit pictureChanged(QByteArray());
}

QRect PhotoBox::pictureRect() const {
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    if (m_image.isNull() || area.isEmpty()) return {};
    QSize size = m_image.size() * (m_zoom / 100.0);
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect r(QPoint(), size);
    r.moveCenter(area.center());
    return r;
}

void PhotoBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    if (m_image.isNull()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Fotoğraf\nyok"));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect(), m_image);
}

void PhotoBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_button->move(width() - m_button->width() - 2, height() - m_button->height() - 2);
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_readOnly) guarded([this] { takePicture(); });
    QFrame::mouseDoubleClickEvent(event);
}

}  // namespace tavro::widgets
