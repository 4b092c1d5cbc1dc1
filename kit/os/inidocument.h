#pragma once
// The text of an INI file, parsed once and indexed, with the Windows profile functions' rules.
//
// Section and key names compare without regard to letter case; there is no escaping, so a key
// may hold blanks, parentheses, dots and Turkish letters ("Misafir Seçimi (Yerli(1), Yabancı(0)").
// Blanks around names and values are trimmed, a value in matching quotes loses them, ';' starts a
// comment line, and lines that make no sense are skipped rather than reported. Only the first
// section of a name is read, and in it the first key of a name.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavro::os {

class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(QString text);

    const QString& text() const { return m_text; }

    // The value of `key` in `section` (names trimmed), or nothing when either is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Section names in file order, and the keys of a section.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Why `value` cannot be stored under `key` in `section` so that it reads back as it is (a
    // line break, blanks at either end, matching quotes around it; a key or section name that
    // would read as something else), as a Turkish text; empty when it can.
    static QString refusal(const QString& section, const QString& key, const QString& value);

    // The text with `key` set to `value` in `section`: the first matching key is replaced in
    // place, else the key goes after the section's last line, else the section is added at the
    // end. Every other line is kept; lines end in CR LF. `refusal()` must have allowed it.
    QString withValue(const QString& section, const QString& key, const QString& value) const;

  private:
    struct Line {
        qsizetype begin = 0;  // in m_text
        qint32 size = 0;
        qint32 nameBegin = 0, nameSize = 0;    // relative to begin: section or key name
        qint32 valueBegin = 0, valueSize = 0;  // entries: trimmed, quotes removed
        enum Kind : quint8 { Other, Section, Entry } kind = Other;
    };
    struct Range {
        quint32 header = 0, end = 0;  // lines [header, end) of the first section of a name
    };
    struct Key {
        size_t hash;
        quint32 line;
        bool operator<(const Key& o) const {
            return hash != o.hash ? hash < o.hash : line < o.line;
        }
    };

    QStringView view(qsizetype begin, qsizetype size) const {
        return {m_text.data() + begin, size};
    }
    QStringView name(const Line& l) const { return view(l.begin + l.nameBegin, l.nameSize); }
    const Range* section(const QString& name) const;
    std::optional<quint32> entry(const Range& r, const QString& key) const;

    QString m_text;
    std::vector<Line> m_lines;
    QHash<QString, Range> m_sections;  // by folded name
    std::vector<Key> m_keys;           // entries of first sections, sorted
};

}  // namespace tavro::os
