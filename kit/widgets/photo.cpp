#include "kit/widgets/photo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace tavro::widgets {

QByteArray photoJpeg(const QImage& image) {
    if (image.isNull()) return {};
    QImage picture = image;
    if (picture.width() > kPhotoSide || picture.height() > kPhotoSide)
        picture =
            picture.scaled(kPhotoSide, kPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: a transparent picture goes on white, not on black.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, picture);
        picture = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    return bytes;
}

std::optional<QByteArray> photoFromFile(const QString& path, QString* error) {
    auto refuse = [error](const QString& text) -> std::optional<QByteArray> {
        if (error) *error = text;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.isFile()) return refuse(QStringLiteral("Resim dosyası bulunamadı: ") + path);
    if (info.size() > kPhotoFileLimit)
        return refuse(QStringLiteral("Resim dosyası çok büyük (en çok %1 MB olabilir): %2")
                          .arg(kPhotoFileLimit / (1024 * 1024))
                          .arg(info.fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Resim dosyası okunamadı: ") + file.errorString());
    // The size is read again from what was opened: the file may have grown since.
    const QByteArray bytes = file.read(kPhotoFileLimit + 1);
    if (bytes.size() > kPhotoFileLimit)
        return refuse(QStringLiteral("Resim dosyası çok büyük (en çok %1 MB olabilir): %2")
                          .arg(kPhotoFileLimit / (1024 * 1024))
                          .arg(info.fileName()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return refuse(QStringLiteral("Dosya bir resim değil ya da bozuk: ") + info.fileName());
    return photoJpeg(image);
}

QImage photoImage(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    return QImage::fromData(bytes);
}

}  // namespace tavro::widgets
