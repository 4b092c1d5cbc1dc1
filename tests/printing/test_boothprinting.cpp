// The print functions as the main window offers them: the payment page's print menu, the cash
// report of the operations menu, and the designers' refusals shown by the handlers' guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "kit/report/exports.h"
#include "printing/printer.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;

TEST(BoothPrinting, PrintMenuCashReportAndRefusalsThroughTheMainWindow) {
    Booth booth;
    const QDir folder(booth.bin() + u"/TavroFr3"_s);
    QDir().mkpath(folder.path());
    for (const QString& f : QDir(QStringLiteral(TAVRO_TEMPLATES_DIR)).entryList(QDir::Files))
        QFile::copy(QStringLiteral(TAVRO_TEMPLATES_DIR "/") + f, folder.filePath(f));
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());

    QStringList menu;
    for (QAction* a : form->popYazdir->actions())
        if (!a->isSeparator()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{u"Önizle"_s, u"Tasarla"_s, u"Karti Bilet Gibi Yazdir"_s,
                                 u"VIP Kart Yazdır"_s, u"Dışarıya Aktar"_s}));
    ASSERT_NE(form->ctx.reportPrinting, nullptr);
    EXPECT_EQ(&form->frx, &form->ctx.reportPrinting->frx());

    // Ctrl+K: the cash report, over the main window, from the park of the booth.
    QWidget* parent = nullptr;
    QString shown;
    booth.modals.on(u"frxPreviewForm"_s, [&](QDialog& d) {
        parent = d.parentWidget();
        for (const auto& page : form->frx.prepared().pages)
            shown += report::pageTexts(page).join(u' ');
    });
    form->miKasaRaporu->trigger();
    EXPECT_EQ(parent, form.get());
    EXPECT_TRUE(shown.contains(u"Kasiyer: "_s + form->ctx.FUserName)) << shown.toStdString();
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();

    // A cashier's level opens no designer; the guard shows each refusal.
    form->miYazdirTasarla->trigger();
    form->miKasaRaporuTasarla->trigger();
    EXPECT_EQ(booth.dialogs.messages,
              (QStringList{u"Yetki Seviyeniz Yeterli Değildir-Tasarla"_s,
                           u"Yetki Seviyeniz yeterli değildir-KasaRapTasarla"_s}));
    EXPECT_FALSE(booth.modals.shown.contains(u"frxDesignerForm"_s));

    // Nothing sold yet: "Önizle" has nothing to show.
    booth.modals.shown.clear();
    form->Yazdr1->trigger();
    EXPECT_TRUE(booth.modals.shown.isEmpty());
}

}  // namespace
}  // namespace tavro::testing
