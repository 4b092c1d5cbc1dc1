#include "tests/support/parkcompletion.h"

#include <QUuid>

#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/dialogs.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::testing {

namespace {

struct Group {
    QString key;
    int tour = 0;
    QDate date;
    int counts[sale::kKisiTipiSayisi] = {0, 0, 0, 0, 0};
    double amount = 0;
    QString people;
    QStringList uids;
};

QString person(const QString& uid, int kisiTipi, double price, int sort) {
    return QStringLiteral(
               "<PERSON         UID    ='%1'        TYPE   ='%2'        NAME   ='Test'"
               "        DEPART =''        AUTHOR =''        PERSON_TOTAL_AMOUNT='%3'"
               "        SORTORDER='%4'        SURNAME='Misafir'></PERSON>")
        .arg(uid, sale::misafirTipi(kisiTipi), QString::number(price, 'f', 2))
        .arg(sort);
}

}  // namespace

ParkCompletion::ParkCompletion(shell::Context& ctx) : m_ctx(ctx) { m_ctx.completion = this; }

ParkCompletion::~ParkCompletion() {
    if (m_ctx.completion == this) m_ctx.completion = nullptr;
}

bool ParkCompletion::RezervasyonTamamla(Kind kind) {
    kinds << kind;
    widgets::Dialogs& d = widgets::Dialogs::instance();
    if (m_ctx.FRezOlusturudu) {
        d.message(QStringLiteral("Satış zaten tamamlandı."), widgets::MessageKind::Warning);
        return false;
    }
    if (!refuseNext.isEmpty()) {
        d.message(refuseNext, widgets::MessageKind::Warning);
        refuseNext.clear();
        return false;
    }
    const data::MemTable& t = m_ctx.TSepet;
    QList<Group> groups;
    guestUids.clear();
    for (int r = 0; r < t.recordCount(); ++r) {
        auto v = [&](const char* f) { return t.valueAt(r, t.fieldByName(QString::fromLatin1(f))); };
        const int miktar = v("MIKTAR").toInt();
        if (miktar <= 0) continue;
        const QString key = v("SEPETANAHTARI").toString();
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.key == key; });
        if (g == groups.end()) {
            Group added;
            added.key = key;
            added.tour = v("URUNID").toInt();
            added.date = v("TARIH").toDate();
            groups.append(added);
            g = groups.end() - 1;
        }
        const int type = v("KISITIPI").toInt();
        g->counts[type] += miktar;
        g->amount += v("TUTAR").toDouble();
        for (int i = 0; i < miktar; ++i) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            g->people += person(uid, type, v("FIYAT").toDouble(), int(g->uids.size()) + 1);
            g->uids << uid;
        }
    }
    const shell::PaymentSummary pay =
        m_ctx.payment ? m_ctx.payment->paymentSummary() : shell::PaymentSummary{};
    sql::Connection& db = m_ctx.DB;
    db.beginTransaction();
    try {
        qint64 op = 0;
        for (const Group& g : groups) {
            const QString profile = QUuid::createUuid().toString(QUuid::WithoutBraces);
            db.execute(QStringLiteral("INSERT INTO BASKET_PROFILE (UID, PORTALID, STATUS, "
                                      "BASKETTOTAL) VALUES (:UID, :PORTAL, 3, :TOTAL)"),
                       {{QStringLiteral("UID"), u'{' + profile + u'}'},
                        {QStringLiteral("PORTAL"), m_ctx.FPortalId},
                        {QStringLiteral("TOTAL"), m_ctx.FSepetToplam}});
            const QDate date = g.date.isValid() ? g.date : os::Clock::today();
            const sql::ResultSet rs = db.callProcedure(
                QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"),
                {{QStringLiteral("@BASKETPROFILEID"), profile},
                 {QStringLiteral("@_PEOPLEXML"),
                  QStringLiteral("<PEOPLE>") + g.people + QStringLiteral("</PEOPLE>")},
                 {QStringLiteral("@FORDATE"), QDateTime(date, QTime(0, 0))},
                 {QStringLiteral("@SESSION"), m_ctx.FSession},
                 {QStringLiteral("@TOURID"), g.tour},
                 {QStringLiteral("@ADULT"), g.counts[sale::Yetiskin]},
                 {QStringLiteral("@CHILDCOUNT"), g.counts[sale::Cocuk]},
                 {QStringLiteral("@BABYCOUNT"), g.counts[sale::Bebek]},
                 {QStringLiteral("@SP1"), g.counts[sale::Engelli]},
                 {QStringLiteral("@SP2"), g.counts[sale::Rehber]},
                 {QStringLiteral("@CHARGED_AMOUNT"), g.amount},
                 {QStringLiteral("@SALETOTAL"), g.amount},
                 {QStringLiteral("@PORTALSELLERID"),
                  m_ctx.FAcenteId ? QVariant(m_ctx.FAcenteId) : QVariant()},
                 {QStringLiteral("@PORTALID"), m_ctx.FPortalId},
                 {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
                 {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
                 {QStringLiteral("@TCCITIZEN"), true},
                 {QStringLiteral("@MARKETID"), m_ctx.FYerli},
                 {QStringLiteral("@SALECHANNEL"), 1},
                 {QStringLiteral("@INCOMETYPE"), 2},
                 {QStringLiteral("@BOOTHNO"), m_ctx.FTavroNo}});
            const qint64 resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
            if (resId < 1) throw AppError(rs.value(0, QStringLiteral("MESSAGE")).toString());
            if (op == 0) {
                op = resId;
                db.execute(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCASH = :C, "
                                          "PAYMENTCARD = :K, PAYMENTOPEN = :O WHERE ID = :ID"),
                           {{QStringLiteral("C"), pay.nakitTRY},
                            {QStringLiteral("K"), pay.kart},
                            {QStringLiteral("O"), pay.acikHesap},
                            {QStringLiteral("ID"), resId}});
            }
            db.execute(QStringLiteral(
                           "UPDATE PACKAGETOUR_RESERVATION SET OPERATIONID = :OP WHERE ID = :ID"),
                       {{QStringLiteral("OP"), op}, {QStringLiteral("ID"), resId}});
            guestUids << g.uids;
        }
        db.commit();
        m_ctx.LastOperationId = op;
        m_ctx.FRezOlusturudu = true;
        return true;
    } catch (const AppError& e) {
        db.rollback();
        guestUids.clear();
        d.message(e.text(), widgets::MessageKind::Error);
        return false;
    }
}

}  // namespace tavro::testing
