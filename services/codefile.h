#pragma once
// Reading a text file of campaign codes: one code per line, in UTF-8 (with or without a byte-order
// mark), UTF-16 with its mark, or Windows-1254 — the Turkish letters survive in each. A file that
// is not text is refused before anything is imported.
#include <QString>
#include <QStringList>

namespace tavro::services {

struct CodeFile {
    bool ok = false;
    QStringList lines;  // every line in file order, empty ones included, not trimmed
    QString encoding;   // "UTF-8", "UTF-16LE", "UTF-16BE" or "Windows-1254"
    QString error;      // Turkish, when not ok
};

// The lines of `data`. A line ends at LF, CR LF or CR; the break after the last line does not
// start another, so "a\nb\n" is two lines and "a\nb\n\n" three.
CodeFile readCodeLines(const QByteArray& data);
// The same for a file; files over `maxBytes` are refused.
CodeFile readCodeFile(const QString& path, qint64 maxBytes = 64 * 1024 * 1024);

// Windows-1254 (Turkish) text as Unicode.
QString fromWindows1254(const QByteArray& data);

}  // namespace tavro::services
