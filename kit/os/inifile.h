#pragma once
// INI files as the Windows profile functions read and write them (the rules are IniDocument's).
//
// A file is read and parsed once; later calls use that unless the file has changed since (its
// size, times or identity differ, or it had changed just before it was read).
//
// Files are written as UTF-16 LE with a byte-order mark. The 16-bit units are copied as they
// are, never decoded, so text that is not valid UTF-16 (bit-inverted connection strings are full
// of lone surrogates and non-characters) comes back exactly as it was written.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavro::os {

enum class TextEncoding { Utf16LE, Utf16BE, Utf8, Utf8Bom, Windows1254 };

// Decodes the bytes of a text file: UTF-16 LE/BE by byte-order mark (or by the zero bytes of
// ASCII text when the mark is missing), UTF-8 with or without mark, and Windows-1254 when the
// bytes are not valid UTF-8. UTF-16 units are copied raw. `detected` receives the encoding.
QString decodeText(const QByteArray& bytes, TextEncoding* detected = nullptr);

// UTF-16 LE with a byte-order mark, each unit copied raw.
QByteArray encodeUtf16LE(const QString& text);

// Windows-1254 (Turkish) to Unicode. Bytes the code page leaves undefined map to U+0080..U+009F.
QString decodeWindows1254(const QByteArray& bytes);

class IniFile {
  public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    // The value of `key` in `section`, or `def` when the file, the section or the key is missing.
    // `found` (optional) tells whether the key exists.
    QString readString(const QString& section, const QString& key, const QString& def = {},
                       bool* found = nullptr) const;
    bool contains(const QString& section, const QString& key) const;

    // Sets `key` in `section`: replaces the first matching key in place, else appends the key at
    // the end of its section, else appends the section at the end of the file. Every other line
    // is kept. Creates the folder and the file; the write is atomic, and skipped when the key
    // already holds the value. Returns false with a Turkish text in `error`, the file untouched,
    // when the names or the value would not read back as given (line breaks, '=' in a key, ']'
    // in a section name, blanks around the value, the value in matching quotes) or the file
    // cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value,
                     QString* error = nullptr);

    // Section names in file order, and the keys of a section (first section of that name).
    QStringList sections() const;
    QStringList keys(const QString& section) const;

  private:
    QString m_path;
};

}  // namespace tavro::os
