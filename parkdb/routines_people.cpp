#include "parkdb/routines_people.h"

#include <QSet>

#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

const QDate kEmptyDate(1899, 12, 30);  // what the booth writes for "no date"

QString fail(const QString& why) { return QStringLiteral("Kişi bilgileri okunamadı: ") + why; }

// "yyyy-MM-dd" at the start of `text` (a time part may follow); invalid otherwise.
QDate leadingDate(QStringView text) {
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-') return {};
    auto digits = [&](qsizetype from, qsizetype n) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

bool readDate(QStringView name, QStringView value, QDate* out, QString* error) {
    const QStringView text = value.trimmed();
    if (text.isEmpty()) return true;
    const QDate d = leadingDate(text);
    if (!d.isValid()) {
        *error =
            fail(name.toString() + QStringLiteral(" tarihi geçersiz (") + text.toString() + u')');
        return false;
    }
    *out = d;
    return true;
}

// One PERSON element, its attributes read in one pass; returns false with `error` set when a
// value cannot be used.
struct Attribute {
    QStringView name;
    QString value;
};

bool readPerson(const QList<Attribute>& attributes, Person* p, QString* error) {
    QString uid, type, amount, sort;
    for (const Attribute& a : attributes) {
        const QStringView name = a.name;
        const QStringView value = a.value;
        if (name == u"UID") {
            uid = value.toString();
        } else if (name == u"TYPE") {
            type = value.toString();
        } else if (name == u"NAME") {
            p->name = value.toString();
        } else if (name == u"SURNAME") {
            p->surname = value.toString();
        } else if (name == u"DEPART") {
            p->depart = value.toString();
        } else if (name == u"AUTHOR") {
            p->author = value.toString();
        } else if (name == u"IDNO") {
            p->idNo = value.trimmed().toString();
        } else if (name == u"EMAIL") {
            p->email = value.toString();
        } else if (name == u"PHONE") {
            p->phone = value.toString();
        } else if (name == u"CARDNO") {
            p->hasCardNo = true;
            p->cardNo = value.trimmed().toString();
        } else if (name == u"PERSON_TOTAL_AMOUNT") {
            amount = value.trimmed().toString();
        } else if (name == u"SORTORDER") {
            sort = value.trimmed().toString();
        } else if (name == u"VALIDEND") {
            if (!readDate(name, value, &p->validEnd, error)) return false;
        } else if (name == u"BIRTHDATE") {
            if (!readDate(name, value, &p->birthDate, error)) return false;
        }
    }
    p->uid = guidWithBraces(uid);
    if (p->uid.isEmpty()) {
        *error = fail(QStringLiteral("UID geçerli bir GUID değil (") + uid + u')');
        return false;
    }
    p->type = type.trimmed().toUpper();
    if (p->type == QLatin1String("CHILDREN")) p->type = QStringLiteral("CHILD");
    static const QStringList kTypes = {QStringLiteral("ADULT"), QStringLiteral("CHILD"),
                                       QStringLiteral("BABY"), QStringLiteral("DISABLED"),
                                       QStringLiteral("GUIDE")};
    if (!kTypes.contains(p->type)) {
        *error = fail(QStringLiteral("kişi tipi tanımsız (") + type + u')');
        return false;
    }
    if (!amount.isEmpty()) {
        const auto n = toNumber(amount);
        if (!n || *n < 0) {
            *error = fail(QStringLiteral("kişi tutarı geçersiz (") + amount + u')');
            return false;
        }
        p->amount = *n;
    }
    if (!sort.isEmpty()) {
        bool ok = false;
        p->sortOrder = sort.toInt(&ok);
        if (!ok) {
            *error = fail(QStringLiteral("sıra numarası geçersiz (") + sort + u')');
            return false;
        }
    }
    if (p->birthDate == kEmptyDate) p->birthDate = QDate();
    return true;
}

}  // namespace

namespace {

// A reader of exactly the document the booth writes: an optional XML declaration, then
// <PEOPLE>, PERSON elements with attributes only, </PEOPLE>. Values may use the five predefined
// entities and character references. Anything else (a DTD, comments, text, other elements, a
// stray '<' or '&') is refused: no entity can expand, nothing outside the grammar is read.
class PeopleReader {
  public:
    explicit PeopleReader(QStringView xml) : m_s(xml) {}

    bool read(PeopleList* out) {
        skipSpace();
        if (m_s.mid(m_i).startsWith(u"<?xml")) {
            const qsizetype end = m_s.indexOf(u"?>", m_i);
            if (end < 0) return fail(out, QStringLiteral("XML bildirimi kapanmamış"));
            m_i = end + 2;
            skipSpace();
        }
        if (!literal(u"<PEOPLE")) return fail(out, QStringLiteral("kök öğe PEOPLE olmalı"));
        skipSpace();
        if (literal(u"/>")) return trailing(out);
        if (!literal(u">")) return fail(out, QStringLiteral("PEOPLE öğesi bozuk"));
        QSet<QString> uids;
        QList<Attribute> attributes;
        attributes.reserve(16);
        while (true) {
            skipSpace();
            if (literal(u"</PEOPLE")) {
                skipSpace();
                if (!literal(u">")) return fail(out, QStringLiteral("PEOPLE öğesi bozuk"));
                return trailing(out);
            }
            if (!literal(u"<PERSON"))
                return fail(out, m_i >= m_s.size() ? QStringLiteral("belge yarıda kesilmiş")
                                                   : QStringLiteral("beklenmeyen içerik"));
            attributes.clear();
            if (!readAttributes(&attributes, out)) return false;
            Person person;
            if (!readPerson(attributes, &person, &out->error)) return false;
            const QString key = person.uid.toUpper();
            if (uids.contains(key))
                return fail(out, QStringLiteral("aynı UID iki kez geçiyor (") + person.uid + u')');
            uids.insert(key);
            out->people.append(person);
        }
    }

  private:
    bool fail(PeopleList* out, const QString& why) {
        out->error = QStringLiteral("Kişi bilgileri okunamadı: ") + why;
        return false;
    }
    void skipSpace() {
        while (m_i < m_s.size() &&
               (m_s[m_i] == u' ' || m_s[m_i] == u'\t' || m_s[m_i] == u'\n' || m_s[m_i] == u'\r'))
            ++m_i;
    }
    bool literal(QStringView text) {
        if (!m_s.mid(m_i).startsWith(text)) return false;
        // A name must end where the literal does: "<PERSONS" is not "<PERSON".
        const qsizetype after = m_i + text.size();
        if (text.back().isLetterOrNumber() && after < m_s.size() && isNameChar(m_s[after]))
            return false;
        m_i = after;
        return true;
    }
    bool trailing(PeopleList* out) {
        skipSpace();
        return m_i == m_s.size() || fail(out, QStringLiteral("PEOPLE öğesinden sonra içerik var"));
    }
    static bool isNameChar(QChar c) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                   (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.' || u == u':';
        return c.isLetterOrNumber();
    }

    // Attributes up to "/>" or "></PERSON>".
    bool readAttributes(QList<Attribute>* attributes, PeopleList* out) {
        while (true) {
            const qsizetype before = m_i;
            skipSpace();
            if (literal(u"/>")) return true;
            if (literal(u">")) {
                skipSpace();
                if (!literal(u"</PERSON"))
                    return fail(out, m_i >= m_s.size()
                                         ? QStringLiteral("belge yarıda kesilmiş")
                                         : QStringLiteral("PERSON içinde öğe ya da metin var"));
                skipSpace();
                return literal(u">") || fail(out, QStringLiteral("PERSON öğesi bozuk"));
            }
            if (m_i == before && !attributes->isEmpty())
                return fail(out, QStringLiteral("öznitelikler arasında boşluk yok"));
            const qsizetype nameStart = m_i;
            while (m_i < m_s.size() && isNameChar(m_s[m_i])) ++m_i;
            if (m_i == nameStart)
                return fail(out, m_i >= m_s.size() ? QStringLiteral("belge yarıda kesilmiş")
                                                   : QStringLiteral("PERSON öğesi bozuk"));
            const QStringView name = m_s.mid(nameStart, m_i - nameStart);
            skipSpace();
            if (!literal(u"="))
                return fail(out, QStringLiteral("öznitelik değeri yok: ") + name.toString());
            skipSpace();
            if (m_i >= m_s.size() || (m_s[m_i] != u'\'' && m_s[m_i] != u'"'))
                return fail(out, QStringLiteral("öznitelik değeri tırnak içinde değil: ") +
                                     name.toString());
            const QChar quote = m_s[m_i++];
            QString value;
            while (true) {
                // Plain characters up to the quote, '&' or '<' go over at once.
                qsizetype end = m_i;
                while (end < m_s.size() && m_s[end] != quote && m_s[end] != u'&' &&
                       m_s[end] != u'<')
                    ++end;
                value.append(m_s.mid(m_i, end - m_i));
                m_i = end;
                if (m_i >= m_s.size()) return fail(out, QStringLiteral("belge yarıda kesilmiş"));
                const QChar c = m_s[m_i];
                if (c == quote) {
                    ++m_i;
                    break;
                }
                if (c == u'<') return fail(out, QStringLiteral("öznitelik değerinde '<' var"));
                if (!entity(&value)) return fail(out, QStringLiteral("tanımsız varlık başvurusu"));
            }
            for (const Attribute& a : *attributes)
                if (a.name == name)
                    return fail(out,
                                QStringLiteral("öznitelik iki kez geçiyor: ") + name.toString());
            attributes->append({name, value});
            // The next attribute needs a blank before it (checked at the loop's start).
            if (m_i < m_s.size() && isNameChar(m_s[m_i]))
                return fail(out, QStringLiteral("öznitelikler arasında boşluk yok"));
        }
    }

    // "&amp;", "&lt;", "&gt;", "&apos;", "&quot;", "&#N;" and "&#xH;" at m_i.
    bool entity(QString* value) {
        const qsizetype semi = m_s.indexOf(u';', m_i);
        if (semi < 0 || semi - m_i > 10) return false;
        const QStringView ref = m_s.mid(m_i + 1, semi - m_i - 1);
        char32_t c = 0;
        if (ref == u"amp")
            c = u'&';
        else if (ref == u"lt")
            c = u'<';
        else if (ref == u"gt")
            c = u'>';
        else if (ref == u"apos")
            c = u'\'';
        else if (ref == u"quot")
            c = u'"';
        else if (ref.startsWith(u'#')) {
            bool ok = false;
            const uint n =
                ref.startsWith(u"#x") ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            // Characters XML allows, and no surrogate halves.
            if (!ok || n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) ||
                (n < 0x20 && n != 0x9 && n != 0xA && n != 0xD))
                return false;
            c = char32_t(n);
        } else {
            return false;
        }
        value->append(QString::fromUcs4(&c, 1));
        m_i = semi + 1;
        return true;
    }

    QStringView m_s;
    qsizetype m_i = 0;
};

}  // namespace

PeopleList parsePeople(const QString& xml) {
    PeopleList out;
    if (xml.trimmed().isEmpty()) return out;
    PeopleReader reader(xml);
    if (!reader.read(&out)) out.people.clear();
    return out;
}

QString randomPnr(QRandomGenerator& rng) {
    constexpr int n = int(sizeof(kPnrAlphabet)) - 1;
    // One draw for the whole code (31^6 is far below 2^64, so the digits are as good as even).
    quint64 v = rng.generate64();
    QString s;
    s.reserve(kPnrLength);
    for (int i = 0; i < kPnrLength; ++i, v /= n) s.append(QChar::fromLatin1(kPnrAlphabet[v % n]));
    return s;
}

}  // namespace tavro::parkdb::detail
