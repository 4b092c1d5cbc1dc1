#pragma once
// The main window's report object `frx` and the print functions of the sale: the tickets and
// cards of the current sale printed, previewed or designed from the program folder's fixed
// templates (TavroFr3), the card variants, and the cash report.
//
// What a template sees: frBilet (TBilet) and frKart (TKart), the main and the report
// connections for its own queries, the variables username, userid, tavrono and portalid, and
// pictures from the program folder and the guest photo folder. A template's queries run only
// when the cashier opens that template, on the booth's own connections.
//
// Where the sale's records are concerned nothing here changes them: the preview and the
// designer leave the non-ticket rows (PLU above 1) out of what the template sees rather than
// deleting them, and the designer's permission is checked before anything is loaded.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "kit/report/report.h"
#include "shell/reportprinting.h"

class QWidget;

namespace tavro::shell {
class Context;
}

namespace tavro::printing {

inline const QString kKartSablonu = QStringLiteral("Kart.Fr3");
inline const QString kKartBiletSablonu = QStringLiteral("KartBilet.fr3");
inline const QString kKartVipSablonu = QStringLiteral("KartVIP.fr3");
inline const QString kKasaRaporuSablonu = QStringLiteral("KasaDovizli.fr3");

// Whether a ticket record of department `plu` is a ticket the preview and designer show.
inline bool biletSatiri(int plu) { return plu <= 1; }

// The printer a template's print goes to: the template's own (`sablonYazicisi`, its
// PrintOptions.Printer) when it is installed, else the default printer (empty).
QString yaziciAdi(const QString& sablonYazicisi, const QStringList& kuruluYazicilar);

class Printer : public shell::ReportPrinting {
  public:
    // Prints the prepared pages (0-based, in order) as the print settings say. The real one
    // goes to a printer (with the print dialog when asked) and throws AppError when there is
    // none or printing fails; tests put their own in.
    using PrintOut = std::function<void(const report::PreparedReport&, const QList<int>& pages,
                                        const report::PrintSettings&)>;

    explicit Printer(shell::Context& context);
    ~Printer() override;

    PrintOut printOut;

    // The value request of the report: the four variables, the first two by their lower-case
    // form, the other two only as spelled here. False leaves the variable to the template.
    bool frxGetValue(const QString& name, QVariant& value) const;

    // ---- the print menu and the operations menu
    // "Yazdır": the tickets printed at once, then the cards previewed.
    void btnYazdirClick();
    // "Önizle": the tickets (PLU 0 and 1) previewed, then the cards.
    void Yazdr1Click();
    // "Tasarla": the designer on the ticket template (`biletSekmesi`, the tickets tab is
    // active) or the card template. Raises the refusal below level 9.
    void miYazdirTasarlaClick(bool biletSekmesi);
    void miKartBiletYazdirClick() { KartYazdir(kKartBiletSablonu); }
    void miVIPKartYazdirClick() { KartYazdir(kKartVipSablonu); }
    // "Kasa Raporu": the cash report previewed; "Kasa Raporu Tasarla": its designer (raises
    // the refusal below level 9).
    void KasaRaporu1Click();
    void miKasaRaporuTasarlaClick();

    // ---- shell::ReportPrinting
    report::Report& frx() override { return m_frx; }
    void bindGuestTables() override;
    QString sablonYolu(const QString& fileName) const override;
    bool sablonYukle(const QString& fileName) override;
    QString KartSayfa(int sayi) const override;
    void KartYazdir(const QString& fr3Name) override;
    void onizle() override;
    bool yazdir() override;
    bool tasarla() override;

  private:
    QWidget* parentWindow() const;
    void bindTicketsOnly();
    // Posts a record being typed, so that the print shows what the cashier sees.
    void postPending();
    int visibleTickets();
    // Loads `fileName` for the designer; a missing template becomes a new one that saving
    // writes under that name. False when it cannot be designed.
    bool sablonTasarimaYukle(const QString& fileName);

    shell::Context& m_ctx;
    report::Report m_frx;
};

}  // namespace tavro::printing
