// The guest operations window on a demo park: the blacklist page, the campaign-code import from
// text files (encodings, empty lines, repeated codes, binary files, a long file with progress) and
// the SMS page against the fake gateway.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "services/tfislemler.h"
#include "tests/services/servicesbooth.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using services::TFIslemler;
using tavro::testing::RawDb;

namespace {

class Islemler : public tavro::testing::ServicesBooth {
  protected:
    void SetUp() override {
        ServicesBooth::SetUp();
        // The platform refuses a sub-code twice in one campaign.
        RawDb(park.file())
            .exec(
                u"CREATE UNIQUE INDEX UX_TEST_CAMPAIGNCODE ON PACKAGETOUR_CAMPAIGN_CODE "
                u"(CAMPAIGNID, CODE)"_s);
        w = std::make_unique<TFIslemler>(ctx, nullptr);
        ASSERT_TRUE(dir.isValid());
    }
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens the campaign page, picks `campaign` and imports `path` (answering "Hayır" to the
    // question whether to give up).
    void import(const QString& campaign, const QString& path) {
        w->FOD = [path] { return path; };
        modals.on(u"FIslemler"_s, [&](QDialog&) {
            w->cbKampanya->setCurrentIndex(w->cbKampanya->findText(campaign));
            dialogs.answerConfirm(false);
            w->cxButton2->click();
        });
        w->openKampanyaKodlari();
    }
    QStringList codesOf(int campaign) {
        const auto rs = RawDb(park.file())
                            .query(
                                u"SELECT CODE FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CAMPAIGNID "
                                u"= ?1 ORDER BY ID"_s,
                                {campaign});
        QStringList out;
        for (int i = 0; i < rs.rowCount(); ++i) out << rs.value(i, 0).toString();
        return out;
    }

    std::unique_ptr<TFIslemler> w;
    QTemporaryDir dir;
};

TEST_F(Islemler, BlacklistOpensForAnExistingGuestAndStoresBothValues) {
    EXPECT_EQ(w->openKaraListe(999), QDialog::Rejected);
    EXPECT_EQ(dialogs.lastMessage(), u"Kayıt Bulunamadı"_s);
    EXPECT_TRUE(modals.shown.isEmpty());

    modals.on(u"FIslemler"_s, [this](QDialog& d) {
        EXPECT_EQ(w->pcIslemler->currentIndex(), 0);
        EXPECT_FALSE(w->pcIslemler->isTabVisible(2));
        EXPECT_TRUE(w->cbKaraListe->isChecked());
        EXPECT_EQ(w->dbKaraListeSebep->text(), u"Kurallara aykırı davranış"_s);
        w->cbKaraListe->click();  // unticked: the reason is disabled but keeps its text
        EXPECT_FALSE(w->dbKaraListeSebep->isEnabled());
        w->btnKaydet->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(w->openKaraListe(2), QDialog::Accepted);
    const auto rs =
        RawDb(park.file())
            .query(u"SELECT BLACKLIST, BLACKLISTREASON FROM HOTEL_GUEST WHERE ID = 2"_s);
    EXPECT_EQ(rs.value(0, 0).toInt(), 0);
    EXPECT_EQ(rs.value(0, 1).toString(), u"Kurallara aykırı davranış"_s);
}

TEST_F(Islemler, ImportAddsEveryLineInOrderAndGoesOnAfterADuplicate) {
    // UTF-8 with a duplicate of the demo's OKUL-0001 and a trailing empty line.
    import(u"OKUL"_s, file("kodlar.txt", "OKUL-ğüşİ-1\r\nOKUL-0001\r\n  OKUL-2 \r\n\r\n"));
    EXPECT_EQ(codesOf(40).mid(4), (QStringList{u"OKUL-ğüşİ-1"_s, u"  OKUL-2 "_s, u""_s}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u"SqlError error raised, with message : "_s))
        << qPrintable(dialogs.messages[0]);
    const QString shown = w->mmKampanya->toPlainText();
    EXPECT_TRUE(shown.contains(u"OKUL-ğüşİ-1\nOKUL-0001\n  OKUL-2 \n"_s)) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(u"2. satır eklenemedi (OKUL-0001)"_s));
    EXPECT_EQ(w->pbKampanya->value(), 4);

    const auto rs = RawDb(park.file())
                        .query(
                            u"SELECT PORTALID, ISUSED, CREATEDATE FROM PACKAGETOUR_CAMPAIGN_CODE "
                            u"WHERE CODE = 'OKUL-ğüşİ-1'"_s);
    EXPECT_EQ(rs.value(0, 0).toInt(), 282);
    EXPECT_EQ(rs.value(0, 1).toInt(), 0);
    EXPECT_FALSE(rs.value(0, 2).isNull());
}

TEST_F(Islemler, TurkishLettersOfAWindows1254FileSurviveAndBinaryFilesAreRefused) {
    // "ÇAĞRI-ş" and "İĞNE-ı" in Windows-1254.
    import(u"GUNES"_s, file("1254.txt",
                            "\xC7"
                            "A\xD0RI-\xFE\n\xDD\xD0NE-\xFD\n"));
    EXPECT_EQ(codesOf(41), (QStringList{u"ÇAĞRI-ş"_s, u"İĞNE-ı"_s}));

    dialogs.messages.clear();
    import(u"GUNES"_s, file("resim.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    EXPECT_EQ(dialogs.messages,
              QStringList{u"Seçilen dosya bir metin dosyası değil; hiçbir kod eklenmedi."_s});
    EXPECT_EQ(codesOf(41).size(), 2);

    // Giving up at the question imports nothing; so does choosing no file.
    w->FOD = [] { return QString(); };
    modals.on(u"FIslemler"_s, [&](QDialog&) {
        dialogs.answerConfirm(true);
        w->cxButton2->click();
        dialogs.answerConfirm(false);
        w->cxButton2->click();
    });
    w->openKampanyaKodlari();
    EXPECT_EQ(codesOf(41).size(), 2);
}

TEST_F(Islemler, ALongFileShowsProgressWhileTheWindowKeepsRepainting) {
    QByteArray big;
    for (int i = 0; i < 20000; ++i) big += "UZUN-" + QByteArray::number(i) + '\n';
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    import(u"OKUL"_s, file("uzun.txt", big));
    EXPECT_EQ(codesOf(40).size(), 4 + 20000);
    EXPECT_EQ(codesOf(40).last(), u"UZUN-19999"_s);
    EXPECT_EQ(w->pbKampanya->value(), 20000);
    EXPECT_GT(ticks, 0);                            // events were handled during the import
    EXPECT_GE(w->mmKampanya->blockCount(), 20000);  // every line is listed
}

TEST_F(Islemler, SmsGoesOutOnlyWithANumberAndEveryReplyIsListed) {
    modals.on(u"FIslemler"_s, [this](QDialog&) {
        EXPECT_EQ(w->pcIslemler->currentIndex(), 3);
        w->btnSMSGonder->click();  // no number: nothing happens
        w->teTel->setText(u" 5321234567 "_s);
        w->btnSMSGonder->click();
    });
    w->openSms(QString(), u"Ayşe Yılmaz"_s);
    const auto sent = services.journal();
    ASSERT_EQ(sent.size(), 1);
    const QJsonArray fields = sent[0].value(u"fields"_s).toArray();
    EXPECT_EQ(fields.at(5).toArray().at(1).toString(),
              u"Sayin Ayşe Yılmaz; Vira Cardiniz Teslim Edildi. Iyi Gunlerde Kullaniniz"_s);
    EXPECT_EQ(fields.at(6).toArray().at(1).toString(), u"5321234567"_s);
    EXPECT_EQ(w->mmSMSSonuc->toPlainText(), u"00 1001"_s);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    services.setFault(sim::Endpoint::Sms, {sim::Fault::Kind::Drop});
    modals.on(u"FIslemler"_s, [this](QDialog&) { w->btnSMSGonder->click(); });
    w->openSms();
    EXPECT_EQ(dialogs.lastMessage(),
              u"Bağlantı Kurulamadı. Hata: Sunucu yanıt vermeden bağlantıyı kapattı."_s);
    EXPECT_EQ(w->mmSMSSonuc->toPlainText(), u"00 1001\n"_s);  // the empty reply line
    EXPECT_FALSE(dialogs.shown.join(u' ').contains(options().smsPassword));
}

}  // namespace
