#pragma once
// TFFatura ("Fatura Bilgileri"): the buyer's details for the electronic invoice of the current
// sale, over the one-row table TFatura of the context. The row is made when the cashier first
// types (a company buyer, e-archive invoice); what was typed stays when the dialog is cancelled.
//
// A company needs its name, tax office, tax number, province and district; a person a first name
// and an identity number. A field that is missing shows an error mark when the cashier leaves
// it; "Kaydet" closes only when nothing is missing. The fields the buyer type asks for are
// coloured light green.
#include <QColor>
#include <QHash>
#include <optional>

#include "kit/widgets/framewindow.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavro::shell {
class Context;
}

namespace tavro::payment {

class TFFatura : public widgets::FrameWindow {
    Q_OBJECT
  public:
    TFFatura(shell::Context& context, QWidget* parent);

    // The highlight of the fields the buyer type asks for.
    static inline const QColor kVurgu{192, 220, 192};
    static inline const QString kEksik = QStringLiteral("Bu alanı doldurmalısınız!");

    // The editor of TFatura's field `field` (ADI, SOYADI, ... FAKS), or nullptr.
    QLineEdit* editor(const QString& field) const { return m_editors.value(field); }
    // The error text the editor of `field` shows; empty when it is accepted.
    QString fieldError(const QString& field) const;

    // ---- components
    QComboBox* cbKISITIPI;    // "Kişi Tipi": "Kurum" 0, "Şahıs" 1
    QComboBox* cbFATURATIPI;  // "Fatura Türü": "E-Fatura" 2, "E-Arşiv" 3
    QPushButton* cxButton1;   // "Kaydet"
    QPushButton* cxButton2;   // "Vazgeç"

    // ---- handlers
    // Required company fields, when the buyer is a company; nullopt when the value is accepted.
    std::optional<QString> cxDBTextEdit3PropertiesValidate(const QString& value) const;
    // First name and identity number, when the buyer is a person.
    std::optional<QString> cxDBTextEdit4PropertiesValidate(const QString& value) const;
    void cxButton1Click();
    // A change of the row: the highlight follows the buyer type.
    void dsFaturaDataChange(const QString& field);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* addEditor(const QString& field, const QString& label, int maxLength);
    // The row, made on the first change; the editors' and combos' values go into it.
    void write(const QString& field, const QVariant& value);
    // The field's check for the current buyer type; true when accepted (and unmarks it).
    bool validate(const QString& field);
    int kisiTipi() const;
    void load();

    shell::Context& m_ctx;
    QHash<QString, QLineEdit*> m_editors;
    QHash<QString, QAction*> m_marks;
    bool m_loading = false;
};

}  // namespace tavro::payment
