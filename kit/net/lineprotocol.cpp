#include "kit/net/lineprotocol.h"

namespace tavro::net::line {

QString escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString unescape(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != u'\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        const QChar n = field.at(++i);
        switch (n.unicode()) {
            case '\\':
                out += u'\\';
                break;
            case 't':
                out += u'\t';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            default:
                out += c;
                out += n;
        }
    }
    return out;
}

QStringList split(const QByteArray& line) {
    QByteArray body = line;
    if (body.endsWith('\n')) body.chop(1);
    if (body.endsWith('\r')) body.chop(1);  // tolerate CRLF from hand-typed sessions
    if (body.isEmpty()) return {};
    QStringList out;
    for (const QString& f : QString::fromUtf8(body).split(u'\t')) out << unescape(f);
    return out;
}

QByteArray join(const QStringList& fields) {
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& f : fields) escaped << escape(f);
    return escaped.join(u'\t').toUtf8() + '\n';
}

std::optional<quint32> number(const QString& field) {
    if (field.isEmpty() || field.size() > 10) return std::nullopt;
    quint64 v = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v > kMaxNumber) return std::nullopt;
    return quint32(v);
}

}  // namespace tavro::net::line
