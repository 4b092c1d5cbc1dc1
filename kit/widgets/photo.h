#pragma once
// Photographs as records keep them: JPEG bytes of a picture at most kPhotoSide pixels on its
// longer side. Pictures from a camera or a file are made so here; files that are too big or
// hold no picture are refused with a text saying why.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tavro::widgets {

// Largest picture file accepted, in bytes.
inline constexpr qint64 kPhotoFileLimit = 10 * 1024 * 1024;
// Longer side of a stored photograph, in pixels (larger pictures are scaled down).
inline constexpr int kPhotoSide = 640;

// The stored form of `image`: scaled down to kPhotoSide when larger, JPEG of quality 90. Empty
// for a null image.
QByteArray photoJpeg(const QImage& image);

// The stored form of the picture in file `path`. nullopt, with `error` set to a Turkish text,
// when the file cannot be read, is larger than kPhotoFileLimit or holds no picture.
std::optional<QByteArray> photoFromFile(const QString& path, QString* error);

// The picture of stored bytes (any format Qt reads); null for empty or unreadable bytes.
QImage photoImage(const QByteArray& bytes);

}  // namespace tavro::widgets
