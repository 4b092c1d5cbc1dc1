#pragma once
// The sale page `shtSatis` of the main window: the product tiles of the chosen group, the
// agency, campaign and ticket-type choosers, the campaign code with its outside services, the
// guest origin and the visit date, the person buttons that fill the basket, the basket's panel
// grid with its line buttons and totals, and the page navigation of the sale.
//
// The page keeps no sale state of its own: the basket and products are the context's TSepet and
// TUrun, the sale's marks are the context's fields; the controls hold the cashier's choices.
// Handlers keep their classic names and run under the guard when the controls fire them.
#include <QWidget>
#include <functional>

#include "kit/data/datasource.h"
#include "kit/data/sqldataset.h"
#include "shell/ports.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tavro::shell {
class Context;
}
namespace tavro::widgets {
class ButtonEdit;
class DateBox;
class DateWheel;
class ImageCombo;
class LookupCombo;
class PanelGrid;
class RadioGroup;
class TileControl;
}  // namespace tavro::widgets

namespace tavro::sale {

class SalePage : public QWidget, public shell::SaleNavigation {
    Q_OBJECT
  public:
    // Builds the page over `context` and declares the sale's product and basket tables; it
    // becomes the context's navigation.
    explicit SalePage(shell::Context& context, QWidget* parent = nullptr);
    ~SalePage() override;

    // ---- steps of the main window's first show
    void applyDateLimits();
    void styleEditorButtons();
    // Opens TUrun (the products of the chosen group) and TSepet, then the catalogue lookups.
    void openSaleTables();
    void applyGuestOrigin();

    // ---- components
    widgets::TileControl* tcTasksState;
    int tileUrunler = 0;  // the tile group of the products
    widgets::RadioGroup* rgUrunGrup;
    QGroupBox* gbTavro;
    widgets::LookupCombo* cbAcente;
    widgets::ButtonEdit* txtKampanya;
    widgets::LookupCombo* cbKampanya;
    widgets::LookupCombo* cbBiletTipi;
    QCheckBox* cbKomisyonlu;
    QSpinBox* seKampanyaMinKisi;
    QSpinBox* seKampanyaMaxKisi;
    widgets::ImageCombo* cbWebServis;
    widgets::RadioGroup* tsMisafir;
    widgets::DateBox* dtTarih;
    widgets::DateWheel* dtPicker;
    QWidget* pnlKisiSec;
    QPushButton* btnYetiskin;
    QPushButton* btnCocuk;
    QPushButton* btnBebek;
    QPushButton* btnEngelli;  // hidden
    QPushButton* btnTemizle;
    QGroupBox* gbAdet;
    QSpinBox* sbAdet;     // "PNR"
    QSpinBox* biletAdet;  // "Bilet"
    QCheckBox* cbKartPNR1;
    QPushButton* btnBul;
    QToolButton* btnInfo;  // drops down the operations menu
    QPushButton* btnKapat;
    widgets::PanelGrid* cGrdSatis;
    QLabel* lblToplam;
    QPushButton* lblTotal2;
    QPushButton* btnBiletle;

    data::DataSource dsSepet;
    data::SqlDataSet TAcente;
    data::SqlDataSet TKampanya;
    data::SqlDataSet TBiletTipi;

    // ---- catalogue
    void rgUrunGrupPropertiesChange();
    // Reloads TUrun for the group and the visit date, then the tiles.
    void TUrunAfterOpen();
    void tileClick(int tag);
    void cbAcentePropertiesChange();
    void tsMisafirPropertiesChange();
    void dtTarihPropertiesChange();
    void dtPickerChange();
    // Enables what depends on the basket: evaluated when the application goes idle.
    void updateLocks();

    // ---- basket
    void btnKisiSecClick(int kisiTipi);
    void Image1Click();  // minus one
    void Image2Click();  // plus one
    void Image3Click();  // delete the line
    void Image4Click();  // the reason dialog
    // The customise dialog with the coupon check, for the current line.
    void cGrdSatisACIKLAMAClick();
    void SepetToplamHesapla();
    // Clears the sale; `soruldu` false runs without asking (a new sale).
    void btnTemizleClick(bool sor = true);

    // ---- campaign codes
    void KampanyaKoduKontrol();
    void txtKampanyaExit();
    void txtKampanyaPropertiesButtonClick();
    void cbWebServisPropertiesChange();

    // ---- page navigation and the page's buttons
    bool goToPage(int target) override;
    void btnBulClick();
    void btnInfoClick();
    void btnKapatClick();

    // True when every basket line that lists reasons has its reason and authorising person.
    // `eksik` receives the description of the first line that has not.
    bool sebeplerTamam(QString* eksik = nullptr) const;

    // ---- for the ticketing page
    // The card guest data are complete (the ticketing page's KartBilgiTamam); the payment page
    // is refused while they are not. Unset: always complete.
    std::function<bool()> kartBilgiTamam;
    // One card more (`delta` 1) or less (-1) on the basket line `anahtar`: one more is counted
    // against the campaign's maximum as the line's plus is, a line reaching 0 is deleted. False
    // when there is no such line or the campaign refused (said so).
    bool kartMiktariDegistir(const QString& anahtar, int delta);

  signals:
    // After the totals were recomputed (the ticketing and payment pages show them too).
    void basketTotalChanged(double total);
    // After "Temizle" (or a new sale) cleared the sale: the payment and printing controls reset.
    void saleCleared();
    // A page of the sale is about to be shown through the navigation (its refusals passed), and
    // was entered.
    void pageEntering(int page);
    void pageEntered(int page);

  private:
    void buildControls();
    void buildBasketGrid();
    void buildLayout();
    void connectHandlers();
    void declareTables();
    void loadTiles();
    bool hasBasket() const;
    // The campaign's person limits are active (their box is shown and the value above 0).
    bool minimumActive() const;
    bool maximumActive() const;
    // Paid persons of the basket (lines with a price), `without` the row being edited, and how
    // the count stands after the edit.
    int ucretliKisiler() const;
    void ucretliAdetGuncelle();
    void refuseWhenCommitted() const;
    void setLimits(int min, int max, bool visible);
    void refuseCampaignCode();
    QVariant kampanyaFiyatArgumani() const;
    int guestOrigin() const;
    void setTileCount(int tile, int count);

    shell::Context& m_ctx;
    QList<QPixmap> m_tilePictures;
    // The person count each tile shows, and the tiles that show one above 0.
    std::vector<int> m_tileCounts;
    std::vector<int> m_countedTiles;
    QDate m_loadedDate;
    int m_loadedGroup = 0;
    bool m_syncingDates = false;
    int m_lockState = -1;  // what updateLocks last applied
    // While a code is checked, the focus it moves does not start another check.
    bool m_checking = false;
};

}  // namespace tavro::sale
