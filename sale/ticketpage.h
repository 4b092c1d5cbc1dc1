#pragma once
// The ticketing page `shtYazdir` of the main window: one guest record per person of the basket,
// ticket records on the tab "Biletler" and card records on "Kartlar", each a panel of the
// guest's data. Card guests get names, identity numbers (checked against the blacklist), birth
// dates, phones, e-mails, card numbers from the reader and photographs; a card can be added or
// removed with its basket line kept in step, the first card's data copied to the others, and an
// earlier card renewed or extended.
//
// The records are the context's TBilet and TKart. Entering the page after a basket change brings
// them in step with the basket without losing what was typed: records of basket lines that are
// still there stay (with the line's new values), only the difference is added or removed.
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "kit/data/datasource.h"

class QPushButton;
class QTabWidget;
class QLabel;

namespace tavro::data {
class MemTable;
}
namespace tavro::shell {
class Context;
}
namespace tavro::widgets {
class PanelGrid;
}

namespace tavro::sale {

class SalePage;
class KartPaneli;

class TicketPage : public QWidget {
    Q_OBJECT
  public:
    // Builds the page over `context`, declares TBilet and TKart, and hooks itself to the sale
    // page's navigation (its entry and its check before payment).
    TicketPage(shell::Context& context, SalePage& salePage, QWidget* parent = nullptr);
    ~TicketPage() override;

    // ---- components
    QTabWidget* pcBiletKart;
    QWidget* shtBiletler;
    QWidget* shtKartlar;
    widgets::PanelGrid* ctrlGridBilet;
    widgets::PanelGrid* ctrlGridKart;
    QPushButton* btnSatis;     // "< Satış"
    QPushButton* lblTotal;     // the basket total, also back to the sale
    QPushButton* btnOdemeAl;   // "Ödeme Al >"
    QPushButton* DaryaAktar1;  // "Dışarıya Aktar"
    data::DataSource dsBilet;
    data::DataSource dsKart;

    // ---- the records
    // Brings the records in step with the basket (the page's entry when the basket changed).
    void kayitlariOlustur();
    // Whether the "Kart Yenileme" captions are shown (a renewal card is in the sale).
    bool kartYenilemeGorunur() const { return m_yenilemeGorunur; }
    // Writes `value` into field `field` of record `row` (0-based) of TBilet (`kart` false) or
    // TKart, as an editor of the record's panel does: the identity number is checked against
    // the blacklist, the card number goes through the card binding.
    void kayitYaz(bool kart, int row, int field, const QVariant& value);
    // The record's photograph, as JPEG bytes (empty removes it).
    void resimYaz(bool kart, int row, const QByteArray& jpeg);

    // ---- card operations, on the current card record
    void imgKartArtiClick();  // one card more, after asking
    void imKarteksiClick();   // this card less, after asking
    // One card more (+1) or less (-1) without asking; false when nothing changed.
    bool kartMiktari(int delta);
    // The blacklist test (also used by the card operations).
    bool KaraListe(const QString& number);
    // "Ad, Soyad" double-clicked: the first card's data to all cards, after asking.
    void ilkKartBilgileriniKopyala();
    // "Kart Yenileme" (tag 1) and "Kart Uzat" (tag 2) double-clicked.
    void kartYenileUzat(int tag);
    // The ellipsis of dbKartNo: the card on the reader becomes this card's number.
    void cxDBButtonEdit1PropertiesButtonClick();
    // The card guest data are complete enough to take the payment.
    bool KartBilgiTamam();
    // "Dışarıya Aktar".
    void DaryaAktar1Click();

    // A committed sale stays on the payment page until the next sale: "< Satış" and the total
    // are off while its reservations exist (evaluated when the booth goes idle).
    void updateLocks();

    // Moves the card cursor to `row` (0-based), posting a pending edit first.
    void kartSatirinaGit(int row);
    // The card panel showing `row`, or nullptr (tests and focus moves).
    KartPaneli* kartPaneli(int row) const;

  private:
    void buildControls();
    void buildLayout();
    void onPageEntered(int page);
    void onSaleCleared();
    void sekmeleriAyarla();
    void yenilemeyiAyarla();
    void kimlikNoYaz(const QString& number);
    void kartEkle(int satir);
    void postOrCancel(data::MemTable& t);
    data::MemTable& tablo(bool kart) const;

    shell::Context& m_ctx;
    SalePage& m_sale;
    QPointer<SalePage> m_saleAlive;  // the sale page may go first
    // The values each basket line gave its records at the last build, by line key: a record
    // takes a line's value again only when the line's value changed.
    QHash<QString, QVariantList> m_satirDegerleri;
    bool m_yenilemeGorunur = false;
};

}  // namespace tavro::sale
