#pragma once
// TFGiris: the login window, shown modally by the main window's first show.
#include <QDialog>
#include <memory>

namespace Ui {
class TFGiris;
}

namespace tavro::shell {

class Context;
class TFDbBaglantiOlustur;

class TFGiris : public QDialog {
    Q_OBJECT
  public:
    explicit TFGiris(Context& context, QWidget* parent = nullptr);
    ~TFGiris() override;

    std::unique_ptr<Ui::TFGiris> ui;
    // The connection dialog (created after this window; set by the composition).
    TFDbBaglantiOlustur* FDbBaglantiOlustur = nullptr;

    // Version label and, on the developer's workstation, the pre-filled login.
    void FormShow();
    // Logs in; on success fills the context's session and closes with OK. Wrong credentials
    // show "Kullanıcı adı veya şifresi yanlış!" and the window stays. Raises database errors.
    void btnGirisClick();
    // The connection dialog, behind the authorisation password; the strings are applied again
    // whatever the outcome.
    void ADbBaglantisiExecute();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Context& m_ctx;
};

}  // namespace tavro::shell
