#pragma once
// The modal "Bağlanıyor…" wait with its "İptal" button, for calls to outside services.
//
// WaitDialog::run() runs a piece of work on a thread of its own and returns its result (or
// rethrows what it threw) to the caller on the user-interface thread, so the caller reads as a
// plain synchronous call while the windows keep repainting. Calls that end quickly finish before
// the box shows; until it shows, user input is held back, so nothing can be started twice. The
// cashier's "İptal" raises the cancel flag the work receives; the work is expected to end soon
// after (the HTTP client does within milliseconds), and run() returns what it returns then.
//
// Without a GUI application, or when called from another thread, the work simply runs in place.
#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QLabel;
class QPushButton;

namespace tavro::widgets {

class WaitDialog : public QDialog {
    Q_OBJECT
  public:
    template <class F>
    static auto run(const QString& text, F&& work, QWidget* parent = nullptr) {
        using R = std::invoke_result_t<F&, const std::atomic_bool&>;
        if constexpr (std::is_void_v<R>) {
            runErased(
                text, [&](const std::atomic_bool& cancel) { work(cancel); }, parent);
        } else {
            std::optional<R> result;
            runErased(
                text, [&](const std::atomic_bool& cancel) { result.emplace(work(cancel)); },
                parent);
            return std::move(*result);
        }
    }
    // The usual text.
    static QString defaultText() { return QStringLiteral("Bağlanıyor…"); }

    // How long a call may take before the box shows (milliseconds). Tests set 0.
    static void setShowDelay(int ms);
    static int showDelay();

    QLabel* lblBaglaniyor;
    QPushButton* btnIptal;

    // The cancel flag has been raised (by "İptal", Esc or closing the box).
    bool cancelRequested() const { return m_cancel.load(); }

  protected:
    void reject() override;  // Esc: the same as "İptal"
    void closeEvent(QCloseEvent* event) override;

  private:
    WaitDialog(const QString& text, std::atomic_bool& cancel, QWidget* parent);
    void cancel();
    static void runErased(const QString& text,
                          const std::function<void(const std::atomic_bool&)>& work,
                          QWidget* parent);

    std::atomic_bool& m_cancel;
};

}  // namespace tavro::widgets
