#include "payment/tffatura.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "payment/dialogparts.h"
#include "shell/context.h"
#include "shell/invoicetable.h"

namespace tavro::payment {

namespace {

const QString kKisiTipi = QStringLiteral("KISITIPI");
const QString kFaturaTipi = QStringLiteral("FATURATIPI");

// Required when the buyer is a company, and when a person.
const QStringList kKurumZorunlu = {QStringLiteral("FIRMAUNVANI"), QStringLiteral("VERGIDAIRESI"),
                                   QStringLiteral("VERGINO"), QStringLiteral("IL"),
                                   QStringLiteral("ILCE")};
const QStringList kSahisZorunlu = {QStringLiteral("ADI"), QStringLiteral("TCKIMLIK")};
// Coloured for each buyer type.
const QStringList kKurumVurgu =
    kKurumZorunlu + QStringList{QStringLiteral("ADI"), QStringLiteral("SOYADI")};
const QStringList kSahisVurgu = {QStringLiteral("ADI"), QStringLiteral("SOYADI"),
                                 QStringLiteral("TCKIMLIK"), QStringLiteral("IL"),
                                 QStringLiteral("ILCE")};

QComboBox* choice(const QString& name, const QString& label,
                  std::initializer_list<std::pair<const char*, int>> items, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(label);
    c->setMinimumHeight(36);
    for (const auto& [text, value] : items) c->addItem(QString::fromUtf8(text), value);
    return c;
}

}  // namespace

TFFatura::TFFatura(shell::Context& context, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FFatura"), QStringLiteral("Fatura Bilgileri"), p),
      cbKISITIPI(choice(QStringLiteral("cbKISITIPI"), QStringLiteral("Kişi Tipi"),
                        {{"Kurum", shell::Kurum}, {"Şahıs", shell::Sahis}}, this)),
      cbFATURATIPI(choice(QStringLiteral("cbFATURATIPI"), QStringLiteral("Fatura Türü"),
                          {{"E-Fatura", shell::EFatura}, {"E-Arşiv", shell::EArsiv}}, this)),
      cxButton1(dialogButton(QStringLiteral("cxButton1"), QStringLiteral("Kaydet"), this)),
      cxButton2(dialogButton(QStringLiteral("cxButton2"), QStringLiteral("Vazgeç"), this)),
      m_ctx(context) {
    shell::declareTFatura(m_ctx.TFatura);

    auto* alici = new QGroupBox(QStringLiteral("Alıcı"), this);
    auto* aliciForm = new QFormLayout(alici);
    aliciForm->addRow(QStringLiteral("Kişi Tipi :"), cbKISITIPI);
    aliciForm->addRow(QStringLiteral("Fatura Türü :"), cbFATURATIPI);
    struct Row {
        const char* field;
        const char* label;
        int size;
    };
    auto rows = [this](QFormLayout* form, std::initializer_list<Row> list) {
        for (const Row& r : list) {
            const QString label = QString::fromUtf8(r.label);
            form->addRow(label + QStringLiteral(" :"),
                         addEditor(QLatin1String(r.field), label, r.size));
        }
    };
    rows(aliciForm, {{"FIRMAUNVANI", "Firma Ünvanı", 150},
                     {"VERGIDAIRESI", "Vergi Dairesi", 150},
                     {"VERGINO", "Vergi No", 15},
                     {"ADI", "Adı", 150},
                     {"SOYADI", "Soyadı", 150},
                     {"TCKIMLIK", "T.C. Kimlik No", 11}});
    auto* iletisim = new QGroupBox(QStringLiteral("Adres ve İletişim"), this);
    auto* iletisimForm = new QFormLayout(iletisim);
    rows(iletisimForm, {{"ADRES1", "Adres 1", 200},
                        {"ADRES2", "Adres 2", 200},
                        {"IL", "İl", 150},
                        {"ILCE", "İlçe", 150},
                        {"TELEFON", "Telefon", 20},
                        {"FAKS", "Faks", 12},
                        {"EMAIL", "E-Mail", 150}});

    auto* groups = new QHBoxLayout;
    groups->addWidget(alici);
    groups->addWidget(iletisim);
    auto* layout = dialogLayout(*this);
    layout->addLayout(groups);
    layout->addLayout(buttonRow({cxButton1, cxButton2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    cxButton1->setDefault(true);

    connect(cbKISITIPI, &QComboBox::activated, this,
            widgets::guard([this](int) { write(kKisiTipi, cbKISITIPI->currentData()); }));
    connect(cbFATURATIPI, &QComboBox::activated, this,
            widgets::guard([this](int) { write(kFaturaTipi, cbFATURATIPI->currentData()); }));
    connect(cxButton1, &QPushButton::clicked, this, widgets::guard([this] { cxButton1Click(); }));
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TFFatura::addEditor(const QString& field, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("te") + field);
    e->setAccessibleName(label);
    e->setMaxLength(maxLength);
    e->setMinimumSize(240, 36);
    // The mark gets its picture when first shown: looking it up costs more than the editor.
    QAction* mark = e->addAction(QIcon(), QLineEdit::TrailingPosition);
    mark->setToolTip(kEksik);
    mark->setVisible(false);
    m_editors.insert(field, e);
    m_marks.insert(field, mark);
    connect(e, &QLineEdit::textEdited, this,
            widgets::guard([this, field](const QString& text) { write(field, text); }));
    connect(e, &QLineEdit::editingFinished, this, widgets::guard([this, e, field] {
                e->home(false);  // a long text shows its start again
                validate(field);
            }));
    return e;
}

int TFFatura::kisiTipi() const {
    const data::MemTable& t = m_ctx.TFatura;
    if (t.active() && !t.isEmpty()) return t.fieldByName(kKisiTipi)->asInteger();
    return cbKISITIPI->currentData().toInt();
}

void TFFatura::write(const QString& field, const QVariant& value) {
    if (m_loading) return;
    data::MemTable& t = m_ctx.TFatura;
    shell::declareTFatura(t);
    try {
        if (t.isEmpty()) {
            t.append();  // the defaults of a new row
            // The choices on screen before the first keystroke are the row's too.
            t.fieldByName(kKisiTipi)->setValue(cbKISITIPI->currentData());
            t.fieldByName(kFaturaTipi)->setValue(cbFATURATIPI->currentData());
        } else {
            t.first();
            t.edit();
        }
        const QVariant before = t.fieldByName(field)->value();
        t.fieldByName(field)->setValue(value);
        t.post();
        if (before != value || field == kKisiTipi) dsFaturaDataChange(field);
    } catch (...) {
        t.cancel();
        throw;
    }
}

void TFFatura::dsFaturaDataChange(const QString& field) {
    if (field != kKisiTipi) return;
    const QStringList& vurgu = kisiTipi() == shell::Sahis ? kSahisVurgu : kKurumVurgu;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QPalette p = it.value()->palette();
        p.setColor(QPalette::Base, vurgu.contains(it.key()) ? kVurgu : QColor(Qt::white));
        it.value()->setPalette(p);
    }
    // A field the other type required may be missing now without being wrong.
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        if (it.value()->isVisible()) validate(it.key());
}

std::optional<QString> TFFatura::cxDBTextEdit3PropertiesValidate(const QString& value) const {
    if (kisiTipi() == shell::Kurum && value.trimmed().isEmpty()) return kEksik;
    return std::nullopt;
}

std::optional<QString> TFFatura::cxDBTextEdit4PropertiesValidate(const QString& value) const {
    if (kisiTipi() == shell::Sahis && value.trimmed().isEmpty()) return kEksik;
    return std::nullopt;
}

bool TFFatura::validate(const QString& field) {
    QLineEdit* e = m_editors.value(field);
    if (!e) return true;
    std::optional<QString> error;
    if (kKurumZorunlu.contains(field))
        error = cxDBTextEdit3PropertiesValidate(e->text());
    else if (kSahisZorunlu.contains(field))
        error = cxDBTextEdit4PropertiesValidate(e->text());
    QAction* mark = m_marks.value(field);
    if (error && mark->icon().isNull())
        mark->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    mark->setVisible(error.has_value());
    e->setToolTip(error.value_or(QString()));
    return !error;
}

QString TFFatura::fieldError(const QString& field) const {
    const QLineEdit* e = m_editors.value(field);
    return e && m_marks.value(field)->isVisible() ? e->toolTip() : QString();
}

void TFFatura::cxButton1Click() {
    bool ok = true;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) ok = validate(it.key()) && ok;
    if (!ok) {
        widgets::Dialogs::instance().message(QStringLiteral("Lütfen bilgileri eksiksiz girin!"),
                                             widgets::MessageKind::Warning);
        return;
    }
    accept();
}

void TFFatura::load() {
    m_loading = true;
    const data::MemTable& t = m_ctx.TFatura;
    const bool row = t.active() && !t.isEmpty();
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        it.value()->setText(row ? t.fieldByName(it.key())->asString() : QString());
        m_marks.value(it.key())->setVisible(false);
        it.value()->setToolTip(QString());
    }
    auto select = [](QComboBox* c, int value) { c->setCurrentIndex(c->findData(value)); };
    select(cbKISITIPI, row ? t.fieldByName(kKisiTipi)->asInteger() : int(shell::Kurum));
    select(cbFATURATIPI, row ? t.fieldByName(kFaturaTipi)->asInteger() : int(shell::EArsiv));
    m_loading = false;
    dsFaturaDataChange(kKisiTipi);
}

void TFFatura::setVisible(bool visible) {
    // The larger text is set before the first layout on screen rather than at start-up, where
    // a font of another size costs as much as the rest of the dialog.
    if (visible && !m_fontSet) {
        m_fontSet = true;
        useReadableFont(*this);
    }
    widgets::FrameWindow::setVisible(visible);
}

void TFFatura::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        widgets::guarded([this] { load(); });
        cbKISITIPI->setFocus();
    }
    widgets::FrameWindow::showEvent(event);
}

}  // namespace tavro::payment
