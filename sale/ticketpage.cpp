// The ticketing page's controls, their layout and wiring to the sale's navigation.
#include "sale/ticketpage.h"

#include <QAbstractEventDispatcher>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "kit/data/displayformat.h"
#include "kit/data/memtable.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/svgpicture.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/ticketpanels.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::sale {

using widgets::guard;

namespace {

constexpr int kTouch = 44;

QPushButton* button(const char* name, const QString& text, int tag, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    b->setProperty("tag", tag);
    b->setMinimumSize(120, kTouch);
    return b;
}

}  // namespace

TicketPage::TicketPage(shell::Context& context, SalePage& salePage, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_sale(salePage), m_saleAlive(&salePage) {
    setObjectName(QStringLiteral("shtYazdir"));
    declareTBilet(m_ctx.TBilet);
    declareTKart(m_ctx.TKart);
    if (!m_ctx.TBilet.active()) m_ctx.TBilet.open();
    if (!m_ctx.TKart.active()) m_ctx.TKart.open();
    dsBilet.setDataSet(&m_ctx.TBilet);
    dsKart.setDataSet(&m_ctx.TKart);
    buildControls();
    buildLayout();

    // The records are made before the page shows, so that it is laid out once, with them.
    connect(&m_sale, &SalePage::pageEntering, this,
            guard([this](int page) { onPageEntered(page); }));
    connect(&m_sale, &SalePage::basketTotalChanged, this,
            [this](double total) { lblTotal->setText(data::formatFloat(u"#,##0.00", total)); });
    connect(&m_sale, &SalePage::saleCleared, this, guard([this] { onSaleCleared(); }));
    m_sale.kartBilgiTamam = [this] { return KartBilgiTamam(); };
    sekmeleriAyarla();
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TicketPage::updateLocks);
    updateLocks();
}

void TicketPage::updateLocks() {
    const bool open = !m_ctx.FRezOlusturudu;
    if (btnSatis->isEnabled() == open && lblTotal->isEnabled() == open) return;
    btnSatis->setEnabled(open);
    lblTotal->setEnabled(open);
}

TicketPage::~TicketPage() {
    if (m_saleAlive) m_saleAlive->kartBilgiTamam = nullptr;
    // The panels write through the page: they go while it is whole.
    delete ctrlGridBilet;
    delete ctrlGridKart;
}

void TicketPage::buildControls() {
    QFont pageFont = font();
    pageFont.setPointSize(std::max(pageFont.pointSize(), 11));
    setFont(pageFont);

    pcBiletKart = new QTabWidget(this);
    pcBiletKart->setObjectName(QStringLiteral("pcBiletKart"));
    shtBiletler = new QWidget(pcBiletKart);
    shtBiletler->setObjectName(QStringLiteral("shtBiletler"));
    shtKartlar = new QWidget(pcBiletKart);
    shtKartlar->setObjectName(QStringLiteral("shtKartlar"));
    pcBiletKart->addTab(shtBiletler, widgets::svgIcon(QStringLiteral(":/sale/pictures/ticket.svg")),
                        QStringLiteral("Biletler"));
    pcBiletKart->addTab(shtKartlar, widgets::svgIcon(QStringLiteral(":/sale/pictures/card.svg")),
                        QStringLiteral("Kartlar"));

    ctrlGridBilet = new widgets::PanelGrid(shtBiletler);
    ctrlGridBilet->setObjectName(QStringLiteral("ctrlGridBilet"));
    ctrlGridBilet->setAccessibleName(QStringLiteral("Biletler"));
    ctrlGridBilet->setPanelHeight(100);
    ctrlGridBilet->setVisibleRows(6);
    ctrlGridBilet->setPanelFactory(
        [this](QWidget* parent) { return new BiletPaneli(*this, parent); });
    ctrlGridBilet->setDataSource(&dsBilet);

    ctrlGridKart = new widgets::PanelGrid(shtKartlar);
    ctrlGridKart->setObjectName(QStringLiteral("ctrlGridKart"));
    ctrlGridKart->setAccessibleName(QStringLiteral("Kartlar"));
    ctrlGridKart->setPanelHeight(150);
    ctrlGridKart->setVisibleRows(4);
    ctrlGridKart->setPanelFactory(
        [this](QWidget* parent) { return new KartPaneli(*this, parent); });
    // Children's cards are told apart at a glance.
    const QColor child(0xd4, 0xd4, 0xd4);
    const QColor face = palette().color(QPalette::Button);
    ctrlGridKart->setPanelColor([child, face](const data::DataSet& ds, int row) {
        return ds.valueAt(row, ds.field(TKartAlani::KISITIPI)).toString() == QLatin1String("CHILD")
                   ? child
                   : face;
    });
    ctrlGridKart->setDataSource(&dsKart);

    btnSatis = button("btnSatis", QStringLiteral("< Satış"), 0, this);
    lblTotal = button("lblTotal", QString(), 0, this);
    lblTotal->setAccessibleName(QStringLiteral("Sepet Toplamı"));
    QFont total = lblTotal->font();
    total.setPointSize(total.pointSize() + 4);
    total.setBold(true);
    lblTotal->setFont(total);
    lblTotal->setFlat(true);
    btnOdemeAl = button("btnOdemeAl", QStringLiteral("Ödeme Al >"), 2, this);
    QFont bold = btnOdemeAl->font();
    bold.setBold(true);
    btnOdemeAl->setFont(bold);
    DaryaAktar1 = button("DaryaAktar1", QStringLiteral("Dışarıya Aktar"), 0, this);
    DaryaAktar1->setToolTip(QStringLiteral("Satışın biletlerini CSV dosyasına aktar"));

    for (QPushButton* b : {btnSatis, lblTotal, btnOdemeAl}) {
        connect(b, &QPushButton::clicked, this, guard([this, b] {
                    if (m_ctx.navigation) m_ctx.navigation->goToPage(b->property("tag").toInt());
                }));
    }
    connect(DaryaAktar1, &QPushButton::clicked, this, guard([this] { DaryaAktar1Click(); }));
}

void TicketPage::buildLayout() {
    for (auto [tab, grid] : {std::pair{shtBiletler, ctrlGridBilet}, {shtKartlar, ctrlGridKart}}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(grid);
        l->addStretch();
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnSatis);
    bottom->addWidget(DaryaAktar1);
    bottom->addStretch(1);
    auto* toplamCaption = new QLabel(QStringLiteral("Toplam:"), this);
    toplamCaption->setBuddy(lblTotal);
    bottom->addWidget(toplamCaption);
    bottom->addWidget(lblTotal);
    bottom->addSpacing(12);
    bottom->addWidget(btnOdemeAl);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(6);
    page->addWidget(pcBiletKart, 1);
    page->addStretch();
    page->addLayout(bottom);
}

void TicketPage::kartSatirinaGit(int row) {
    data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || row < 0 || row >= kart.recordCount()) return;
    kart.checkBrowseMode();
    if (kart.recNo() != row + 1) kart.setRecNo(row + 1);
}

KartPaneli* TicketPage::kartPaneli(int row) const {
    return static_cast<KartPaneli*>(ctrlGridKart->contentOfRow(row));
}

}  // namespace tavro::sale
