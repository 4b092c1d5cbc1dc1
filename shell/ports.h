#pragma once
// Ports: the small interfaces through which a page or window reaches the main window or a window
// of another feature. booth/ implements them when it composes the windows and sets them on the
// context; a feature calls them and never includes another feature or booth/.
#include <QString>

#include "shell/paymentsummary.h"

class QWidget;

namespace tavro::shell {

// What a page asks of the main window itself.
class BoothHost {
  public:
    virtual ~BoothHost() = default;
    // The main window: parent of dialogs, which are centred over it.
    virtual QWidget* mainWindow() = 0;
    // Status bar: 0 version, 1 user, 2 clock.
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The page control: 0 sale, 1 ticketing, 2 payment. showPage switches without checks.
    virtual void showPage(int index) = 0;
    virtual int currentPage() const = 0;
    // Ends the program: the main window closes.
    virtual void endProgram() = 0;
};

// The sale's page navigation ("Biletle >", "< Satış", "Ödeme Al >", "< Biletle"): every page's
// buttons go through it, so its refusals hold wherever the cashier clicks.
class SaleNavigation {
  public:
    virtual ~SaleNavigation() = default;
    // Goes to page `target` unless a refusal holds (shown to the cashier). True when it went.
    virtual bool goToPage(int target) = 0;
};

// The cash-register window's status line and log, where connecting and logging the cashier in
// report (the window itself lives with the cash desk).
class RegisterMonitor {
  public:
    virtual ~RegisterMonitor() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void addLine(const QString& text) = 0;
    virtual void setLog(const QString& text) = 0;
};

// The pages the search window opens on.
enum class SearchPage { Arama, GiderPusulasi, TopluDegisiklik };

// Windows of one feature that another opens. Later windows add their openers here.
class WindowPorts {
  public:
    virtual ~WindowPorts() = default;
    // The ticket and card search, modal, on `page`.
    virtual void openSearch(SearchPage page) = 0;
    // The reprint dialog, modal, over the sale that guest `guestUid` (its full key) belongs to.
    // True when the receipt was printed again: the caller records the reprint and clears the
    // sale's approval.
    virtual bool openReprint(const QString& guestUid) = 0;
};

// The payment page, as the sale's completion and the fiscal receipt read it.
class PaymentDesk {
  public:
    virtual ~PaymentDesk() = default;
    // The payment as entered, computed now.
    virtual PaymentSummary paymentSummary() const = 0;
    // Returns when the payment is complete; otherwise tells the cashier why and raises Abort.
    virtual void CheckPaymentComplete() = 0;
    // A completion (or its receipt) succeeded: "Yazdır" and "Yeni Satış >|" become available.
    // Off again for the next sale.
    virtual void setSaleCompleted(bool on) = 0;
};

}  // namespace tavro::shell
