#include "shell/resimkaydet.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include "shell/appglobals.h"

namespace tavro::shell {

QString ResimKaydet(const QByteArray& jpeg, const QString& uid) {
    const QString folder = appGlobals().PictureFolder;
    if (folder.isEmpty() || jpeg.isEmpty()) return {};
    const QUuid key = QUuid::fromString(uid.trimmed());
    if (key.isNull())
        return QStringLiteral("Fotoğraf dosyası yazılamadı: misafir anahtarı geçersiz (") + uid +
               u')';
    const QString name = key.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("Tesmo")))
        return QStringLiteral("Fotoğraf klasörü oluşturulamadı: ") +
               dir.filePath(QStringLiteral("Tesmo"));
    const QString staging = dir.filePath(QStringLiteral("Tesmo/") + name);
    QSaveFile out(staging);
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit())
        return QStringLiteral("Fotoğraf dosyası yazılamadı: ") + staging + QStringLiteral(" (") +
               out.errorString() + u')';
    const QString current = dir.filePath(name);
    if (QFile::exists(current) && !QFile::remove(current))
        return QStringLiteral("Eski fotoğraf dosyası silinemedi: ") + current;
    if (!QFile::copy(staging, current))
        return QStringLiteral("Fotoğraf dosyası kopyalanamadı: ") + current;
    return {};
}

}  // namespace tavro::shell
