#pragma once
// The panels of the ticketing page: one ticket record (BiletPaneli) or one card record
// (KartPaneli) with its editors. A panel shows the row the grid binds it to; what the cashier
// types is written to that row through the page when an editor is left.
#include <QFont>
#include <QList>
#include <vector>

#include "kit/widgets/panelgrid.h"

class QLabel;
class QLineEdit;
class QPainter;
class QSpacerItem;
class QToolButton;

namespace tavro::widgets {
class ButtonEdit;
class ClickLabel;
class OptionalDateBox;
class PhotoBox;
}  // namespace tavro::widgets

namespace tavro::sale {

class TicketPage;

// Captions a panel paints itself in the room its layout keeps for them: a page shows many of
// them, and a caption made a widget costs the page's show more than the rest of its panel.
class PanelCaptions {
  public:
    explicit PanelCaptions(QWidget* owner);
    // Room for `text` in a layout (the layout owns it).
    QSpacerItem* add(const QString& text);
    void paint(QPainter& p) const;

  private:
    QWidget* m_owner;
    QFont m_font;
    std::vector<std::pair<QSpacerItem*, QString>> m_items;
};

// An editor of a panel and the field it writes.
struct PanelEditor {
    QLineEdit* edit;
    int field;
    QString bound;  // the text of the value it was bound to
};

class BiletPaneli : public widgets::PanelContent {
  public:
    BiletPaneli(TicketPage& page, QWidget* parent);
    void bindRow(const data::DataSet& ds, int row) override;

    QLineEdit* AD;
    QLineEdit* SOYAD;
    QLabel* KURUMADI;
    QLabel* BILETTIPI;
    QLabel* FIYATI;
    QLabel* GECERLILIK;
    QLabel* ISLEMONYAKODU;
    QLabel* SIRANO;
    widgets::PhotoBox* RESIM;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TicketPage& m_page;
    PanelCaptions m_captions{this};
    QList<PanelEditor> m_editors;
};

class KartPaneli : public widgets::PanelContent {
  public:
    KartPaneli(TicketPage& page, QWidget* parent);
    void bindRow(const data::DataSet& ds, int row) override;

    widgets::ClickLabel* lblAdSoyad;  // "Ad, Soyad": double-click copies the first card
    QLineEdit* AD;
    QLineEdit* SOYAD;
    QLabel* KISITIPI;
    widgets::ButtonEdit* dbKartNo;
    QLabel* GECERLILIK;
    QLabel* ISLEMONYAKODU;
    widgets::OptionalDateBox* DOGUMTARIHI;
    QLineEdit* PHONE;
    QLineEdit* VATNO;
    QLineEdit* EMAIL;
    QLabel* SIRANO;
    widgets::PhotoBox* RESIM;
    QToolButton* imKarteksi;
    QToolButton* imgKartArti;
    widgets::ClickLabel* lblKartYenileme;  // tag 1
    widgets::ClickLabel* lblKartUzat;      // tag 2

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Runs `action` on this panel's row (the card cursor moved there first) under the guard.
    void onRow(const std::function<void()>& action);
    TicketPage& m_page;
    PanelCaptions m_captions{this};
    QList<PanelEditor> m_editors;
};

// Binds `e` to `text` unless the cashier is typing in it.
void bindEditor(PanelEditor& e, const QString& text);

}  // namespace tavro::sale
