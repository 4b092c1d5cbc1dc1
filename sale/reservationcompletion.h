#pragma once
// The sale's completion: the basket, grouped by its group key (TSatis), becomes reservations of
// the platform in one transaction on DB. Per group a basket profile is appended and the
// completion routine called with the group's persons as XML; the first reservation carries the
// payment and gives the sale its operation id; the PNRs, operation and guest ids go to the guest
// records, the photographs to the platform and the picture folder. Also the two payment-page
// buttons that belong to the completion: "Biletleri Oluştur" and "Yeni Satış >|".
//
// A completion either commits whole or leaves nothing: the guest records are written only after
// the commit, so a refusal, a database failure or a failing commit leaves the records and the
// basket as they were for another try. One completion runs at a time; the controls given to
// lockWhileRunning() are disabled while it runs, and the progress labels repaint with the user's
// input held back.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

#include "shell/paymentsummary.h"
#include "shell/salecompletion.h"

class QFrame;
class QLabel;
class QWidget;

namespace tavro::data {
class DataSet;
class MemTable;
}  // namespace tavro::data
namespace tavro::shell {
class Context;
}

namespace tavro::sale {

class SalePage;

// SatisGrupla: empties TSatis and makes one row per group key of the basket, with the group's
// choices from its first line, its persons counted by type and its amounts summed. Lines left
// at 0 persons sold nothing and make no group.
void SatisGrupla(const data::DataSet& TSepet, data::MemTable& TSatis);

// The invoice details as a basket profile keeps them.
struct ProfilFaturasi {
    QString NAME, SURNAME, EMAIL, PHONE, CITY, TAXNAME, TAXNO, TAXPLACENAME, TAXADDRESS, TAXEMAIL,
        TAXPHONE;
    bool TAXTYPE = true;
    int TAXFORMAT = 0;
};
// FaturaBilgisiAktar: the profile's invoice details from the invoice row (the current row of
// `TFatura`); without a table or a row, the values of a sale without invoice (empty texts, a
// company-less buyer, format 0).
ProfilFaturasi FaturaBilgisiAktar(const data::DataSet* TFatura);

class ReservationCompletion : public QObject, public shell::SaleCompletion {
    Q_OBJECT
  public:
    // The completion of the sale on `salePage` (its basket, choices and bulk counts). The
    // progress labels are shown over `progressParent` (none: they are never shown).
    ReservationCompletion(shell::Context& context, SalePage& salePage,
                          QWidget* progressParent = nullptr);
    ~ReservationCompletion() override;

    // RezervasyonTamamla (see shell::SaleCompletion).
    bool RezervasyonTamamla(Kind kind) override;
    bool running() const { return m_running; }

    // "Biletleri Oluştur": completion without receipt or invoice (the payment page has checked
    // the payment); on success the sale can be printed and the next one started.
    void btnBiletOlusturClick();
    // "Yeni Satış >|": after asking when a ticket or card is not printed, back to the sale page
    // with the sale cleared and its marks off.
    void btnYeniClick();

    // Widgets and actions disabled while a completion runs (their state is restored after).
    void lockWhileRunning(const QList<QObject*>& controls);

    // The progress labels: the reservation of a bulk group ("3/10") and the group ("12/14").
    QLabel* lblSatisComplete = nullptr;
    QLabel* lblRecNo = nullptr;

  private:
    struct Run;
    class Busy;
    // The whole run: the transaction, then the records, files and the outside code. Returns the
    // failure's text (nothing was kept) or empty; `uyarilar` gets what to tell after success.
    QString calistirVeKaydet(Kind kind, QStringList* uyarilar);
    // The work inside the transaction. Returns the routine's refusal text, or empty; database
    // failures throw.
    QString calistir(Run& run);
    QString grupCalistir(Run& run, int grup, int grupSayisi);
    void kayitlariYaz(const Run& run);
    QStringList resimDosyalariniYaz(const Run& run);
    void ilerleme(int tekrar, int tekrarSayisi, bool toplu, int grup, int grupSayisi);
    void ilerlemeyiKapat();

    shell::Context& m_ctx;
    SalePage& m_sale;
    QPointer<QWidget> m_progressParent;
    QPointer<QFrame> m_progress;
    std::unique_ptr<QFrame> m_ownProgress;  // without a parent
    QList<QPointer<QObject>> m_locked;
    bool m_running = false;
};

}  // namespace tavro::sale
