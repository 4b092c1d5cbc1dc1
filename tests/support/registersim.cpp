#include "tests/support/registersim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "kit/fiscal/tyazarkasa.h"
#include "kit/os/apperror.h"
#include "shell/context.h"

namespace tavro::testing {

using namespace Qt::StringLiterals;

namespace {

// "17", "23.5", "8.25": two decimals at most, no trailing zeros.
QString amount(double v) {
    QString t = QString::number(v, 'f', 2);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

}  // namespace

QString JournalReceipt::linesText() const {
    QStringList out;
    for (const JournalLine& l : lines) out << QString::number(l.plu) + u':' + amount(l.tutar);
    return out.join(u' ');
}

QString JournalReceipt::paymentsText() const {
    QStringList out;
    for (const JournalPayment& p : payments) out << QString::number(p.tip) + u':' + amount(p.tutar);
    return out.join(u' ');
}

RegisterSim::RegisterSim(sim::ServerOptions options) {
    m_journal = m_dir.filePath(QStringLiteral("journal.jsonl"));
    options.journalPath = m_journal;
    options.port = 0;
    m_sim = std::make_unique<sim::InProcessSimulator>(options);
    if (!m_sim->start()) throw AppError(m_sim->errorString());
}

void RegisterSim::attach(shell::Context& ctx) const {
    ctx.FYazarKasaIp = QStringLiteral("127.0.0.1");
    ctx.FYazarKasaPort = m_sim->port();
    ctx.FYazarKasaTerminalNo = QStringLiteral("T1");
    ctx.FYazarKasaKasiyerNo = 1;
    ctx.FYazarKasaKasiyerSifre = QStringLiteral("1234");
    ctx.FYazarKasaSatirBekleme = 0;
    ctx.FYazarKasaBolmeBekleme = 0;
    ctx.yk->setZamanAsimi(2000, 2000);
}

QList<QJsonObject> RegisterSim::entries() const {
    QList<QJsonObject> out;
    QFile f(m_journal);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
}

QList<JournalCall> RegisterSim::calls() const {
    QList<JournalCall> out;
    for (const QJsonObject& e : entries()) {
        if (!e.contains(u"op"_s)) continue;
        JournalCall c;
        c.op = e.value(u"op"_s).toString();
        for (const QJsonValue& a : e.value(u"args"_s).toArray()) c.args << a.toString();
        c.ok = e.value(u"ok"_s).toBool();
        c.dropped = e.value(u"dropped"_s).toBool();
        c.injected = e.value(u"injected"_s).toBool();
        out << c;
    }
    return out;
}

QStringList RegisterSim::ops() const {
    QStringList out;
    for (const JournalCall& c : calls())
        if (c.op != u"Protokol") out << c.op + (c.dropped ? u"~"_s : c.ok ? QString() : u"!"_s);
    return out;
}

QList<JournalReceipt> RegisterSim::receipts() const {
    QList<JournalReceipt> out;
    for (const QJsonObject& e : entries()) {
        if (!e.contains(u"kapanis"_s)) continue;
        const QJsonObject k = e.value(u"kapanis"_s).toObject();
        JournalReceipt r;
        for (const QJsonValue& v : k.value(u"satirlar"_s).toArray()) {
            const QJsonObject l = v.toObject();
            r.lines << JournalLine{l.value(u"plu"_s).toInt(), l.value(u"adet"_s).toDouble(),
                                   l.value(u"tutar"_s).toDouble()};
        }
        for (const QJsonValue& v : k.value(u"odemeler"_s).toArray()) {
            const QJsonObject p = v.toObject();
            r.payments << JournalPayment{p.value(u"tip"_s).toInt(), p.value(u"tutar"_s).toDouble()};
        }
        r.toplam = k.value(u"toplam"_s).toDouble();
        r.paraUstu = k.value(u"paraUstu"_s).toDouble();
        out << r;
    }
    return out;
}

}  // namespace tavro::testing
