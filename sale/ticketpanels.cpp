#include "sale/ticketpanels.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>

#include "kit/data/dataset.h"
#include "kit/data/displayformat.h"
#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/clicklabel.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/optionaldatebox.h"
#include "kit/widgets/photobox.h"
#include "kit/widgets/svgpicture.h"
#include "sale/guesttables.h"
#include "sale/ticketpage.h"

namespace tavro::sale {

namespace {

constexpr int kEditHeight = 30;

QLabel* value(const char* name, const QString& accessible, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleName(accessible);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

template <class Edit>
Edit* editor(const char* name, const QString& accessible, int maxLength, QWidget* parent) {
    auto* e = new Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    e->setPlaceholderText(accessible);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setFixedHeight(kEditHeight);
    return e;
}

widgets::PhotoBox* photoBox(const QSize& size, QWidget* parent) {
    auto* p = new widgets::PhotoBox(parent);
    p->setObjectName(QStringLiteral("RESIM"));
    p->setZoom(140);
    p->setFixedSize(size);
    return p;
}

QString dateText(const QVariant& v) {
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Writes what the cashier left in editor `e` of `panel`.
void connectEditor(widgets::PanelContent* panel, TicketPage& page, bool kart, PanelEditor& e) {
    QLineEdit* edit = e.edit;
    const int field = e.field;
    const QString* bound = &e.bound;
    QObject::connect(edit, &QLineEdit::editingFinished, panel,
                     widgets::guard([panel, &page, kart, edit, field, bound] {
                         if (panel->row() < 0 || edit->text() == *bound) return;
                         page.kayitYaz(kart, panel->row(), field, edit->text());
                     }));
}

}  // namespace

PanelCaptions::PanelCaptions(QWidget* owner) : m_owner(owner), m_font(owner->font()) {
    m_font.setPointSize(std::max(8, m_font.pointSize() - 1));
}

QSpacerItem* PanelCaptions::add(const QString& text) {
    const QFontMetrics fm(m_font);
    auto* room = new QSpacerItem(fm.horizontalAdvance(text) + 6, fm.height(), QSizePolicy::Fixed,
                                 QSizePolicy::Minimum);
    m_items.emplace_back(room, text);
    return room;
}

void PanelCaptions::paint(QPainter& p) const {
    p.setFont(m_font);
    p.setPen(m_owner->palette().color(QPalette::PlaceholderText));
    for (const auto& [room, text] : m_items)
        p.drawText(room->geometry(), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void bindEditor(PanelEditor& e, const QString& text) {
    e.bound = text;
    if (e.edit->hasFocus() && e.edit->isModified()) return;
    if (e.edit->text() != text) e.edit->setText(text);
    e.edit->setModified(false);
}

// ---- tickets ------------------------------------------------------------------------------

BiletPaneli::BiletPaneli(TicketPage& page, QWidget* parent)
    : widgets::PanelContent(parent), m_page(page) {
    namespace B = TBiletAlani;
    AD = editor<QLineEdit>("AD", QStringLiteral("Ad"), 100, this);
    SOYAD = editor<QLineEdit>("SOYAD", QStringLiteral("Soyad"), 100, this);
    KURUMADI = value("KURUMADI", QStringLiteral("Kurum Adı"), this);
    BILETTIPI = value("BILETTIPI", QStringLiteral("Bilet Tipi"), this);
    FIYATI = value("FIYATI", QStringLiteral("Fiyatı"), this);
    GECERLILIK = value("GECERLILIK", QStringLiteral("Geçerli"), this);
    ISLEMONYAKODU = value("ISLEMONYAKODU", QStringLiteral("PNR"), this);
    SIRANO = value("SIRANO", QStringLiteral("Sıra"), this);
    RESIM = photoBox(QSize(72, 88), this);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    g->addWidget(RESIM, 0, 0, 2, 1);
    g->addItem(m_captions.add(QStringLiteral("Ad, Soyad")), 0, 1);
    g->addWidget(AD, 0, 2);
    g->addWidget(SOYAD, 0, 3);
    g->addItem(m_captions.add(QStringLiteral("Kurum Adı")), 0, 4);
    g->addWidget(KURUMADI, 0, 5);
    g->addWidget(SIRANO, 0, 6, Qt::AlignRight);
    g->addItem(m_captions.add(QStringLiteral("Bilet Tipi/Fiyatı")), 1, 1);
    auto* tip = new QHBoxLayout;
    tip->addWidget(BILETTIPI, 1);
    tip->addWidget(FIYATI);
    g->addLayout(tip, 1, 2);
    auto* dates = new QHBoxLayout;
    dates->addItem(m_captions.add(QStringLiteral("Geçerli :")));
    dates->addWidget(GECERLILIK, 1);
    g->addLayout(dates, 1, 3);
    g->addItem(m_captions.add(QStringLiteral("PNR :")), 1, 4);
    g->addWidget(ISLEMONYAKODU, 1, 5, 1, 2);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    m_editors = {{AD, B::AD, {}}, {SOYAD, B::SOYAD, {}}};
    for (PanelEditor& e : m_editors) connectEditor(this, page, false, e);
    connect(RESIM, &widgets::PhotoBox::pictureChanged, this,
            widgets::guard([this](const QByteArray& jpeg) {
                if (row() >= 0) m_page.resimYaz(false, row(), jpeg);
            }));
}

void BiletPaneli::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_captions.paint(p);
}

void BiletPaneli::bindRow(const data::DataSet& ds, int row) {
    namespace B = TBiletAlani;
    auto v = [&](int f) { return ds.valueAt(row, ds.field(f)); };
    bindEditor(m_editors[0], v(B::AD).toString());
    bindEditor(m_editors[1], v(B::SOYAD).toString());
    KURUMADI->setText(v(B::KURUMADI).toString());
    BILETTIPI->setText(v(B::BILETTIPI).toString());
    FIYATI->setText(data::formatFloat(u"#,##0.00", v(B::FIYATI).toDouble()));
    GECERLILIK->setText(dateText(v(B::GECERLILIK)));
    ISLEMONYAKODU->setText(v(B::ISLEMONYAKODU).toString());
    SIRANO->setText(v(B::SIRANO).toString());
    RESIM->setJpeg(v(B::RESIM).toByteArray());
}

// ---- cards --------------------------------------------------------------------------------

KartPaneli::KartPaneli(TicketPage& page, QWidget* parent)
    : widgets::PanelContent(parent), m_page(page) {
    namespace K = TKartAlani;
    lblAdSoyad = new widgets::ClickLabel(QStringLiteral("Ad, Soyad"), this);
    lblAdSoyad->setObjectName(QStringLiteral("lblAdSoyad"));
    lblAdSoyad->setToolTip(QStringLiteral("Çift tıklayın: ilk kartın bilgileri tüm kartlara"));
    AD = editor<QLineEdit>("AD", QStringLiteral("Ad"), 100, this);
    SOYAD = editor<QLineEdit>("SOYAD", QStringLiteral("Soyad"), 100, this);
    KISITIPI = value("KISITIPI", QStringLiteral("Kart Tipi"), this);
    dbKartNo = editor<widgets::ButtonEdit>("dbKartNo", QStringLiteral("Kart No"), 100, this);
    dbKartNo->setButtonHint(QStringLiteral("Kartı okuyucudan oku"));
    dbKartNo->setButtonWidth(36);
    GECERLILIK = value("GECERLILIK", QStringLiteral("Geçerli"), this);
    ISLEMONYAKODU = value("ISLEMONYAKODU", QStringLiteral("PNR"), this);
    DOGUMTARIHI =
        editor<widgets::OptionalDateBox>("DOGUMTARIHI", QStringLiteral("Doğum Tarihi"), 10, this);
    DOGUMTARIHI->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    DOGUMTARIHI->setFixedWidth(110);
    PHONE = editor<QLineEdit>("PHONE", QStringLiteral("Cep Telefonu"), 100, this);
    VATNO = editor<QLineEdit>("VATNO", QStringLiteral("T.C. Kimlik No"), 11, this);
    EMAIL = editor<QLineEdit>("EMAIL", QStringLiteral("E-Mail"), 50, this);
    SIRANO = value("SIRANO", QStringLiteral("Sıra"), this);
    RESIM = photoBox(QSize(100, 124), this);
    auto pictureButton = [this](const char* name, const char* picture, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(
            widgets::svgIcon(QStringLiteral(":/sale/pictures/%1.svg").arg(QLatin1String(picture))));
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(36, 36);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        return b;
    };
    imKarteksi = pictureButton("imKarteksi", "minus", QStringLiteral("Bu kartı sil"));
    imgKartArti = pictureButton("imgKartArti", "plus", QStringLiteral("Bir kart daha"));
    lblKartYenileme = new widgets::ClickLabel(QStringLiteral("Kart Yenileme"), this);
    lblKartYenileme->setObjectName(QStringLiteral("lblKartYenileme"));
    lblKartYenileme->setProperty("tag", 1);
    lblKartUzat = new widgets::ClickLabel(QStringLiteral("Kart Uzat"), this);
    lblKartUzat->setObjectName(QStringLiteral("lblKartUzat"));
    lblKartUzat->setProperty("tag", 2);
    for (widgets::ClickLabel* l : {lblKartYenileme, lblKartUzat}) {
        l->setToolTip(QStringLiteral("Çift tıklayın"));
        l->setForegroundRole(QPalette::Link);
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }

    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    g->addWidget(RESIM, 0, 0, 4, 1, Qt::AlignTop);
    g->addWidget(lblAdSoyad, 0, 1);
    g->addWidget(AD, 0, 2);
    g->addWidget(SOYAD, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SIRANO, 1, Qt::AlignRight);
    buttons->addWidget(imKarteksi);
    buttons->addWidget(imgKartArti);
    g->addLayout(buttons, 0, 4, 1, 2);
    g->addItem(m_captions.add(QStringLiteral("Kart Tipi / ID")), 1, 1);
    g->addWidget(KISITIPI, 1, 2);
    g->addWidget(dbKartNo, 1, 3);
    g->addItem(m_captions.add(QStringLiteral("Geçerli :")), 1, 4);
    g->addWidget(GECERLILIK, 1, 5);
    g->addItem(m_captions.add(QStringLiteral("D. Tarihi/CepTel")), 2, 1);
    auto* birth = new QHBoxLayout;
    birth->addWidget(DOGUMTARIHI);
    birth->addWidget(PHONE, 1);
    g->addLayout(birth, 2, 2);
    auto* tc = new QHBoxLayout;
    tc->addItem(m_captions.add(QStringLiteral("T.C. Kimlik No")));
    tc->addWidget(VATNO, 1);
    g->addLayout(tc, 2, 3);
    g->addItem(m_captions.add(QStringLiteral("PNR :")), 2, 4);
    g->addWidget(ISLEMONYAKODU, 2, 5);
    g->addItem(m_captions.add(QStringLiteral("E-Mail")), 3, 1);
    g->addWidget(EMAIL, 3, 2);
    auto* renew = new QHBoxLayout;
    renew->addStretch();
    renew->addWidget(lblKartYenileme);
    renew->addSpacing(12);
    renew->addWidget(lblKartUzat);
    g->addLayout(renew, 3, 4, 1, 2);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 1);

    m_editors = {{AD, K::AD, {}},       {SOYAD, K::SOYAD, {}}, {dbKartNo, K::KARTID, {}},
                 {PHONE, K::PHONE, {}}, {VATNO, K::VATNO, {}}, {EMAIL, K::EMAIL, {}}};
    for (PanelEditor& e : m_editors) connectEditor(this, page, true, e);
    connect(DOGUMTARIHI, &widgets::OptionalDateBox::dateEdited, this,
            widgets::guard([this](const QDate& d) {
                if (row() >= 0)
                    m_page.kayitYaz(true, row(), TKartAlani::DOGUMTARIHI,
                                    d.isValid() ? QVariant(d) : QVariant());
            }));
    connect(RESIM, &widgets::PhotoBox::pictureChanged, this,
            widgets::guard([this](const QByteArray& jpeg) {
                if (row() >= 0) m_page.resimYaz(true, row(), jpeg);
            }));
    connect(dbKartNo, &widgets::ButtonEdit::buttonClicked, this,
            [this] { onRow([this] { m_page.cxDBButtonEdit1PropertiesButtonClick(); }); });
    connect(imKarteksi, &QToolButton::clicked, this,
            [this] { onRow([this] { m_page.imKarteksiClick(); }); });
    connect(imgKartArti, &QToolButton::clicked, this,
            [this] { onRow([this] { m_page.imgKartArtiClick(); }); });
    connect(lblAdSoyad, &widgets::ClickLabel::doubleClicked, this,
            [this] { onRow([this] { m_page.ilkKartBilgileriniKopyala(); }); });
    connect(lblKartYenileme, &widgets::ClickLabel::doubleClicked, this,
            [this] { onRow([this] { m_page.kartYenileUzat(1); }); });
    connect(lblKartUzat, &widgets::ClickLabel::doubleClicked, this,
            [this] { onRow([this] { m_page.kartYenileUzat(2); }); });
}

void KartPaneli::onRow(const std::function<void()>& action) {
    widgets::guarded([this, &action] {
        if (row() < 0) return;
        m_page.kartSatirinaGit(row());
        action();
    });
}

void KartPaneli::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_captions.paint(p);
}

void KartPaneli::bindRow(const data::DataSet& ds, int row) {
    namespace K = TKartAlani;
    auto v = [&](int f) { return ds.valueAt(row, ds.field(f)); };
    bindEditor(m_editors[0], v(K::AD).toString());
    bindEditor(m_editors[1], v(K::SOYAD).toString());
    bindEditor(m_editors[2], v(K::KARTID).toString());
    bindEditor(m_editors[3], v(K::PHONE).toString());
    bindEditor(m_editors[4], v(K::VATNO).toString());
    bindEditor(m_editors[5], v(K::EMAIL).toString());
    if (!(DOGUMTARIHI->hasFocus() && DOGUMTARIHI->isModified())) {
        DOGUMTARIHI->setDateRange(QDate(1900, 1, 1), os::Clock::today());
        DOGUMTARIHI->setDate(v(K::DOGUMTARIHI).toDate());
        DOGUMTARIHI->setModified(false);
    }
    KISITIPI->setText(v(K::KISITIPACIKLAMA).toString());
    KISITIPI->setToolTip(v(K::KISITIPI).toString());
    GECERLILIK->setText(dateText(v(K::GECERLILIK)));
    ISLEMONYAKODU->setText(v(K::ISLEMONYAKODU).toString());
    SIRANO->setText(v(K::SIRANO).toString());
    RESIM->setJpeg(v(K::RESIM).toByteArray());
    lblKartYenileme->setVisible(m_page.kartYenilemeGorunur());
}

}  // namespace tavro::sale
