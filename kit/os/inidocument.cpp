#include "kit/os/inidocument.h"

#include <algorithm>
#include <limits>

namespace tavro::os {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// [a, e) of `s` without ASCII blanks at either end. QString::trimmed() would also eat Unicode
// spaces, and an inverted unit may well be one.
void trim(QStringView s, qsizetype& a, qsizetype& e) {
    while (a < e && isBlank(s[a])) ++a;
    while (e > a && isBlank(s[e - 1])) --e;
}

QString trimmed(const QString& s) {
    qsizetype a = 0, e = s.size();
    trim(s, a, e);
    return s.mid(a, e - a);
}

// Names compare by upper case, unit by unit, as the Windows profile functions do; that makes
// 'ı' equal to 'I' and 'i' ("YABANCI" finds "Yabancı"). 'İ' joins them so that a Turkish
// upper-casing of the name is found, too.
QChar fold(QChar c) {
    const QChar u = c.toUpper();
    return u == QChar(0x0130) ? QChar(u'I') : u;
}

void foldInto(QStringView s, QString& out) {
    out.resize(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) out[i] = fold(s[i]);
}

QString folded(QStringView s) {
    QString out;
    foldInto(s, out);
    return out;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

}  // namespace

IniDocument::IniDocument(QString text) : m_text(std::move(text)) {
    const qsizetype n = m_text.size();
    const QStringView all(m_text);
    QString buffer;
    Range* current = nullptr;  // the section the lines belong to, if read at all
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && m_text[i] != u'\n' && m_text[i] != u'\r') continue;
        if (i < n || start < n) {
            Line l;
            l.begin = start;
            const qsizetype size = i - start;
            if (size <= std::numeric_limits<qint32>::max()) {  // a longer line is skipped
                l.size = qint32(size);
                const QStringView t = all.mid(start, size);
                qsizetype a = 0, e = size;
                trim(t, a, e);
                if (a < e && t[a] == u'[') {
                    const qsizetype close = t.lastIndexOf(u']', e - 1);
                    if (close > a) {  // "[name" without the bracket is garbage and skipped
                        qsizetype na = a + 1, ne = close;
                        trim(t, na, ne);
                        l.kind = Line::Section;
                        l.nameBegin = qint32(na);
                        l.nameSize = qint32(ne - na);
                    }
                } else if (a < e && t[a] != u';') {
                    const qsizetype eq = t.indexOf(u'=', a);
                    if (eq > a && eq < e) {  // no '=' or no key: skipped
                        qsizetype na = a, ne = eq, va = eq + 1, ve = e;
                        trim(t, na, ne);
                        trim(t, va, ve);
                        if (ve - va >= 2 && t[va] == t[ve - 1] && (t[va] == u'"' || t[va] == u'\''))
                            ++va, --ve;
                        l.kind = Line::Entry;
                        l.nameBegin = qint32(na);
                        l.nameSize = qint32(ne - na);
                        l.valueBegin = qint32(va);
                        l.valueSize = qint32(ve - va);
                    }
                }
            }
            const auto index = quint32(m_lines.size());
            if (l.kind == Line::Section) {
                const QString key = folded(name(l));
                if (m_sections.contains(key)) {
                    current = nullptr;  // a later section of the same name is not read
                } else {
                    current = &*m_sections.insert(key, Range{index, index + 1});
                }
            } else if (current) {
                if (l.kind == Line::Entry) {
                    foldInto(name(l), buffer);
                    m_keys.push_back({qHash(QStringView(buffer), current->header), index});
                }
            }
            m_lines.push_back(l);
            if (current) current->end = index + 1;
        }
        if (i + 1 < n && m_text[i] == u'\r' && m_text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    std::sort(m_keys.begin(), m_keys.end());
}

const IniDocument::Range* IniDocument::section(const QString& name) const {
    const auto it = m_sections.constFind(folded(trimmed(name)));
    return it == m_sections.constEnd() ? nullptr : &*it;
}

std::optional<quint32> IniDocument::entry(const Range& r, const QString& keyIn) const {
    const QString key = folded(trimmed(keyIn));
    const Key probe{qHash(QStringView(key), r.header), 0};
    for (auto it = std::lower_bound(m_keys.begin(), m_keys.end(), probe);
         it != m_keys.end() && it->hash == probe.hash; ++it) {
        const QStringView n = name(m_lines[it->line]);
        if (n.size() != key.size()) continue;
        qsizetype i = 0;
        while (i < n.size() && fold(n[i]) == key[i]) ++i;
        if (i == n.size()) return it->line;  // the lowest line of that name: the first key
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const Range* r = this->section(section);
    const std::optional<quint32> at = r ? entry(*r, key) : std::nullopt;
    if (!at) return std::nullopt;
    const Line& l = m_lines[*at];
    return view(l.begin + l.valueBegin, l.valueSize).toString();
}

QStringList IniDocument::sections() const {
    QStringList out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section) out << name(l).toString();
    return out;
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList out;
    if (const Range* r = this->section(section))
        for (quint32 i = r->header + 1; i < r->end; ++i)
            if (m_lines[i].kind == Line::Entry) out << name(m_lines[i]).toString();
    return out;
}

QString IniDocument::refusal(const QString& sectionIn, const QString& keyIn, const QString& value) {
    const QString section = trimmed(sectionIn);
    const QString key = trimmed(keyIn);
    // Anything that would read back as another line, section or key is refused.
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return QStringLiteral("Geçersiz INI bölüm adı: \"%1\"").arg(sectionIn);
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'['))
        return QStringLiteral("Geçersiz INI anahtar adı: \"%1\"").arg(keyIn);
    if (hasLineBreak(value))
        return QStringLiteral("INI değeri satır sonu içeremez: [%1] %2").arg(section, key);
    // Reading trims blanks and strips one pair of matching quotes, so such a value would come
    // back changed.
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())))
        return QStringLiteral(
                   "INI değeri başında ya da sonunda boşluk olamaz; okunurken "
                   "silinir: [%1] %2")
            .arg(section, key);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return QStringLiteral(
                   "INI değeri aynı tırnakla başlayıp bitemez; okunurken tırnaklar "
                   "silinir: [%1] %2")
            .arg(section, key);
    return {};
}

QString IniDocument::withValue(const QString& sectionIn, const QString& keyIn,
                               const QString& value) const {
    const QString section = trimmed(sectionIn);
    const QString key = trimmed(keyIn);
    // Lines to write: an index into m_lines, or -1 for the next text of `extra`.
    std::vector<qint64> order;
    order.reserve(m_lines.size() + 3);
    QStringList extra;
    const Range* r = this->section(section);
    const std::optional<quint32> at = r ? entry(*r, key) : std::nullopt;
    size_t insertAt = m_lines.size();
    if (r && !at) {
        // After the section's last non-blank line, so the blank separator stays below it.
        insertAt = r->end;
        while (insertAt > r->header + 1 &&
               trimmed(view(m_lines[insertAt - 1].begin, m_lines[insertAt - 1].size).toString())
                   .isEmpty())
            --insertAt;
    }
    for (size_t i = 0; i <= m_lines.size(); ++i) {
        if (r && !at && i == insertAt) {
            order.push_back(-1);
            extra << key + u'=' + value;
        }
        if (i == m_lines.size()) break;
        if (at && i == *at) {
            order.push_back(-1);
            extra << name(m_lines[i]).toString() + u'=' + value;
        } else {
            order.push_back(qint64(i));
        }
    }
    if (!r) {
        if (!m_lines.empty()) {
            const Line& last = m_lines.back();
            if (!trimmed(view(last.begin, last.size).toString()).isEmpty()) {
                order.push_back(-1);
                extra << QString();
            }
        }
        order.push_back(-1);
        extra << u'[' + section + u']';
        order.push_back(-1);
        extra << key + u'=' + value;
    }

    QString out;
    out.reserve(m_text.size() + qsizetype(order.size()) * 2 + value.size() + key.size() + 8);
    qsizetype next = 0;
    for (qint64 i : order) {
        if (i < 0)
            out += extra[next++];
        else
            out += view(m_lines[size_t(i)].begin, m_lines[size_t(i)].size);
        out += QLatin1String("\r\n");
    }
    return out;
}

}  // namespace tavro::os
