#pragma once
// The guest photographs as files in the picture folder (PictureFolder): the current file
// "<UID>.jpg" beside a staging copy "Tesmo/<UID>.jpg" written first, so that a failed write never
// leaves half a picture under the guest's name.
#include <QByteArray>
#include <QString>

namespace tavro::shell {

// ResimKaydet: writes the photograph `jpeg` (the JPEG bytes a guest record holds) for guest
// `uid` (braces allowed). Returns the Turkish text of what failed, or empty when the files stand.
// Nothing is written without a picture folder, without bytes, or for a key that is no GUID (a
// key is never a path).
QString ResimKaydet(const QByteArray& jpeg, const QString& uid);

}  // namespace tavro::shell
