// tavro-report: fills a report template from a park and writes it as PDF, spreadsheet or text.
//
//   tavro-report TEMPLATE.fr3 OUT.pdf|OUT.xlsx|OUT.txt|OUT.fr3 --park DIR [--operation ID]
//                [--var name=value …]
//
// frBilet and frKart hold the tickets and cards of one sale (the given operation, else the
// newest one), with the fields the booth's ticket and card records have; the template's own
// queries run on the park. --var gives variables (username, userid, tavrono, portalid, or any
// the template asks for). Writing to .fr3 re-saves the template as the engine writes it. Errors
// are reported in Turkish on stderr, with a non-zero exit status.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/report/exports.h"
#include "kit/report/report.h"
#include "kit/sql/connection.h"
#include "parkdb/parkdb.h"

using namespace Qt::StringLiterals;
using namespace tavro;
using data::FieldType;

namespace {

int fail(const QString& text, int code = 1) {
    QTextStream(stderr) << text << "\n";
    return code;
}

int usage(const QString& problem) {
    QTextStream err(stderr);
    if (!problem.isEmpty()) err << problem << "\n\n";
    err << u"Kullanım:\n"
           "  tavro-report ŞABLON.fr3 ÇIKTI.pdf|.xlsx|.txt|.fr3 --park KLASÖR [--operation NO]\n"
           "               [--var ad=değer …]\n"
           "Şablonu parktaki bir satışın biletleri ve kartlarıyla (frBilet, frKart) ya da\n"
           "şablonun kendi sorgularıyla doldurur ve çıktıyı uzantısına göre yazar.\n"_s;
    return 2;
}

// The fields of the booth's ticket and card records, as the templates know them.
void declareGuestFields(data::MemTable& t, bool cards) {
    auto text = [&](const char* n, int size) {
        t.addFieldDef(QString::fromLatin1(n), FieldType::ftWideString, size);
    };
    auto num = [&](const char* n) { t.addFieldDef(QString::fromLatin1(n), FieldType::ftFloat); };
    auto integer = [&](const char* n) {
        t.addFieldDef(QString::fromLatin1(n), FieldType::ftInteger);
    };
    t.addFieldDef(u"GECERLILIK"_s, FieldType::ftDate);
    text("KURUMADI", 250);
    text("BILETTIPI", 50);
    num("FIYATI");
    text("ISLEMONYAKODU", 30);
    text("GUID", 50);
    text("DUZENLEYEN", 200);
    t.addFieldDef(u"RESIM"_s, FieldType::ftGraphic);
    text("ANAHTAR", 100);
    text("AD", 100);
    text("SOYAD", 100);
    t.addFieldDef(u"YAZDIRILDI"_s, FieldType::ftBoolean);
    text("KISITIPI", 30);
    text("SEPETANAHTARI", 150);
    text("SIRANO", 100);
    text("BILETTIPISECENEK", 100);
    text("BILETTIPIYETKILI", cards ? 100 : 150);
    num("GORUNEN_FIYAT");
    text("GORUNEN_FIRMAADI", cards ? 200 : 150);
    text("GORUNEN_URUNADI", 250);
    text("KAMPANYAADI", 200);
    text("URUNADI", 200);
    text("KISITIPACIKLAMA", 200);
    t.addFieldDef(u"SATISTARIHI"_s, FieldType::ftDateTime);
    text("MISAFIRTIPACIKLAMA", 20);
    if (cards) {
        t.addFieldDef(u"DOGUMTARIHI"_s, FieldType::ftDate);
        text("KARTID", 100);
        t.addFieldDef(u"GELIRLESTIRME_BICIMI"_s, FieldType::ftSmallint);
        text("VATNO", 11);
        text("EMAIL", 50);
        text("PHONE", 100);
        integer("GUESTID");
        integer("GUNSAYISI");
    } else {
        num("HIZMETBEDELI");
        num("BILETBEDELI");
        integer("OPERATIONID");
        integer("RESID");
        text("PROMOCODE", 15);
        integer("PLU");
    }
}

// One row per guest of the sale, in the columns of the guest records.
const QString kSaleGuests =
    uR"(SELECT G.ID AS GUESTID, T.NAME AS URUNADI, T.PLU AS PLU,
 R.PNR AS ISLEMONYAKODU,
 LTRIM(RTRIM(ISNULL(U.FIRSTNAME, '') + ' ' + ISNULL(U.LASTNAME, ''))) AS DUZENLEYEN,
 G.NAME AS AD, G.SURNAME AS SOYAD, ISNULL(G.PERSON_AMOUNT, R.TOTAL) AS FIYATI,
 CASE G.TYPE WHEN 'ADULT' THEN N'Yetişkin' WHEN 'BABY' THEN N'Bebek' WHEN 'CHILD' THEN N'Çocuk'
  WHEN 'CHILDREN' THEN N'Çocuk' ELSE '' END AS KISITIPACIKLAMA,
 S.COMPANYNAME AS KURUMADI, G.UID AS GUID, G.BIRTHDATE AS DOGUMTARIHI, TD.PHOTO AS RESIM,
 '' AS GORUNEN_FIRMAADI, R.PRINTEDNAME AS GORUNEN_URUNADI, R.PRINTEDPRICE AS GORUNEN_FIYAT,
 ISNULL(G.VALIDEND, R.TOURSTART) AS GECERLILIK, M.MARKET AS MISAFIRTIPACIKLAMA,
 TT.TICKETTYPE AS BILETTIPI, C.NAME AS KAMPANYAADI, G.DEPART AS BILETTIPISECENEK,
 G.TYPE AS KISITIPI, R.OPERATIONID AS OPERATIONID, R.ID AS RESID, R.PROMOCODE AS PROMOCODE,
 G.CARDNO AS KARTID, G.IDNO AS VATNO, G.EMAIL AS EMAIL, G.PHONE AS PHONE,
 R.CREATION_DATE AS SATISTARIHI, R.INCOMETYPE AS GELIRLESTIRME_BICIMI,
 ISNULL(T.ISCARDREQUIRED, 0) AS ISCARD
FROM PACKAGETOUR_RESERVATION_GUEST G WITH (NOLOCK)
JOIN PACKAGETOUR_RESERVATION R WITH (NOLOCK) ON R.ID = G.RESID
JOIN PACKAGETOUR T WITH (NOLOCK) ON T.ID = R.PACKAGETOURID
LEFT JOIN STDUSER U WITH (NOLOCK) ON U.ID = R.CREATORID
LEFT JOIN PORTAL_SELLER S WITH (NOLOCK) ON S.ID = R.PORTALSELLERID
LEFT JOIN PACKAGETOUR_RESERVATION_TEMPDATA TD WITH (NOLOCK) ON TD.GUESTUID = G.UID
LEFT JOIN PACKAGETOUR_CAMPAIGN C WITH (NOLOCK) ON C.ID = R.CAMPAIGNID
LEFT JOIN HOTEL_MARKET M WITH (NOLOCK) ON M.ID = R.MARKETID
LEFT JOIN PACKAGETOUR_TICKETTYPE TT WITH (NOLOCK) ON TT.ID = R.TICKETTYPEID
WHERE R.OPERATIONID = :OPERATIONID AND ISNULL(R.ISDELETED, 0) = 0
ORDER BY R.ID, G.SORTORDER)"_s;

void fillSale(sql::Connection& db, qint64 operation, data::MemTable& tickets,
              data::MemTable& cards) {
    const sql::ResultSet rs = db.execute(kSaleGuests, {{u"OPERATIONID"_s, operation}});
    sql::ResultSet t, c;
    t.columns = c.columns = rs.columns;
    const int isCard = rs.indexOf(u"ISCARD"_s);
    for (const QVariantList& row : rs.rows) (row.value(isCard).toInt() ? c : t).rows.append(row);
    tickets.loadFromResultSet(t);
    cards.loadFromResultSet(c);
    for (data::MemTable* m : {&tickets, &cards}) {
        const int n = m->recordCount();
        for (m->first(); !m->eof(); m->next()) {
            m->edit();
            m->fieldByName(u"SIRANO")->setAsString(u"%1/%2"_s.arg(m->recNo()).arg(n));
            if (m == &tickets) {
                // The ticket fee is fixed; the rest of the price is the service fee.
                m->fieldByName(u"BILETBEDELI")->setAsFloat(8.5);
                m->fieldByName(u"HIZMETBEDELI")
                    ->setAsFloat(m->fieldByName(u"FIYATI")->asFloat() - 8.5);
            }
            m->post();
        }
        m->first();
    }
}

}  // namespace

int run(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QStringList positional;
    QString park;
    QString operationText;
    QHash<QString, QString> vars;  // lower-case name -> value
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--park" || a == u"--operation" || a == u"--var") {
            if (args.isEmpty()) return usage(u"%1 için değer verilmedi."_s.arg(a));
            const QString v = args.takeFirst();
            if (a == u"--park")
                park = v;
            else if (a == u"--operation")
                operationText = v;
            else {
                const qsizetype eq = v.indexOf(u'=');
                if (eq <= 0) return usage(u"--var ad=değer biçiminde verilmeli: %1"_s.arg(v));
                vars.insert(v.left(eq).toLower(), v.mid(eq + 1));
            }
        } else if (a.startsWith(u"--")) {
            return usage(u"Bilinmeyen seçenek: %1"_s.arg(a));
        } else {
            positional.append(a);
        }
    }
    if (positional.size() != 2) return usage(u"Şablon ve çıktı dosyası verilmeli."_s);
    const QString templatePath = positional[0];
    const QString out = positional[1];
    const QString ext = QFileInfo(out).suffix().toLower();
    if (ext != u"pdf" && ext != u"xlsx" && ext != u"txt" && ext != u"fr3")
        return usage(u"Çıktının uzantısı pdf, xlsx, txt ya da fr3 olmalı: %1"_s.arg(out));

    report::Report r;
    if (!QFileInfo(templatePath).isFile())
        return fail(u"Şablon bulunamadı: %1"_s.arg(templatePath));
    const bool loaded = r.loadFromFile(templatePath);
    for (const report::Issue& i : r.layout().issues()) fail(u"Uyarı: "_s + i.message());
    if (!loaded) return fail(u"Şablon okunamadı: %1"_s.arg(templatePath));
    r.data().setPictureFolders({QFileInfo(templatePath).absolutePath()});
    if (ext == u"fr3") {
        try {
            r.saveToFile(out);
        } catch (const AppError& e) {
            return fail(e.text());
        }
        return 0;
    }

    sql::Connection db(u"main"_s);
    data::MemTable tickets(u"frBilet"_s), cards(u"frKart"_s);
    declareGuestFields(tickets, false);
    declareGuestFields(cards, true);
    tickets.open();
    cards.open();
    if (!park.isEmpty()) {
        if (!QFileInfo(QDir(park).filePath(parkdb::kPlatformFile)).isFile())
            return fail(u"Park bulunamadı: %1 (Qelda.db yok)"_s.arg(park));
        parkdb::installEmbeddedPlatform();
        db.setConnectionString(parkdb::connectionStringFor(park));
        try {
            qint64 operation = 0;
            if (!operationText.isEmpty()) {
                bool ok = false;
                operation = operationText.toLongLong(&ok);
                if (!ok || operation <= 0)
                    return fail(u"Geçersiz işlem numarası: %1"_s.arg(operationText), 2);
            } else {
                operation = db.execute(
                                  u"SELECT MAX(OPERATIONID) FROM PACKAGETOUR_RESERVATION "
                                  "WHERE ISNULL(ISDELETED, 0) = 0"_s)
                                .scalar()
                                .toLongLong();
            }
            if (operation > 0) fillSale(db, operation, tickets, cards);
            if (!operationText.isEmpty() && tickets.isEmpty() && cards.isEmpty())
                return fail(u"%1 numaralı satışın bileti ya da kartı yok."_s.arg(operation));
        } catch (const AppError& e) {
            return fail(u"Park okunamadı: %1"_s.arg(e.text()));
        }
        r.data().setConnection(report::kMainConnection, &db);
        r.data().setConnection(report::kReportConnection, &db);
    }
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    r.data().bindDataSet(u"frKart"_s, &cards);
    r.data().setValueCallback([&vars](const QString& name, QVariant& value) {
        const auto it = vars.constFind(name.toLower());
        if (it == vars.constEnd()) return false;
        value = *it;
        return true;
    });

    const report::PreparedReport& pages = r.prepare();
    const int before = int(r.layout().issues().size());
    const QList<report::Issue> all = r.issues();
    for (int i = before; i < all.size(); ++i) fail(u"Uyarı: "_s + all[i].message());
    try {
        if (ext == u"pdf") {
            report::PdfOptions o;
            o.title = QFileInfo(templatePath).completeBaseName();
            report::exportPdf(pages, out, o);
        } else if (ext == u"xlsx") {
            report::exportXlsx(pages, out);
        } else {
            report::exportText(pages, out);
        }
    } catch (const AppError& e) {
        return fail(e.text());
    }
    QTextStream(stdout) << u"%1 sayfa yazıldı: %2\n"_s.arg(pages.pages.size()).arg(out);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const AppError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
