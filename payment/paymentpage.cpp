// The payment page's controls, their layout and their wiring; the first-show steps.
#include "payment/paymentpage.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "kit/widgets/currencyedit.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/lookupcombo.h"
#include "payment/exchangerates.h"
#include "shell/context.h"

namespace tavro::payment {

using widgets::guard;

namespace {

// Room for a finger: the height of the page's buttons and editors.
constexpr int kTouch = 54;

widgets::CurrencyEdit* amountBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* e = new widgets::CurrencyEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(caption);
    e->setMinimumHeight(kTouch);
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    e->setFont(f);
    return e;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

QPushButton* pageButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(text).remove(u'&'));
    b->setMinimumSize(150, kTouch + 4);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// The button shows what its action says: caption, visibility and availability.
void bindAction(QAction* action, QPushButton* button) {
    auto follow = [action, button] {
        button->setText(action->text());
        button->setAccessibleName(action->text());
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    follow();
}

}  // namespace

PaymentPage::PaymentPage(shell::Context& context, QWidget* parent)
    : QWidget(parent), tStdCurCode(&context.DB), tSTDEXCHANGERATES(&context.DB), m_ctx(context) {
    setObjectName(QStringLiteral("shtOdeme"));
    tStdCurCode.setName(QStringLiteral("tStdCurCode"));
    tStdCurCode.eTableName = QStringLiteral("STDCURCODE");
    tStdCurCode.setLockType(data::LockType::ReadOnly);
    tSTDEXCHANGERATES.setName(QStringLiteral("tSTDEXCHANGERATES"));
    tSTDEXCHANGERATES.eTableName = QStringLiteral("STDEXCHANGERATES");
    tSTDEXCHANGERATES.setLockType(data::LockType::ReadOnly);
    tSTDEXCHANGERATES.BeforeOpen = [this](data::DataSet&) { tSTDEXCHANGERATESBeforeOpen(); };
    tSTDEXCHANGERATES.AfterOpen = [this](data::DataSet&) { tSTDEXCHANGERATESAfterOpen(); };
    buildControls();
    buildLayout();
    connectHandlers();
    m_ctx.payment = this;
    // The buttons follow the sale's marks whenever the booth has nothing else to do.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                guard([this] { updateActions(); }));
    updateActions();
}

PaymentPage::~PaymentPage() {
    if (m_ctx.payment == this) m_ctx.payment = nullptr;
    tSTDEXCHANGERATES.BeforeOpen = nullptr;
    tSTDEXCHANGERATES.AfterOpen = nullptr;
}

QPushButton* PaymentPage::currencyButton(const QString& name, const QString& code,
                                         const QString& hint) {
    auto* b = new QPushButton(code, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(hint.trimmed());
    b->setMinimumSize(72, kTouch);
    // The chosen code's button stays pressed.
    b->setCheckable(true);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    b->setFont(f);
    return b;
}

void PaymentPage::buildControls() {
    QFont pageFont = font();
    pageFont.setPointSize(std::max(pageFont.pointSize(), 11));
    setFont(pageFont);

    txtCurrNakit = amountBox(QStringLiteral("txtCurrNakit"), QStringLiteral("Nakit"), this);
    cbDovizKodu = new widgets::LookupCombo(this);
    cbDovizKodu->setObjectName(QStringLiteral("cbDovizKodu"));
    cbDovizKodu->setAccessibleName(QStringLiteral("Döviz Kodu"));
    cbDovizKodu->setAllowEmpty(true);
    cbDovizKodu->setListSource(&tStdCurCode, QStringLiteral("CODE3"),
                               {QStringLiteral("CODE3"), QStringLiteral("NAME")},
                               {QStringLiteral("Kod"), QStringLiteral("Döviz")});
    cbDovizKodu->setMinimumSize(110, kTouch);
    QFont codeFont = cbDovizKodu->font();
    codeFont.setPointSize(codeFont.pointSize() + 3);
    codeFont.setBold(true);
    cbDovizKodu->setFont(codeFont);

    btnTRY = currencyButton(QStringLiteral("btnTRY"), QStringLiteral("TRY"),
                            QStringLiteral("Türk Lirası"));
    btnEur =
        currencyButton(QStringLiteral("btnEur"), QStringLiteral("EUR"), QStringLiteral("Euro "));
    btnUSD = currencyButton(QStringLiteral("btnUSD"), QStringLiteral("USD"),
                            QStringLiteral("Amerikan Doları"));
    cxButton1 = currencyButton(QStringLiteral("cxButton1"), QStringLiteral("SAR"),
                               QStringLiteral("Suudi Arabistan Riyali"));
    cxButton2 = currencyButton(QStringLiteral("cxButton2"), QStringLiteral("IRR"),
                               QStringLiteral("İran Riyali"));
    cxButton3 = currencyButton(QStringLiteral("cxButton3"), QStringLiteral("GBP"),
                               QStringLiteral("İngiliz Sterlini"));

    txtNakit = amountBox(QStringLiteral("txtNakit"), QStringLiteral("Nakit TRY"), this);
    txtNakit->setEnabled(false);
    txtKKarti = amountBox(QStringLiteral("txtKKarti"), QStringLiteral("Kredi Kartı"), this);
    gbTaksit = new QGroupBox(QStringLiteral("Taksit"), this);
    gbTaksit->setObjectName(QStringLiteral("gbTaksit"));
    gbTaksit->setAccessibleName(QStringLiteral("Taksit"));
    cbTaksitSayisi = new QComboBox(gbTaksit);
    cbTaksitSayisi->setObjectName(QStringLiteral("cbTaksitSayisi"));
    cbTaksitSayisi->setAccessibleName(QStringLiteral("Taksit Sayısı"));
    cbTaksitSayisi->setMinimumSize(90, kTouch - 8);
    // There is no instalment count of 1: a single payment is 0.
    for (int n : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        cbTaksitSayisi->addItem(QString::number(n), n);
    cbTaksitSayisi->setCurrentIndex(-1);
    gbTaksit->setEnabled(false);
    txtDiger = amountBox(QStringLiteral("txtDiger"), QStringLiteral("Açık Hesap"), this);
    for (widgets::CurrencyEdit* e : {txtCurrNakit, txtNakit, txtKKarti, txtDiger})
        e->setKeypad(true);

    txtParaUstu = amountBox(QStringLiteral("txtParaUstu"), QStringLiteral("Kalan"), this);
    txtParaUstu->setEnabled(false);
    txtParaUstu->setMinimumHeight(kTouch + 10);
    QFont kalan = txtParaUstu->font();
    kalan.setPointSize(kalan.pointSize() + 6);
    txtParaUstu->setFont(kalan);
    for (int change : {0, 1}) {
        QPalette& p = m_paraUstuRenk[change];
        p = txtParaUstu->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Text, change ? QColor(Qt::red) : QColor(Qt::black));
    }
    Label7 = caption(QStringLiteral("Kalan :"), txtParaUstu, this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont label7 = Label7->font();
    label7.setBold(true);
    Label7->setFont(label7);
    lblParaUstuDoviz = new QLabel(QStringLiteral("TRY"), this);
    lblParaUstuDoviz->setObjectName(QStringLiteral("lblParaUstuDoviz"));
    lblParaUstuDoviz->setAccessibleName(QStringLiteral("Kalan Dövizi"));

    QFont big = font();
    big.setPointSize(big.pointSize() + 18);
    big.setBold(true);
    lblToplam = new QLabel(QStringLiteral("0.00"), this);
    lblToplam->setObjectName(QStringLiteral("lblToplam"));
    lblToplam->setAccessibleName(QStringLiteral("Toplam"));
    lblToplam->setFont(big);
    lblToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDovizToplam = new QLabel(QStringLiteral("0.00"), this);
    lblDovizToplam->setObjectName(QStringLiteral("lblDovizToplam"));
    lblDovizToplam->setAccessibleName(QStringLiteral("Döviz Toplamı"));
    QFont foreign = big;
    foreign.setPointSize(big.pointSize() - 6);
    lblDovizToplam->setFont(foreign);
    lblDovizToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDovizToplam->setStyleSheet(QStringLiteral("color: #1d5fa8;"));
    lblDovizToplam->setVisible(false);

    cxButton5 = pageButton(QStringLiteral("cxButton5"), QStringLiteral("Temizle"), this);
    btnBilet = pageButton(QStringLiteral("btnBilet"), QStringLiteral("< Biletle"), this);
    btnBilet->setProperty("tag", 1);
    btnFatura = pageButton(QStringLiteral("btnFatura"), QStringLiteral("Fatura Kes"), this);
    btnFisKes = pageButton(QStringLiteral("btnFisKes"), QStringLiteral("Fiş Kes"), this);
    btnBiletOlustur =
        pageButton(QStringLiteral("btnBiletOlustur"), QStringLiteral("Biletleri Oluştur"), this);
    btnBiletOlustur->setMinimumWidth(200);
    btnYazdir = new QToolButton(this);
    btnYazdir->setObjectName(QStringLiteral("btnYazdir"));
    btnYazdir->setText(QStringLiteral("Yazdır"));
    btnYazdir->setAccessibleName(QStringLiteral("Yazdır"));
    btnYazdir->setPopupMode(QToolButton::MenuButtonPopup);
    btnYazdir->setMinimumSize(150, kTouch + 4);
    btnYazdir->setFont(btnFisKes->font());
    btnYazdir->setEnabled(false);
    btnYeni = pageButton(QStringLiteral("btnYeni"), QStringLiteral("Yeni Satış >|"), this);
    btnYeni->setEnabled(false);

    AFisKes = new QAction(QStringLiteral("Fiş Kes"), this);
    AFisKes->setObjectName(QStringLiteral("AFisKes"));
    AFaturaKes = new QAction(QStringLiteral("Fatura Kes"), this);
    AFaturaKes->setObjectName(QStringLiteral("AFaturaKes"));
    bindAction(AFisKes, btnFisKes);
    bindAction(AFaturaKes, btnFatura);
}

void PaymentPage::buildLayout() {
    auto* odeme = new QGridLayout;
    odeme->setHorizontalSpacing(10);
    odeme->setVerticalSpacing(14);
    odeme->setColumnStretch(1, 1);
    odeme->addWidget(caption(QStringLiteral("Nakit :"), txtCurrNakit, this), 0, 0);
    odeme->addWidget(txtCurrNakit, 0, 1);
    odeme->addWidget(cbDovizKodu, 0, 2);
    auto* currencies = new QHBoxLayout;
    currencies->setSpacing(6);
    for (QPushButton* b : {btnTRY, btnEur, btnUSD, cxButton1, cxButton2, cxButton3})
        currencies->addWidget(b);
    odeme->addLayout(currencies, 1, 1, 1, 2);
    odeme->addWidget(caption(QStringLiteral("Nakit TRY :"), txtNakit, this), 2, 0);
    odeme->addWidget(txtNakit, 2, 1);
    odeme->addWidget(caption(QStringLiteral("Kredi Kartı :"), txtKKarti, this), 3, 0);
    odeme->addWidget(txtKKarti, 3, 1);
    auto* taksit = new QHBoxLayout(gbTaksit);
    taksit->setContentsMargins(8, 2, 8, 6);
    taksit->addWidget(cbTaksitSayisi);
    odeme->addWidget(gbTaksit, 3, 2);
    odeme->addWidget(caption(QStringLiteral("Açık Hesap :"), txtDiger, this), 4, 0);
    odeme->addWidget(txtDiger, 4, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    odeme->addWidget(line, 5, 0, 1, 3);
    odeme->addWidget(Label7, 6, 0);
    odeme->addWidget(txtParaUstu, 6, 1);
    odeme->addWidget(lblParaUstuDoviz, 6, 2);

    auto* totals = new QVBoxLayout;
    auto* toplamCaption = new QLabel(QStringLiteral("Toplam"), this);
    toplamCaption->setAlignment(Qt::AlignRight);
    toplamCaption->setBuddy(lblToplam);
    totals->addWidget(toplamCaption);
    totals->addWidget(lblToplam);
    totals->addWidget(lblDovizToplam);
    totals->addStretch(1);
    totals->addWidget(cxButton5, 0, Qt::AlignRight);

    auto* top = new QHBoxLayout;
    top->addLayout(odeme, 3);
    top->addSpacing(24);
    top->addLayout(totals, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnBilet);
    bottom->addStretch(1);
    // "Biletleri Oluştur" takes the place of "Fatura Kes": never both show.
    bottom->addWidget(btnFatura);
    bottom->addWidget(btnBiletOlustur);
    bottom->addWidget(btnFisKes);
    bottom->addWidget(btnYazdir);
    bottom->addWidget(btnYeni);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 12, 16, 8);
    page->addLayout(top);
    page->addStretch(1);
    page->addLayout(bottom);

    setTabOrder(txtCurrNakit, cbDovizKodu);
    setTabOrder(cbDovizKodu, txtKKarti);
    setTabOrder(txtKKarti, cbTaksitSayisi);
    setTabOrder(cbTaksitSayisi, txtDiger);
    setTabOrder(txtDiger, btnFisKes);
}

void PaymentPage::connectHandlers() {
    for (QPushButton* b : {btnTRY, btnEur, btnUSD, cxButton1, cxButton2, cxButton3}) {
        connect(b, &QPushButton::clicked, this, guard([this, b] { btnTRYClick(b->text()); }));
    }
    connect(cbDovizKodu, &widgets::LookupCombo::keyValueChanged, this,
            guard([this] { cbDovizKoduPropertiesChange(); }));
    connect(txtCurrNakit, &widgets::CurrencyEdit::valueChanged, this,
            guard([this] { cbDovizKoduPropertiesChange(); }));
    connect(txtNakit, &widgets::CurrencyEdit::valueChanged, this,
            guard([this] { txtNakitPropertiesChange(); }));
    connect(txtKKarti, &widgets::CurrencyEdit::valueChanged, this,
            guard([this] { txtKKartiPropertiesChange(); }));
    connect(txtDiger, &widgets::CurrencyEdit::valueChanged, this,
            guard([this] { txtDigerPropertiesChange(); }));
    connect(txtKKarti, &widgets::CurrencyEdit::editValueChanged, this,
            guard([this] { txtKKartiPropertiesEditValueChanged(); }));
    connect(txtDiger, &widgets::CurrencyEdit::editValueChanged, this,
            guard([this] { txtDigerPropertiesEditValueChanged(); }));
    connect(txtParaUstu, &widgets::CurrencyEdit::valueChanged, this,
            guard([this] { txtParaUstuPropertiesChange(); }));
    connect(cxButton5, &QPushButton::clicked, this, guard([this] { cxButton5Click(); }));
    connect(btnBilet, &QPushButton::clicked, this, guard([this] { btnBiletClick(); }));
    connect(AFisKes, &QAction::triggered, this, guard([this] { AFisKesExecute(); }));
    connect(AFaturaKes, &QAction::triggered, this, guard([this] { AFaturaKesExecute(); }));
    connect(btnBiletOlustur, &QPushButton::clicked, this,
            guard([this] { btnBiletOlusturClick(); }));
    connect(btnYazdir, &QToolButton::clicked, this, guard([this] { btnYazdirClick(); }));
    connect(btnYeni, &QPushButton::clicked, this, guard([this] { btnYeniClick(); }));
}

// ---- first show ---------------------------------------------------------------------------

void PaymentPage::styleEditorButtons() {
    for (widgets::CurrencyEdit* e : {txtNakit, txtCurrNakit, txtKKarti, txtDiger}) {
        if (e->buttonCount() < 2) {
            const int fill = e->addButton(QStringLiteral("Kalan tutarı yaz"));
            connect(e, &widgets::CurrencyEdit::buttonClicked, this,
                    guard([this, e, fill](int index) {
                        if (index == fill) txtOdemeButtonClick(e);
                    }));
        }
        e->setButtonWidth(40);
    }
    cbDovizKodu->setButtonWidth(40);
}

void PaymentPage::openCurrencies() {
    // One failing table is reported; the other still opens (lira needs no rate).
    widgets::guarded([this] {
        tStdCurCode.close();
        tStdCurCode.open();
    });
    widgets::guarded([this] {
        tSTDEXCHANGERATES.close();
        tSTDEXCHANGERATES.open();
    });
    // Without rates the page still takes lira.
    if (!tSTDEXCHANGERATES.active()) {
        m_kodShown.clear();
        chooseCode(QStringLiteral("TRY"));
    }
}

void PaymentPage::setPrintMenu(QMenu* menu) { btnYazdir->setMenu(menu); }

void PaymentPage::pageShown() {
    UpdateRemaining();
    if (txtCurrNakit->isEnabled()) txtCurrNakit->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavro::payment
