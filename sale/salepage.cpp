// The sale page's controls, their layout and their wiring; the first-show steps; the page
// navigation and the page's own buttons.
#include "sale/salepage.h"

#include <QAbstractEventDispatcher>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/svgpicture.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/campaigncodes.h"
#include "sale/catalogue.h"
#include "sale/saletables.h"
#include "shell/config.h"
#include "shell/context.h"

// Builds the sale page in stages from the constructor: table hooks first, then the controls, the
// basket grid, the layout and finally the signal connections. The product and basket tables belong
// to the shared shell context, so the page hangs hooks on them that call back into it, and its
// destructor takes them off again. Which controls can be used follows from two facts, whether the
// basket has lines and whether the sale is committed, and updateLocks works this out again each
// time the event loop goes idle. Page changes run through goToPage, which may refuse with a
// message before the host is asked to switch. The first-show steps are separate methods that the
// constructor does not call.
static void initSaleResources() { Q_INIT_RESOURCE(sale); }

namespace tavro::sale {

using widgets::guard;

namespace {

// Room for a finger: the height of the page's buttons and editors.
constexpr int kTouch = 44;

// The tag travels as a dynamic property, which connectHandlers reads back to tell the buttons
// apart. The text keeps its & for the Alt shortcut while the accessible name drops it, so
// "&Yetişkin" is announced as "Yetişkin". The parent owns the button.
QPushButton* personButton(const QString& name, const QString& text, const QString& picture, int tag,
                          QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(text).remove(u'&'));
    b->setProperty("tag", tag);
    b->setIcon(widgets::svgIcon(picture));
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(96, 64);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = b->font();
    f.setBold(true);
    // The size is taken from the font inherited at this moment and then fixed on the button. The
    // page font therefore has to be set before the first call; a later change of the page's point
    // size would not reach these buttons.
    f.setPointSize(f.pointSize() + 1);
    b->setFont(f);
    return b;
}

// Both counts start at 1 and cannot go below it, so code that reads them needs no case for zero.
// The caption goes to the accessible name only; the visible label is made in buildLayout.
QSpinBox* countBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setAccessibleName(caption);
    s->setRange(1, 999);
    s->setValue(1);
    s->setFixedHeight(kTouch - 8);
    return s;
}

}  // namespace

// The order matters. declareTables binds dsSepet before buildBasketGrid hands it to the grid, and
// buildLayout needs each control to exist already. The BeforePost hook reads dtPicker, which is
// created only in buildControls, so nothing may be posted to the basket before that.
// connectHandlers comes after the starting values are set, so that setting them runs no handler.
SalePage::SalePage(shell::Context& context, QWidget* parent) : QWidget(parent), m_ctx(context) {
    // Registers the pictures before buildControls loads the first ":/sale/pictures" path.
    // Q_INIT_RESOURCE declares an outside function and does not work inside a namespace, which is
    // why the call is wrapped in a function above tavro::sale.
    initSaleResources();
    setObjectName(QStringLiteral("shtSatis"));
    TAcente.setName(QStringLiteral("TAcente"));
    TKampanya.setName(QStringLiteral("TKampanya"));
    TBiletTipi.setName(QStringLiteral("TBiletTipi"));
    // The three lookups get their database here but are opened later, in openSaleTables, so their
    // choosers have no rows while the page is being built.
    acenteSorgusu(TAcente, m_ctx.DB);
    kampanyaSorgusu(TKampanya, m_ctx.DB);
    biletTipiSorgusu(TBiletTipi, m_ctx.DB);
    declareTables();
    buildControls();
    buildBasketGrid();
    buildLayout();
    connectHandlers();
    m_ctx.navigation = this;
    // Locks follow the basket whenever the booth has nothing else to do.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SalePage::updateLocks);
    // Sets the first state directly, without waiting for the event loop to go idle for the first
    // time.
    updateLocks();
}

// The hooks capture this and sit on tables that belong to the context. Left in place, the next
// post, delete or close of the basket would call into a destroyed page. The context must outlive
// the page, since it is held by reference and written to here.
SalePage::~SalePage() {
    // Another page may have registered itself in the meantime; its pointer must stay.
    if (m_ctx.navigation == this) m_ctx.navigation = nullptr;
    m_ctx.TSepet.OnCalcFields = nullptr;
    // One loop can clear these because the hooks share a type. A hook added in declareTables has
    // to be added to this list as well.
    for (auto* hook : {&m_ctx.TSepet.AfterOpen, &m_ctx.TSepet.AfterPost, &m_ctx.TSepet.AfterDelete,
                       &m_ctx.TSepet.AfterInsert, &m_ctx.TSepet.AfterClose,
                       &m_ctx.TSepet.BeforePost, &m_ctx.TSepet.BeforeClose, &m_ctx.TUrun.AfterOpen})
        *hook = nullptr;
}

// Declares the product and basket tables and sets the hooks that keep totals and the changed flag
// up to date. Posting and deleting a line do both. Opening only works out the totals, as nothing
// has changed yet. Inserting only sets the flag, because the new line is not posted at that point
// and its post brings the totals. Closing also only sets the flag.
void SalePage::declareTables() {
    declareTUrun(m_ctx.TUrun);
    declareTSepet(m_ctx.TSepet);
    data::MemTable& sepet = m_ctx.TSepet;
    auto changed = [this](data::DataSet&) { m_ctx.FSepetDegisti = true; };
    auto totals = [this](data::DataSet&) { SepetToplamHesapla(); };
    sepet.AfterOpen = totals;
    sepet.AfterInsert = changed;
    sepet.AfterPost = [this](data::DataSet&) {
        m_ctx.FSepetDegisti = true;
        SepetToplamHesapla();
    };
    sepet.AfterDelete = [this](data::DataSet&) {
        m_ctx.FSepetDegisti = true;
        SepetToplamHesapla();
    };
    sepet.AfterClose = changed;
    sepet.BeforePost = [this](data::DataSet& t) {
        // Written only when it changes: each write works the calculated fields out again.
        data::Field* tarih = t.field(TSepetAlani::TARIH);
        // A posted line takes its visit date from the wheel, whatever was in the field before.
        // Since updateLocks disables the wheel and the date box once the basket has a line, the
        // user cannot give later lines another date.
        const QDate gun = dtPicker->date();
        const QVariant yazili = tarih->value();
        // The type is compared as well as the value, so an empty field or a date stored as text
        // counts as different and is written. With 5 May in the field and on the wheel, nothing is
        // written.
        if (yazili.typeId() != QMetaType::QDate || yazili.toDate() != gun) tarih->setAsDate(gun);
    };
    sepet.BeforeClose = [](data::DataSet& t) {
        // The lines go before the table closes. The exchange rates of the payment page are read
        // again there when their day has passed.
        static_cast<data::MemTable&>(t).emptyTable();
    };
    m_ctx.TUrun.AfterOpen = [this](data::DataSet&) { TUrunAfterOpen(); };
    dsSepet.setDataSet(&sepet);
}

// Creates the controls and gives them their starting values. No handler is connected yet, so
// choosing the ticket group or "no service" here triggers nothing. Each control gets an object
// name and an accessible name, the latter because many captions stand in separate labels or are
// missing altogether.
void SalePage::buildControls() {
    QFont pageFont = font();
    // Raises small fonts to 11 points and leaves larger ones alone: 9 becomes 11, 13 stays 13. A
    // font set in pixels reports -1 and becomes 11 too. The sizes further down are counted from
    // this one, so it has to come first.
    pageFont.setPointSize(std::max(pageFont.pointSize(), 11));
    setFont(pageFont);

    tcTasksState = new widgets::TileControl(this);
    tcTasksState->setObjectName(QStringLiteral("tcTasksState"));
    tcTasksState->setTitle(QStringLiteral("ÜRÜNLER"));
    tcTasksState->setTileSize(QSize(146, 104));
    QFont count(QStringLiteral("Segoe UI"));
    count.setPointSize(24);
    count.setBold(true);
    tcTasksState->setTextFont(1, count);
    tcTasksState->setTextColor(2, QColor(0x60, 0x60, 0x60));
    tileUrunler = tcTasksState->addGroup(QStringLiteral("tileUrunler"));
    for (const char* picture : {"ticket", "card", "attraction"})
        m_tilePictures << widgets::svgPixmap(
            QStringLiteral(":/sale/pictures/%1.svg").arg(QLatin1String(picture)), QSize(40, 40));

    rgUrunGrup = new widgets::RadioGroup(QStringLiteral("Ürün Grubu"), 3, this);
    rgUrunGrup->setObjectName(QStringLiteral("rgUrunGrup"));
    rgUrunGrup->addItem(QStringLiteral("&Kart"), GrupKart);
    rgUrunGrup->addItem(QStringLiteral("B&ilet"), GrupBilet);
    rgUrunGrup->addItem(QStringLiteral("&Diğer"), GrupDiger);
    rgUrunGrup->setValue(GrupBilet);

    gbTavro = new QGroupBox(this);
    gbTavro->setObjectName(QStringLiteral("gbTavro"));
    gbTavro->setAccessibleName(QStringLiteral("Acente, Kampanya ve Bilet Tipi"));
    cbAcente = new widgets::LookupCombo(gbTavro);
    cbAcente->setObjectName(QStringLiteral("cbAcente"));
    cbAcente->setAccessibleName(QStringLiteral("ACENTE / KURUM"));
    cbAcente->setAllowEmpty(true);
    cbAcente->setListSource(
        &TAcente, QStringLiteral("ID"),
        {QStringLiteral("COMPANYNAME"), QStringLiteral("PRICEPORTALSELLERNAME"),
         QStringLiteral("GRUP")},
        {QStringLiteral("Adı"), QStringLiteral("Şablon"), QStringLiteral("Tipi")});
    txtKampanya = new widgets::ButtonEdit(gbTavro);
    txtKampanya->setObjectName(QStringLiteral("txtKampanya"));
    txtKampanya->setPlaceholderText(QStringLiteral("Kampanya Kodu"));
    txtKampanya->setAccessibleName(QStringLiteral("Kampanya Kodu"));
    txtKampanya->setButtonHint(QStringLiteral("Kampanya kodunu kontrol et"));
    txtKampanya->setMaxLength(100);  // KAMPANYAKODU
    cbKampanya = new widgets::LookupCombo(gbTavro);
    cbKampanya->setObjectName(QStringLiteral("cbKampanya"));
    cbKampanya->setAccessibleName(QStringLiteral("KAMPANYA"));
    cbKampanya->setListSource(&TKampanya, QStringLiteral("ID"),
                              {QStringLiteral("NAME"), QStringLiteral("NOTES")},
                              {QStringLiteral("Kampanya"), QStringLiteral("Açıklama")});
    // Starts disabled, like cbKomisyonlu below. updateLocks only ever switches these two off, when
    // the sale is committed; it does not switch them on again when the sale is open.
    cbKampanya->setEnabled(false);
    cbBiletTipi = new widgets::LookupCombo(gbTavro);
    cbBiletTipi->setObjectName(QStringLiteral("cbBiletTipi"));
    cbBiletTipi->setAccessibleName(QStringLiteral("BİLET TİPİ"));
    cbBiletTipi->setAllowEmpty(true);
    cbBiletTipi->setListSource(&TBiletTipi, QStringLiteral("ID"), {QStringLiteral("TICKETTYPE")},
                               {QStringLiteral("Bilet Tipi")});
    cbKomisyonlu = new QCheckBox(QStringLiteral("Komisyonsuz Fiyat"), gbTavro);
    cbKomisyonlu->setObjectName(QStringLiteral("cbKomisyonlu"));
    cbKomisyonlu->setAccessibleName(cbKomisyonlu->text());
    cbKomisyonlu->setEnabled(false);
    seKampanyaMinKisi = new QSpinBox(gbTavro);
    seKampanyaMinKisi->setObjectName(QStringLiteral("seKampanyaMinKisi"));
    seKampanyaMinKisi->setAccessibleName(QStringLiteral("Kampanya en az kişi"));
    seKampanyaMaxKisi = new QSpinBox(gbTavro);
    seKampanyaMaxKisi->setObjectName(QStringLiteral("seKampanyaMaxKisi"));
    seKampanyaMaxKisi->setAccessibleName(QStringLiteral("Kampanya en çok kişi"));
    seKampanyaMinKisi->setPrefix(QStringLiteral("En az "));
    seKampanyaMaxKisi->setPrefix(QStringLiteral("En çok "));
    // These two only show the campaign's limits: read-only, without arrows and hidden at first.
    // The wide range matters because a spin box clamps what it is given; with Qt's default maximum
    // of 99, a minimum of 250 would turn into 99, and goToPage compares the guest count with this
    // very value.
    for (QSpinBox* s : {seKampanyaMinKisi, seKampanyaMaxKisi}) {
        s->setRange(0, 100000);
        s->setReadOnly(true);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setVisible(false);
    }
    cbWebServis = new widgets::ImageCombo(gbTavro);
    cbWebServis->setObjectName(QStringLiteral("cbWebServis"));
    cbWebServis->setAccessibleName(QStringLiteral("Kod Servisi"));
    cbWebServis->addChoice(widgets::svgIcon(QStringLiteral(":/sale/pictures/operator.svg")),
                           QStringLiteral("Turk Telekom"), ServisTurkTelekom);
    cbWebServis->addChoice(widgets::svgIcon(QStringLiteral(":/sale/pictures/voucher.svg")),
                           QStringLiteral("Vendaro"), ServisVendaro);
    cbWebServis->addChoice(widgets::svgIcon(QStringLiteral(":/sale/pictures/none.svg")),
                           QStringLiteral("Servis Seçiniz"), ServisYok);
    cbWebServis->setValue(ServisYok);

    tsMisafir = new widgets::RadioGroup(QStringLiteral("Misafir"), 2, this);
    tsMisafir->setObjectName(QStringLiteral("tsMisafir"));
    // The values run against the button order: domestic is added first and has the value 1,
    // foreign comes second with 0. button(0) below therefore means the domestic button, while
    // setValue(0) in applyGuestOrigin chooses foreign. The grid's guest pictures follow the
    // values.
    tsMisafir->addItem(QStringLiteral("&Yerli"), 1)
        ->setIcon(widgets::svgIcon(QStringLiteral(":/sale/pictures/domestic.svg")));
    tsMisafir->addItem(QStringLiteral("Yaba&ncı"), 0)
        ->setIcon(widgets::svgIcon(QStringLiteral(":/sale/pictures/foreign.svg")));

    dtTarih = new widgets::DateBox(this);
    dtTarih->setObjectName(QStringLiteral("dtTarih"));
    dtTarih->setAccessibleName(QStringLiteral("Ziyaret Tarihi"));
    dtPicker = new widgets::DateWheel(this);
    dtPicker->setObjectName(QStringLiteral("dtPicker"));
    dtPicker->setAccessibleName(QStringLiteral("Ziyaret Tarihi Çarkı"));
    dtPicker->setFixedHeight(84);

    pnlKisiSec = new QWidget(this);
    pnlKisiSec->setObjectName(QStringLiteral("pnlKisiSec"));
    pnlKisiSec->setAccessibleName(QStringLiteral("Kişi Seçimi"));
    btnYetiskin = personButton(QStringLiteral("btnYetiskin"), QStringLiteral("&Yetişkin"),
                               QStringLiteral(":/sale/pictures/adult.svg"), Yetiskin, pnlKisiSec);
    btnCocuk = personButton(QStringLiteral("btnCocuk"), QStringLiteral("&Çocuk"),
                            QStringLiteral(":/sale/pictures/child.svg"), Cocuk, pnlKisiSec);
    btnBebek = personButton(QStringLiteral("btnBebek"), QStringLiteral("&Bebek"),
                            QStringLiteral(":/sale/pictures/baby.svg"), Bebek, pnlKisiSec);
    btnEngelli = personButton(QStringLiteral("btnEngelli"), QStringLiteral("&Engelli"),
                              QStringLiteral(":/sale/pictures/disabled.svg"), Engelli, pnlKisiSec);
    // Hidden, yet still laid out, connected and locked like the other person buttons, so making it
    // visible is all it takes to use it. A hidden widget takes no room in the row.
    btnEngelli->setVisible(false);
    // The tag -1 stands for no person type. This button has its own handler in connectHandlers and
    // is left out of updateLocks, so it stays usable after the sale is committed, when clearing is
    // the only way on.
    btnTemizle = personButton(QStringLiteral("btnTemizle"), QStringLiteral("&Temizle"),
                              QStringLiteral(":/sale/pictures/clear.svg"), -1, pnlKisiSec);
    // Alt+Y would collide with "Yerli"; the person buttons keep the first letters.
    tsMisafir->button(0)->setText(QStringLiteral("Yer&li"));

    gbAdet = new QGroupBox(QStringLiteral("Adet"), this);
    gbAdet->setObjectName(QStringLiteral("gbAdet"));
    gbAdet->setAccessibleName(QStringLiteral("Adet"));
    sbAdet = countBox(QStringLiteral("sbAdet"), QStringLiteral("PNR"), gbAdet);
    biletAdet = countBox(QStringLiteral("biletAdet"), QStringLiteral("Bilet"), gbAdet);
    cbKartPNR1 = new QCheckBox(QStringLiteral("KartPNR 1"), gbAdet);
    cbKartPNR1->setObjectName(QStringLiteral("cbKartPNR1"));
    cbKartPNR1->setAccessibleName(cbKartPNR1->text());

    btnBul = new QPushButton(QStringLiteral("B&ul"), this);
    btnBul->setObjectName(QStringLiteral("btnBul"));
    btnBul->setAccessibleName(QStringLiteral("Bul"));
    btnInfo = new QToolButton(this);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    btnInfo->setText(QStringLiteral("İşlemler"));
    btnInfo->setAccessibleName(QStringLiteral("İşlemler"));
    btnInfo->setPopupMode(QToolButton::MenuButtonPopup);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAccessibleName(QStringLiteral("Kapat"));

    lblToplam = new QLabel(this);
    lblToplam->setObjectName(QStringLiteral("lblToplam"));
    lblToplam->setAccessibleName(QStringLiteral("Sepet Toplamı"));
    lblToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal2 = new QPushButton(this);
    lblTotal2->setObjectName(QStringLiteral("lblTotal2"));
    lblTotal2->setAccessibleName(QStringLiteral("Sepet Toplamı"));
    lblTotal2->setFlat(true);
    // The tag is the page number that connectHandlers passes to goToPage. The large total and
    // btnBiletle both carry 1, so pressing either does the same.
    lblTotal2->setProperty("tag", 1);
    btnBiletle = new QPushButton(QStringLiteral("Biletle >"), this);
    btnBiletle->setObjectName(QStringLiteral("btnBiletle"));
    btnBiletle->setAccessibleName(QStringLiteral("Biletle"));
    btnBiletle->setProperty("tag", 1);
    // The key works only while the button is enabled, so F9 does nothing until the basket has a
    // line.
    btnBiletle->setShortcut(QKeySequence(Qt::Key_F9));
    QFont big = font();
    // Counted from the page font: at 11 points the total button and btnBiletle get 18, and the
    // plain total label below gets 13.
    big.setPointSize(big.pointSize() + 7);
    big.setBold(true);
    lblTotal2->setFont(big);
    btnBiletle->setFont(big);
    QFont toplam = font();
    toplam.setPointSize(toplam.pointSize() + 2);
    toplam.setBold(true);
    lblToplam->setFont(toplam);
    btnBiletle->setMinimumSize(180, 52);

    // The choosers share the group's height; 36 pixels still take a finger.
    for (QWidget* w : std::initializer_list<QWidget*>{cbAcente, txtKampanya, cbKampanya,
                                                      cbBiletTipi, cbWebServis, dtTarih})
        w->setFixedHeight(kTouch - 8);
    for (QWidget* w : std::initializer_list<QWidget*>{btnBul, btnInfo, btnKapat})
        w->setMinimumHeight(kTouch);
    for (QWidget* w : std::initializer_list<QWidget*>{btnBul, btnInfo, btnKapat})
        w->setMinimumWidth(110);
}

// Describes one basket line as a row of items, shown in the order they are added. An item's field
// names the TSepet column it displays. Its name is what the grid reports on a click, so the button
// names here must match the comparisons in connectHandlers.
void SalePage::buildBasketGrid() {
    using Item = widgets::PanelGrid::Item;
    using Kind = widgets::PanelGrid::ItemKind;
    cGrdSatis = new widgets::PanelGrid(this);
    cGrdSatis->setObjectName(QStringLiteral("cGrdSatis"));
    cGrdSatis->setAccessibleName(QStringLiteral("Sepet"));
    cGrdSatis->setVisibleRows(5);
    cGrdSatis->setPanelHeight(42);
    QFont bold = font();
    bold.setBold(true);
    QFont whole = font();
    whole.setPointSize(font().pointSize() + 4);
    whole.setBold(true);
    QFont small = font();
    small.setPointSize(std::max(8, font().pointSize() - 1));
    auto picture = [](const char* name) {
        return widgets::svgPixmap(QStringLiteral(":/sale/pictures/%1.svg").arg(QLatin1String(name)),
                                  QSize(30, 30));
    };
    auto button = [](const char* name, const char* pic, const char* hint) {
        Item i;
        i.kind = Kind::Button;
        i.name = QLatin1String(name);
        i.icon = widgets::svgIcon(QStringLiteral(":/sale/pictures/%1.svg").arg(QLatin1String(pic)));
        i.hint = QString::fromUtf8(hint);
        return i;
    };
    // Text columns use either a stretch with width 0 or a fixed width with stretch 0. The
    // description and the two names stretch; count, currency and amount keep fixed widths.
    auto text = [](const char* name, const char* field, int stretch, int width, Qt::Alignment align,
                   const QFont& f, const char* caption) {
        Item i;
        i.name = QLatin1String(name);
        i.field = QLatin1String(field);
        i.stretch = stretch;
        i.width = width;
        i.alignment = align;
        i.font = f;
        i.caption = QString::fromUtf8(caption);
        return i;
    };
    Item kisi;
    kisi.kind = Kind::Picture;
    kisi.name = QStringLiteral("imgKisiTipi");
    kisi.field = QStringLiteral("KISITIPI");
    kisi.width = 34;
    kisi.caption = QStringLiteral("Kişi Tipi");
    // Pictures and names are two lists matched by position. Name t comes from kisiTipiAciklama(t),
    // so the pictures have to follow the same numbering. A new person type needs a picture here,
    // or the lists differ in length.
    for (const char* p : {"adult", "child", "baby", "disabled", "guide"})
        kisi.pictures << picture(p);
    for (int t = 0; t < kKisiTipiSayisi; ++t) kisi.pictureNames << kisiTipiAciklama(t);
    // Copying keeps the picture kind and the width of 34. Name, field, caption and both lists must
    // then be replaced, or the guest column would show person types. Position 0 is foreign and 1
    // domestic, the same values as in tsMisafir.
    Item misafir = kisi;
    misafir.name = QStringLiteral("imgMisafirTipi");
    misafir.field = QStringLiteral("MISAFIRTIPI");
    misafir.caption = QStringLiteral("Misafir");
    misafir.pictures = {picture("foreign"), picture("domestic")};
    misafir.pictureNames = {misafirTipAciklama(0), misafirTipAciklama(1)};

    Item aciklama =
        text("ACIKLAMA", "ACIKLAMA", 5, 0, Qt::AlignLeft | Qt::AlignVCenter, bold, "Açıklama");
    aciklama.clickable = true;
    cGrdSatis->addItem(kisi);
    cGrdSatis->addItem(misafir);
    cGrdSatis->addItem(aciklama);
    cGrdSatis->addItem(text("KAMPANYAADI", "KAMPANYAADI", 2, 0, Qt::AlignLeft | Qt::AlignVCenter,
                            small, "Kampanya"));
    cGrdSatis->addItem(text("BILETTIPI", "BILETTIPI", 2, 0, Qt::AlignLeft | Qt::AlignVCenter, small,
                            "Bilet Tipi"));
    cGrdSatis->addItem(button("Image1", "minus", "Bir eksilt"));
    cGrdSatis->addItem(text("MIKTAR", "MIKTAR", 0, 40, Qt::AlignCenter, whole, "Adet"));
    cGrdSatis->addItem(button("Image2", "plus", "Bir artır"));
    cGrdSatis->addItem(
        text("DOVIZ", "DOVIZ", 0, 40, Qt::AlignRight | Qt::AlignVCenter, small, "Döviz"));
    // The amount is spread over two columns. The whole part is large and right-aligned, the
    // fraction small, left-aligned and at the top, so the two meet and read as one figure.
    cGrdSatis->addItem(
        text("TUTARNET", "TUTARNET", 0, 96, Qt::AlignRight | Qt::AlignVCenter, whole, "Tutar"));
    cGrdSatis->addItem(
        text("TUTARKUSUR", "TUTARKUSUR", 0, 34, Qt::AlignLeft | Qt::AlignTop, small, "Kuruş"));
    Item sebep = button("Image4", "reason", "Sebep ve izin veren yetkili");
    // The reason button depends on the same column that sebeplerTamam tests: a line with something
    // in it must have a reason and an approver before page 2 opens.
    sebep.showWhen = QStringLiteral("BILETTIPISECENEKLER");
    cGrdSatis->addItem(sebep);
    cGrdSatis->addItem(button("Image3", "delete", "Satırı sil"));
    cGrdSatis->setDataSource(&dsSepet);
    cGrdSatis->setVisible(false);
}

// Places the controls: products and counts on the left, the choosers, dates and person buttons on
// the right, the basket grid below and the button row at the bottom. The upper part has the only
// stretch in the page's column, so it takes the spare height and the grid keeps the height it asks
// for.
void SalePage::buildLayout() {
    auto* form = new QFormLayout(gbTavro);
    form->setContentsMargins(8, 6, 8, 6);
    form->setVerticalSpacing(6);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(QStringLiteral("ACENTE / KURUM"), cbAcente);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(txtKampanya, 1);
    codeRow->addWidget(seKampanyaMinKisi);
    codeRow->addWidget(seKampanyaMaxKisi);
    form->addRow(QStringLiteral("KAMPANYA KODU"), codeRow);
    auto* serviceRow = new QHBoxLayout;
    serviceRow->addWidget(cbWebServis, 1);
    serviceRow->addWidget(cbKomisyonlu);
    form->addRow(QStringLiteral("SERVİS"), serviceRow);
    form->addRow(QStringLiteral("KAMPANYA"), cbKampanya);
    form->addRow(QStringLiteral("BİLET TİPİ"), cbBiletTipi);

    auto* adet = new QHBoxLayout(gbAdet);
    adet->setContentsMargins(8, 2, 8, 4);
    auto* pnrLabel = new QLabel(QStringLiteral("PNR"), gbAdet);
    pnrLabel->setBuddy(sbAdet);
    auto* biletLabel = new QLabel(QStringLiteral("Bilet"), gbAdet);
    biletLabel->setBuddy(biletAdet);
    adet->addWidget(pnrLabel);
    adet->addWidget(sbAdet, 1);
    adet->addSpacing(12);
    adet->addWidget(biletLabel);
    adet->addWidget(biletAdet, 1);
    adet->addSpacing(12);
    adet->addWidget(cbKartPNR1);

    auto* persons = new QHBoxLayout(pnlKisiSec);
    persons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btnYetiskin, btnCocuk, btnBebek, btnEngelli, btnTemizle})
        persons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(rgUrunGrup);
    left->addWidget(tcTasksState, 1);
    left->addWidget(gbAdet);

    auto* dates = new QVBoxLayout;
    dates->addWidget(dtTarih);
    dates->addWidget(dtPicker);
    dates->addStretch();
    auto* originColumn = new QVBoxLayout;
    originColumn->addWidget(tsMisafir);
    originColumn->addStretch();
    auto* originDates = new QHBoxLayout;
    originDates->addLayout(originColumn, 2);
    originDates->addLayout(dates, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(gbTavro);
    right->addLayout(originDates);
    right->addWidget(pnlKisiSec);
    right->addStretch(1);

    // Three tiles a row on the left; the choosers take the rest.
    auto* leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // With tiles 146 wide this gives 3 * (146 + 8) + 24 = 486 pixels. It reads the tile size set
    // in buildControls, so a different tile width still leaves three to a row.
    leftColumn->setFixedWidth(3 * (tcTasksState->tileSize().width() + 8) + 24);
    auto* top = new QHBoxLayout;
    top->addWidget(leftColumn);
    top->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnBul);
    bottom->addWidget(btnInfo);
    bottom->addWidget(btnKapat);
    bottom->addStretch(1);
    auto* toplamCaption = new QLabel(QStringLiteral("Toplam:"), this);
    toplamCaption->setBuddy(lblToplam);
    bottom->addWidget(toplamCaption);
    bottom->addWidget(lblToplam);
    bottom->addSpacing(12);
    bottom->addWidget(lblTotal2);
    bottom->addWidget(btnBiletle);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(6);
    page->addLayout(top, 1);
    page->addWidget(cGrdSatis);
    page->addLayout(bottom);

    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from start to end; out of order, a later call would pull the chain apart. A radio
    // group enters through its first button. A new control belongs between its two neighbours,
    // which means splitting one pair into two.
    setTabOrder(rgUrunGrup->button(0), tcTasksState);
    setTabOrder(tcTasksState, cbAcente);
    setTabOrder(cbAcente, txtKampanya);
    setTabOrder(txtKampanya, cbWebServis);
    setTabOrder(cbWebServis, cbKampanya);
    setTabOrder(cbKampanya, cbBiletTipi);
    setTabOrder(cbBiletTipi, cbKomisyonlu);
    setTabOrder(cbKomisyonlu, tsMisafir->button(0));
    setTabOrder(tsMisafir->button(0), dtTarih);
    setTabOrder(dtTarih, dtPicker);
    setTabOrder(dtPicker, btnYetiskin);
    setTabOrder(btnYetiskin, btnCocuk);
    setTabOrder(btnCocuk, btnBebek);
    setTabOrder(btnBebek, btnTemizle);
    setTabOrder(btnTemizle, cGrdSatis);
    setTabOrder(cGrdSatis, btnBiletle);
}

// Connects the controls to the page's handlers, each one wrapped in guard. A new handler should be
// wrapped too, since Qt does not support exceptions leaving a slot. From here on, setting a value
// in code can run the handlers just as a user's change does.
void SalePage::connectHandlers() {
    connect(rgUrunGrup, &widgets::RadioGroup::valueChanged, this,
            guard([this] { rgUrunGrupPropertiesChange(); }));
    connect(tcTasksState, &widgets::TileControl::tileClicked, this,
            guard([this](int, int tag) { tileClick(tag); }));
    connect(cbAcente, &widgets::LookupCombo::keyValueChanged, this,
            guard([this] { cbAcentePropertiesChange(); }));
    connect(tsMisafir, &widgets::RadioGroup::valueChanged, this,
            guard([this] { tsMisafirPropertiesChange(); }));
    connect(dtTarih, &QDateEdit::dateChanged, this, guard([this] { dtTarihPropertiesChange(); }));
    connect(dtPicker, &widgets::DateWheel::dateChanged, this, guard([this] { dtPickerChange(); }));
    connect(txtKampanya, &widgets::ButtonEdit::exited, this, guard([this] { txtKampanyaExit(); }));
    connect(txtKampanya, &widgets::ButtonEdit::buttonClicked, this,
            guard([this] { txtKampanyaPropertiesButtonClick(); }));
    connect(cbWebServis, &widgets::ImageCombo::valueChanged, this,
            guard([this] { cbWebServisPropertiesChange(); }));
    for (QPushButton* b : {btnYetiskin, btnCocuk, btnBebek, btnEngelli}) {
        // Read once and kept in the lambda, so changing the property afterwards has no effect on
        // the person buttons. The two page buttons below read their tag at the moment of the click
        // instead.
        const int tag = b->property("tag").toInt();
        connect(b, &QPushButton::clicked, this, guard([this, tag] { btnKisiSecClick(tag); }));
    }
    connect(btnTemizle, &QPushButton::clicked, this, guard([this] { btnTemizleClick(true); }));
    connect(cGrdSatis, &widgets::PanelGrid::itemClicked, this,
            guard([this](const QString& item, int) {
                // Items are told apart by the names given in buildBasketGrid; a name not listed
                // here is ignored. The second argument of the signal is not passed on to the
                // handlers.
                if (item == QLatin1String("Image1"))
                    Image1Click();
                else if (item == QLatin1String("Image2"))
                    Image2Click();
                else if (item == QLatin1String("Image3"))
                    Image3Click();
                else if (item == QLatin1String("Image4"))
                    Image4Click();
                else if (item == QLatin1String("ACIKLAMA"))
                    cGrdSatisACIKLAMAClick();
            }));
    for (QPushButton* b : {btnBiletle, lblTotal2}) {
        connect(b, &QPushButton::clicked, this,
                guard([this, b] { goToPage(b->property("tag").toInt()); }));
    }
    connect(btnBul, &QPushButton::clicked, this, guard([this] { btnBulClick(); }));
    connect(btnInfo, &QToolButton::clicked, this, guard([this] { btnInfoClick(); }));
    connect(btnKapat, &QPushButton::clicked, this, guard([this] { btnKapatClick(); }));
}

// ---- first show ---------------------------------------------------------------------------

void SalePage::applyDateLimits() {
    const QDate today = os::Clock::today();
    // Both limits are set before the dates, so no earlier day can be chosen in either control. The
    // handlers are already connected by now, so a date that changes here runs them.
    dtTarih->setMinimumDate(today);
    dtPicker->setMinimumDate(today);
    dtPicker->setDate(today);
    dtTarih->setDate(today);
}

void SalePage::styleEditorButtons() {
    cbAcente->setButtonWidth(40);
    cbKampanya->setButtonWidth(40);
    cbBiletTipi->setButtonWidth(40);
    dtTarih->setButtonWidth(40);
    cbWebServis->setButtonWidth(40);
    txtKampanya->setButtonWidth(40);
}

// Needs declareTables to have run, because opening fires the hooks: TUrunAfterOpen for the
// products and the totals for the basket. These first two are opened without a guard, so an error
// thrown there reaches the caller and the lookups are not opened.
void SalePage::openSaleTables() {
    m_ctx.TUrun.open();
    m_ctx.TSepet.open();
    for (data::SqlDataSet* lookup : {&TAcente, &TKampanya, &TBiletTipi}) {
        // One failing lookup leaves its chooser empty; the others still open.
        widgets::guarded([lookup] { lookup->open(); });
    }
}

void SalePage::applyGuestOrigin() {
    // Only 0 (foreign) and 1 (domestic) are values of the radio group. With anything else, say 2,
    // an empty value is passed so that no origin is assumed for the guest.
    tsMisafir->setValue(m_ctx.FMarketSec == 0 || m_ctx.FMarketSec == 1 ? QVariant(m_ctx.FMarketSec)
                                                                       : QVariant());
}

// ---- locks and navigation -----------------------------------------------------------------

bool SalePage::hasBasket() const { return m_ctx.TSepet.active() && !m_ctx.TSepet.isEmpty(); }

// Works the enabled states out from the basket and the commit flag instead of having each handler
// switch controls. It runs every time the event loop is about to wait, so it must stay cheap and
// return early when nothing has changed. As a result, a control switched elsewhere keeps that
// setting until the state next changes.
void SalePage::updateLocks() {
    const bool basket = hasBasket();
    // A committed sale is frozen: nothing of it changes until it is cleared.
    const bool open = !m_ctx.FRezOlusturudu;
    // Bit 0 is a filled basket, bit 1 an open sale. An empty open sale gives 2: agency and dates
    // are free, btnBiletle is off. The first line makes it 3: agency and dates lock, btnBiletle
    // comes on. Committing makes it 1: the choosers and person buttons go off, while btnBiletle
    // stays on for the filled basket.
    const int state = (basket ? 1 : 0) | (open ? 2 : 0);
    if (state == m_lockState) return;
    m_lockState = state;
    cbAcente->setEnabled(!basket && open);
    dtPicker->setEnabled(!basket && open);
    dtTarih->setEnabled(!basket && open);
    btnBiletle->setEnabled(basket);
    lblTotal2->setEnabled(basket);
    txtKampanya->setEnabled(open);
    cbWebServis->setEnabled(open);
    cbBiletTipi->setEnabled(open);
    tsMisafir->setEnabled(open);
    for (QPushButton* b : {btnYetiskin, btnCocuk, btnBebek, btnEngelli}) b->setEnabled(open);
    if (!open) {
        cbKampanya->setEnabled(false);
        cbKomisyonlu->setEnabled(false);
    }
}

// Looks for the first basket line whose ticket type asks for a reason but lacks the reason or the
// approver. Rows are read by number, so the table's current line does not move. A closed or empty
// basket passes. On failure the line's description goes to eksik, which may be null; on success
// eksik is left as it was.
bool SalePage::sebeplerTamam(QString* eksik) const {
    const data::MemTable& t = m_ctx.TSepet;
    if (!t.active()) return true;
    const data::Field* secenekler = t.fieldByName(u"BILETTIPISECENEKLER");
    const data::Field* sebep = t.fieldByName(u"BILETTIPISECENEK");
    const data::Field* yetkili = t.fieldByName(u"BILETTIPIYETKILI");
    const data::Field* aciklama = t.fieldByName(u"ACIKLAMA");
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.valueAt(r, secenekler).toString().isEmpty()) continue;
        // Both entries are required, and blanks do not count: a reason of two spaces is treated as
        // missing.
        if (t.valueAt(r, sebep).toString().trimmed().isEmpty() ||
            t.valueAt(r, yetkili).toString().trimmed().isEmpty()) {
            if (eksik) *eksik = t.valueAt(r, aciklama).toString();
            return false;
        }
    }
    return true;
}

// Returns false after showing a message when the move is refused; in that case the page does not
// change and no signal is sent. Each target has its own condition, and a number other than 0, 1 or
// 2 passes unchecked.
bool SalePage::goToPage(int target) {
    widgets::Dialogs& d = widgets::Dialogs::instance();
    if (target == 2) {
        // kartBilgiTamam is optional: when it is not set, this check is skipped and the move goes
        // on to the reasons.
        if (kartBilgiTamam && !kartBilgiTamam()) {
            d.message(QStringLiteral("Lütfen kişi bilgilerini eksiksiz doldurun!"),
                      widgets::MessageKind::Warning);
            return false;
        }
        // The reason dialog can be closed without a reason; the payment waits for it.
        QString eksik;
        if (!sebeplerTamam(&eksik)) {
            d.message(QStringLiteral("Bilet tipi için sebep ve izin veren yetkili girilmelidir: ") +
                          eksik,
                      widgets::MessageKind::Warning);
            return false;
        }
    } else if (target == 1) {
        // Applies only while minimumActive says so. With a campaign minimum of 10, 9 paying guests
        // are refused and 10 pass. The test comes before checkBrowseMode, so a refused move leaves
        // the basket table untouched.
        if (minimumActive() && m_ctx.FUcretliAdet < seKampanyaMinKisi->value()) {
            d.message(QStringLiteral("Kişi Sayısı Kampanya Min Kişi Sayısından az."),
                      widgets::MessageKind::Warning);
            return false;
        }
        if (m_ctx.TSepet.active()) m_ctx.TSepet.checkBrowseMode();
    } else if (target == 0) {
        if (m_ctx.TKart.active() && !m_ctx.TKart.isEmpty()) m_ctx.TKart.checkBrowseMode();
    }
    // Listeners get one signal before the switch and one after it. Both are sent even without a
    // host, and the move still counts as done.
    emit pageEntering(target);
    if (m_ctx.host) m_ctx.host->showPage(target);
    emit pageEntered(target);
    return true;
}

void SalePage::btnBulClick() {
    // The windows service is optional; without it the button does nothing.
    if (m_ctx.windows) m_ctx.windows->openSearch(shell::SearchPage::Arama);
}

void SalePage::btnInfoClick() {
    widgets::Dialogs::instance().message(QStringLiteral("System MAC-ADDRESS : ") +
                                         shell::MacAdresiBul(QStringLiteral("\\\\localhost")));
}

void SalePage::btnKapatClick() {
    // The question is asked first, and a refusal changes nothing. The page does not close itself:
    // ending the program is left to the host, and without a host a yes has no effect.
    if (!widgets::Dialogs::instance().confirm(QStringLiteral("Programdan Kapatılsın mı??"))) return;
    if (m_ctx.host) m_ctx.host->endProgram();
}

}  // namespace tavro::sale
