// The invoice details: what each buyer type must give, the fields coloured for it, the row made
// on the first keystroke and kept when the dialog is cancelled, any text kept as typed, and the
// invoice completion of the payment page.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "shell/invoicetable.h"
#include "tests/payment/receiptdesk.h"

namespace tavro::testing {
namespace {

const QStringList kAlanlar = {
    QStringLiteral("FIRMAUNVANI"), QStringLiteral("VERGIDAIRESI"), QStringLiteral("VERGINO"),
    QStringLiteral("ADI"),         QStringLiteral("SOYADI"),       QStringLiteral("TCKIMLIK"),
    QStringLiteral("ADRES1"),      QStringLiteral("ADRES2"),       QStringLiteral("IL"),
    QStringLiteral("ILCE"),        QStringLiteral("TELEFON"),      QStringLiteral("FAKS"),
    QStringLiteral("EMAIL")};

struct Invoice {
    Invoice() { dialog.show(); }

    void type(const QString& field, const QString& text) {
        QLineEdit* e = dialog.editor(field);
        EXPECT_NE(e, nullptr) << field.toStdString();
        if (!e) return;
        // As typed or pasted (key clicks know no Turkish letters).
        e->insert(text);
        emit e->editingFinished();  // the cashier leaves the field
    }
    void buyer(int kisiTipi) {
        QComboBox* c = dialog.cbKISITIPI;
        c->setCurrentIndex(c->findData(kisiTipi));
        emit c->activated(c->currentIndex());
    }
    // "Kaydet"; true when the dialog closed with OK.
    bool kaydet() {
        dialog.cxButton1->click();
        return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    }
    QStringList errors() const {
        QStringList out;
        for (const QString& f : kAlanlar)
            if (!dialog.fieldError(f).isEmpty()) out << f;
        return out;
    }
    QStringList green() const {
        QStringList out;
        for (const QString& f : kAlanlar)
            if (dialog.editor(f)->palette().color(QPalette::Base) == payment::TFFatura::kVurgu)
                out << f;
        return out;
    }
    QString row(const char* field) const {
        const data::MemTable& t = ctx.TFatura;
        return t.isEmpty() ? QString() : t.fieldByName(QString::fromLatin1(field))->asString();
    }

    GuiApplication app;
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    QWidget host;
    payment::TFFatura dialog{ctx, &host};
};

TEST(Invoice, WhatEachBuyerMustGive) {
    struct Case {
        const char* name;
        int kisiTipi;
        std::vector<std::pair<const char*, const char*>> typed;
        QStringList missing;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"a company with its five fields and no first name",
         shell::Kurum,
         {{"FIRMAUNVANI", "Güneş Turizm A.Ş."},
          {"VERGIDAIRESI", "Kadıköy"},
          {"VERGINO", "1234567890"},
          {"IL", "İstanbul"},
          {"ILCE", "Kadıköy"}},
         {}},
        {"a company without its tax number",
         shell::Kurum,
         {{"FIRMAUNVANI", "Güneş"},
          {"VERGIDAIRESI", "Kadıköy"},
          {"IL", "İstanbul"},
          {"ILCE", "Moda"},
          {"ADI", "Ali"}},
         {QStringLiteral("VERGINO")}},
        {"a company whose province is blanks",
         shell::Kurum,
         {{"FIRMAUNVANI", "Güneş"},
          {"VERGIDAIRESI", "Kadıköy"},
          {"VERGINO", "1"},
          {"IL", "   "},
          {"ILCE", "Moda"}},
         {QStringLiteral("IL")}},
        {"a person with first name and identity number, no surname",
         shell::Sahis,
         {{"ADI", "Ayşe"}, {"TCKIMLIK", "10000000146"}},
         {}},
        {"a person without identity number",
         shell::Sahis,
         {{"ADI", "Ayşe"}, {"SOYADI", "Kaya"}, {"IL", "İzmir"}},
         {QStringLiteral("TCKIMLIK")}},
        {"nothing at all from a company",
         shell::Kurum,
         {},
         {QStringLiteral("FIRMAUNVANI"), QStringLiteral("VERGIDAIRESI"), QStringLiteral("VERGINO"),
          QStringLiteral("IL"), QStringLiteral("ILCE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv;
        inv.buyer(c.kisiTipi);
        for (const auto& [field, text] : c.typed)
            inv.type(QString::fromLatin1(field), QString::fromUtf8(text));
        const bool closed = inv.kaydet();
        EXPECT_EQ(closed, c.missing.isEmpty());
        EXPECT_EQ(inv.errors(), c.missing);
        if (!closed) {
            EXPECT_EQ(inv.dialogs.lastMessage(),
                      QStringLiteral("Lütfen bilgileri eksiksiz girin!"));
            for (const QString& f : c.missing)
                EXPECT_EQ(inv.dialog.fieldError(f), QStringLiteral("Bu alanı doldurmalısınız!"));
        }
    }
}

TEST(Invoice, TheBuyerTypeColoursItsFieldsAndRechecksTheMarks) {
    Invoice inv;
    EXPECT_EQ(inv.green(), (QStringList{QStringLiteral("FIRMAUNVANI"),
                                        QStringLiteral("VERGIDAIRESI"), QStringLiteral("VERGINO"),
                                        QStringLiteral("ADI"), QStringLiteral("SOYADI"),
                                        QStringLiteral("IL"), QStringLiteral("ILCE")}));
    inv.type(QStringLiteral("FIRMAUNVANI"), QString());
    EXPECT_EQ(inv.errors(), QStringList{QStringLiteral("FIRMAUNVANI")});
    inv.buyer(shell::Sahis);
    EXPECT_EQ(inv.green(), (QStringList{QStringLiteral("ADI"), QStringLiteral("SOYADI"),
                                        QStringLiteral("TCKIMLIK"), QStringLiteral("IL"),
                                        QStringLiteral("ILCE")}));
    // A person needs no company name: its mark goes.
    EXPECT_TRUE(inv.errors().isEmpty());
    EXPECT_EQ(inv.row("KISITIPI"), QStringLiteral("1"));
}

TEST(Invoice, TheRowComesWithTheFirstKeystrokeAndOutlivesCancel) {
    Invoice inv;
    EXPECT_TRUE(inv.ctx.TFatura.isEmpty());
    inv.type(QStringLiteral("ADI"), QStringLiteral("Ali"));
    ASSERT_EQ(inv.ctx.TFatura.recordCount(), 1);
    EXPECT_EQ(inv.row("KISITIPI"), QStringLiteral("0"));
    EXPECT_EQ(inv.row("FATURATIPI"), QStringLiteral("3"));
    EXPECT_EQ(inv.row("ADI"), QStringLiteral("Ali"));
    inv.dialog.cbFATURATIPI->setCurrentIndex(inv.dialog.cbFATURATIPI->findData(shell::EFatura));
    emit inv.dialog.cbFATURATIPI->activated(inv.dialog.cbFATURATIPI->currentIndex());
    EXPECT_EQ(inv.row("FATURATIPI"), QStringLiteral("2"));

    inv.dialog.cxButton2->click();  // "Vazgeç"
    EXPECT_EQ(inv.dialog.result(), QDialog::Rejected);
    inv.dialog.show();
    EXPECT_EQ(inv.dialog.editor(QStringLiteral("ADI"))->text(), QStringLiteral("Ali"));
    EXPECT_EQ(inv.dialog.cbFATURATIPI->currentData().toInt(), shell::EFatura);

    // The sale's reset empties it (as the sale page re-opens the table).
    inv.dialog.hide();
    inv.ctx.TFatura.close();
    inv.ctx.TFatura.open();
    inv.dialog.show();
    EXPECT_TRUE(inv.dialog.editor(QStringLiteral("ADI"))->text().isEmpty());
    EXPECT_EQ(inv.dialog.cbFATURATIPI->currentData().toInt(), shell::EArsiv);
}

TEST(Invoice, AnyTextIsKeptAsTypedWithinItsLength) {
    Invoice inv;
    const QString name = QStringLiteral("O'Brien & <Şirketi> \"Ltd.\" ğüşıöç");
    inv.type(QStringLiteral("FIRMAUNVANI"), name);
    inv.type(QStringLiteral("ADRES1"), QString(500, u'x'));
    EXPECT_EQ(inv.row("FIRMAUNVANI"), name);
    EXPECT_EQ(inv.row("ADRES1").size(), 200);
}

// "Fatura Kes": the dialog, then the sale completed as an invoice sale.
TEST(Invoice, InvoiceCompletion) {
    auto fill = [](QDialog& d) {
        auto& f = static_cast<payment::TFFatura&>(d);
        for (const char* field : {"FIRMAUNVANI", "VERGIDAIRESI", "VERGINO", "IL", "ILCE"})
            QTest::keyClicks(f.editor(QString::fromLatin1(field)), QStringLiteral("x"));
        f.cxButton1->click();
    };
    {
        ReceiptDesk desk;
        desk.line(4940, 0, 1, 150, false, 4);
        desk.cash(150);
        desk.modals.on(QStringLiteral("FFatura"), [](QDialog& d) { d.reject(); });
        desk.receipts->AFaturaKesExecute();
        EXPECT_TRUE(desk.completion.kinds.isEmpty());
        EXPECT_FALSE(desk.ctx.FFaturaKesildi);
    }
    ReceiptDesk desk;
    desk.line(4940, 0, 1, 150, false, 4);
    desk.cash(150);
    desk.modals.on(QStringLiteral("FFatura"), fill);
    desk.receipts->AFaturaKesExecute();
    EXPECT_EQ(desk.completion.kinds, QList{shell::SaleCompletion::Kind::Invoice});
    EXPECT_TRUE(desk.ctx.FFaturaKesildi);
    EXPECT_TRUE(desk.ctx.FRezOlusturudu);
    EXPECT_TRUE(desk.page->btnYeni->isEnabled());
    EXPECT_TRUE(desk.reg.ops().isEmpty());  // no receipt for an invoice sale
    desk.page->updateActions();
    EXPECT_FALSE(desk.page->AFisKes->isEnabled());

    // A completed sale is not completed again, nor does it ask for the details.
    desk.receipts->AFaturaKesExecute();
    EXPECT_EQ(desk.modals.shown, QStringList{QStringLiteral("FFatura")});
    EXPECT_EQ(desk.completion.kinds.size(), 1);
    // An invoiced sale takes no receipt.
    desk.receipts->AFisKesExecute();
    EXPECT_TRUE(desk.reg.ops().isEmpty());
}

}  // namespace
}  // namespace tavro::testing
