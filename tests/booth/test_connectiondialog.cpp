// The connection dialog behind its authorisation password, and what it writes back.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

const QString kSecret = QStringLiteral("gizli-Şifre");

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString stored(const char* section) {
    return shell::InvertText(
        shell::DatabaseIniRead(QLatin1String(section), QStringLiteral("Param1"), {}));
}

TEST(ConnectionDialog, SavingUntouchedWritesBackExactlyWhatItShowed) {
    Booth booth;
    booth.config(QStringLiteral("Sistem"), QStringLiteral("DbBaglantiYetkiSifresi"), kSecret);
    // Letters outside ASCII and an ERP string of its own.
    const QString erp = QStringLiteral(
        "Provider=SQLOLEDB.1;User ID=netsis;Password=Ğüş\"İ;Initial Catalog=NETSİS;"
        "Data Source=SRV\\NETSIS");
    shell::DatabaseIniWrite(QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
                            shell::InvertText(erp));
    const auto form = booth.start();
    const QByteArray before = fileBytes(shell::databaseIniPath());

    QStringList boxes;
    booth.modals.on(QStringLiteral("FDbBaglantiOlustur"), [&](QDialog& d) {
        for (const char* box : {"teConnStr", "teUniDacConnStr", "beNetsisConnStr"})
            boxes << child<QLineEdit>(d, box)->text();
        child<QPushButton>(d, "btnKaydet")->click();
    });
    booth.dialogs.answerInput(kSecret);
    form->windows().FGiris->findChild<QAction*>(QStringLiteral("ADbBaglantisi"))->trigger();

    EXPECT_EQ(booth.modals.shown, QStringList{QStringLiteral("FDbBaglantiOlustur")});
    EXPECT_EQ(boxes, (QStringList{booth.park().platformConnectionString(),
                                  booth.park().platformConnectionString(), erp}));
    EXPECT_EQ(fileBytes(shell::databaseIniPath()), before);
    EXPECT_EQ(booth.dialogs.shown, QStringList{QStringLiteral("Lütfen yetki şifrenizi girin")});
}

TEST(ConnectionDialog, SavedStringsTakeEffectAtOnce) {
    Booth booth;
    booth.config(QStringLiteral("Sistem"), QStringLiteral("DbBaglantiYetkiSifresi"), kSecret);
    const auto form = booth.start();
    const QString moved =
        QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Qelda;Data Source=YENI\\PARK");
    booth.modals.on(QStringLiteral("FDbBaglantiOlustur"), [&](QDialog& d) {
        // "Norx Conn Str Tanımla" opens the editor; its "Tamam" hands the edited string back.
        booth.modals.on(QStringLiteral("dlgVeriBaglantisi"), [&](QDialog& editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Veri Baglantisi"));
            child<QLineEdit>(editor, "teBaglantiDizesi")->setText(moved);
            editor.accept();
        });
        child<QPushButton>(d, "btnTanimla")->click();
        EXPECT_EQ(child<QLineEdit>(d, "teConnStr")->text(), moved);
        // The ERP box's editor left with "İptal" keeps what the box held.
        const QString erp = child<QLineEdit>(d, "beNetsisConnStr")->text();
        child<QToolButton>(d, "beNetsisConnStrButton")->click();
        EXPECT_EQ(child<QLineEdit>(d, "beNetsisConnStr")->text(), erp);
        child<QPushButton>(d, "btnKaydet")->click();
    });
    booth.dialogs.answerInput(kSecret);
    form->windows().FGiris->ADbBaglantisiExecute();

    EXPECT_EQ(stored("Sql Server Params"), moved);
    EXPECT_EQ(form->ctx.DB.connectionString(), moved);
    EXPECT_EQ(
        form->ctx.dbLog.connectionString(),
        QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Qelda_LOGS;Data Source=YENI\\PARK"));
    EXPECT_EQ(booth.modals.shown, (QStringList{QStringLiteral("FDbBaglantiOlustur"),
                                               QStringLiteral("dlgVeriBaglantisi"),
                                               QStringLiteral("dlgVeriBaglantisi")}));
}

struct PasswordCase {
    const char* name;
    QString setting;
    std::optional<QString> entry;  // nullopt: the input box is cancelled
};

TEST(ConnectionDialog, WrongEmptyOrCancelledPasswordKeepsItClosed) {
    const PasswordCase cases[] = {
        {"wrong", kSecret, QStringLiteral("yanlis")},
        {"letter case", kSecret, kSecret.toUpper()},
        {"empty setting, empty entry", QString(), QString()},
        {"cancelled", kSecret, std::nullopt},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Booth booth;
        booth.config(QStringLiteral("Sistem"), QStringLiteral("DbBaglantiYetkiSifresi"), c.setting);
        const auto form = booth.start();
        // Changed behind the booth's back: applied again whatever the password.
        const QString other =
            QStringLiteral("Provider=SQLite;Data Source=") + booth.bin() + QStringLiteral("/x.db");
        shell::DatabaseIniWrite(QStringLiteral("Sql Server Params"), QStringLiteral("Param1"),
                                shell::InvertText(other));
        booth.dialogs.answerInput(c.entry);
        form->windows().FGiris->ADbBaglantisiExecute();
        EXPECT_TRUE(booth.modals.shown.isEmpty());
        EXPECT_TRUE(booth.dialogs.messages.isEmpty());
        EXPECT_EQ(form->ctx.DB.connectionString(), other);
    }
}

TEST(ConnectionDialog, TheActionIsCtrlAltCInTheLoginWindow) {
    Booth booth;
    const auto form = booth.start();
    auto* action = form->windows().FGiris->findChild<QAction*>(QStringLiteral("ADbBaglantisi"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("DB Bağlantısı Oluştur"));
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    EXPECT_TRUE(form->windows().FGiris->actions().contains(action));
}

}  // namespace
}  // namespace tavro::testing
