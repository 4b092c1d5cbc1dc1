#pragma once
// TFDbBaglantiOlustur: the administrator's dialog that defines the stored connection strings.
#include <QDialog>
#include <memory>

namespace Ui {
class TFDbBaglantiOlustur;
}

namespace tavro::shell {

class TFDbBaglantiOlustur : public QDialog {
    Q_OBJECT
  public:
    explicit TFDbBaglantiOlustur(QWidget* parent = nullptr);
    ~TFDbBaglantiOlustur() override;

    std::unique_ptr<Ui::TFDbBaglantiOlustur> ui;

    // Fills the three boxes from Database.ini (decoded).
    void FormShow();
    void btnTanimlaClick();
    void beNetsisConnStrButtonClick();
    // Writes the three boxes back (encoded) and closes; raises when Database.ini cannot be written.
    void btnKaydetClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

// A small editor of one connection string, titled "Veri Baglantisi", shown modally over
// `parent`. Returns the string it holds when it closes: the edited one after "Tamam", `current`
// after "İptal".
QString EditConnectionString(const QString& current, QWidget* parent = nullptr);

}  // namespace tavro::shell
