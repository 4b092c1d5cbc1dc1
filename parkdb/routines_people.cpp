#include "parkdb/routines_people.h"

#include <QSet>
#include <QXmlStreamReader>

#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

const QDate kEmptyDate(1899, 12, 30);  // what the booth writes for "no date"

QString fail(const QString& why) { return QStringLiteral("Kişi bilgileri okunamadı: ") + why; }

bool readDate(const QXmlStreamAttributes& a, const char* name, QDate* out, QString* error) {
    const QString key = QString::fromLatin1(name);
    if (!a.hasAttribute(key)) return true;
    const QString text = a.value(key).toString().trimmed();
    if (text.isEmpty()) return true;
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        *error = fail(key + QStringLiteral(" tarihi geçersiz (") + text + u')');
        return false;
    }
    *out = d;
    return true;
}

// One PERSON element; returns false with `error` set when a value cannot be used.
bool readPerson(const QXmlStreamAttributes& a, Person* p, QString* error) {
    auto text = [&](const char* name) { return a.value(QString::fromLatin1(name)).toString(); };
    p->uid = guidWithBraces(text("UID"));
    if (p->uid.isEmpty()) {
        *error = fail(QStringLiteral("UID geçerli bir GUID değil (") + text("UID") + u')');
        return false;
    }
    p->type = text("TYPE").trimmed().toUpper();
    if (p->type == QLatin1String("CHILDREN")) p->type = QStringLiteral("CHILD");
    static const QStringList kTypes = {QStringLiteral("ADULT"), QStringLiteral("CHILD"),
                                       QStringLiteral("BABY"), QStringLiteral("DISABLED"),
                                       QStringLiteral("GUIDE")};
    if (!kTypes.contains(p->type)) {
        *error = fail(QStringLiteral("kişi tipi tanımsız (") + text("TYPE") + u')');
        return false;
    }
    p->name = text("NAME");
    p->surname = text("SURNAME");
    p->depart = text("DEPART");
    p->author = text("AUTHOR");
    p->idNo = text("IDNO").trimmed();
    p->email = text("EMAIL");
    p->phone = text("PHONE");
    p->hasCardNo = a.hasAttribute(QStringLiteral("CARDNO"));
    p->cardNo = text("CARDNO").trimmed();

    const QString amount = text("PERSON_TOTAL_AMOUNT").trimmed();
    if (!amount.isEmpty()) {
        const auto n = toNumber(amount);
        if (!n || *n < 0) {
            *error = fail(QStringLiteral("kişi tutarı geçersiz (") + amount + u')');
            return false;
        }
        p->amount = *n;
    }
    const QString sort = text("SORTORDER").trimmed();
    if (!sort.isEmpty()) {
        bool ok = false;
        p->sortOrder = sort.toInt(&ok);
        if (!ok) {
            *error = fail(QStringLiteral("sıra numarası geçersiz (") + sort + u')');
            return false;
        }
    }
    if (!readDate(a, "VALIDEND", &p->validEnd, error)) return false;
    if (!readDate(a, "BIRTHDATE", &p->birthDate, error)) return false;
    if (p->birthDate == kEmptyDate) p->birthDate = QDate();
    return true;
}

}  // namespace

PeopleList parsePeople(const QString& xml) {
    PeopleList out;
    if (xml.trimmed().isEmpty()) return out;

    QXmlStreamReader r(xml);
    QSet<QString> uids;
    int depth = 0;
    bool sawRoot = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            out.error = fail(QStringLiteral("belge tanımı (DTD) kabul edilmez"));
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = r.name();
            if (depth == 1) {
                if (name != QLatin1String("PEOPLE")) {
                    out.error = fail(QStringLiteral("kök öğe PEOPLE olmalı"));
                    break;
                }
                sawRoot = true;
            } else if (depth == 2 && name == QLatin1String("PERSON")) {
                Person p;
                if (!readPerson(r.attributes(), &p, &out.error)) break;
                const QString key = p.uid.toUpper();
                if (uids.contains(key)) {
                    out.error = fail(QStringLiteral("aynı UID iki kez geçiyor (") + p.uid + u')');
                    break;
                }
                uids.insert(key);
                out.people.append(p);
            } else {
                out.error = fail(QStringLiteral("beklenmeyen öğe ") + name.toString());
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (out.error.isEmpty() && r.hasError())
        out.error = fail(r.errorString() + QStringLiteral(" (satır ") +
                         QString::number(r.lineNumber()) + u')');
    if (out.error.isEmpty() && !sawRoot) out.error = fail(QStringLiteral("PEOPLE öğesi yok"));
    if (!out.error.isEmpty()) out.people.clear();
    return out;
}

QString randomPnr(QRandomGenerator& rng) {
    constexpr int n = int(sizeof(kPnrAlphabet)) - 1;
    QString s;
    s.reserve(kPnrLength);
    for (int i = 0; i < kPnrLength; ++i) s.append(QChar::fromLatin1(kPnrAlphabet[rng.bounded(n)]));
    return s;
}

}  // namespace tavro::parkdb::detail
