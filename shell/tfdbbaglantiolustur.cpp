#include "shell/tfdbbaglantiolustur.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "shell/config.h"
#include "ui_tfdbbaglantiolustur.h"

namespace tavro::shell {
namespace {

const QString kParam = QStringLiteral("Param1");
const QString kMain = QStringLiteral("Sql Server Params");
const QString kUni = QStringLiteral("Uni Sql Server Params");
const QString kEnt = QStringLiteral("EntDb Sql Server Params");

}  // namespace

TFDbBaglantiOlustur::TFDbBaglantiOlustur(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFDbBaglantiOlustur>()) {
    ui->setupUi(this);
    connect(ui->btnTanimla, &QPushButton::clicked, this,
            widgets::guard([this] { btnTanimlaClick(); }));
    connect(ui->beNetsisConnStrButton, &QToolButton::clicked, this,
            widgets::guard([this] { beNetsisConnStrButtonClick(); }));
    connect(ui->btnKaydet, &QPushButton::clicked, this,
            widgets::guard([this] { btnKaydetClick(); }));
}

TFDbBaglantiOlustur::~TFDbBaglantiOlustur() = default;

void TFDbBaglantiOlustur::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) widgets::guarded([this] { FormShow(); });
}

void TFDbBaglantiOlustur::FormShow() {
    ui->teConnStr->setText(InvertText(DatabaseIniRead(kMain, kParam, {})));
    ui->teUniDacConnStr->setText(InvertText(DatabaseIniRead(kUni, kParam, {})));
    ui->beNetsisConnStr->setText(InvertText(DatabaseIniRead(kEnt, kParam, {})));
}

void TFDbBaglantiOlustur::btnTanimlaClick() {
    ui->teConnStr->setText(EditConnectionString(ui->teConnStr->text(), this));
}

void TFDbBaglantiOlustur::beNetsisConnStrButtonClick() {
    ui->beNetsisConnStr->setText(EditConnectionString(ui->beNetsisConnStr->text(), this));
}

void TFDbBaglantiOlustur::btnKaydetClick() {
    DatabaseIniWrite(kMain, kParam, InvertText(ui->teConnStr->text()));
    DatabaseIniWrite(kUni, kParam, InvertText(ui->teUniDacConnStr->text()));
    DatabaseIniWrite(kEnt, kParam, InvertText(ui->beNetsisConnStr->text()));
    accept();
}

QString EditConnectionString(const QString& current, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("dlgVeriBaglantisi"));
    dlg.setWindowTitle(QStringLiteral("Veri Baglantisi"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(QStringLiteral("Bağlantı dizesi:"), &dlg);
    auto* edit = new QLineEdit(current, &dlg);
    edit->setObjectName(QStringLiteral("teBaglantiDizesi"));
    edit->setAccessibleName(QStringLiteral("Bağlantı dizesi"));
    edit->setMinimumWidth(560);
    label->setBuddy(edit);
    auto* hint = new QLabel(
        QStringLiteral("Örnek: Provider=SQLOLEDB.1;User ID=…;Password=…;Initial Catalog=Qelda;"
                       "Data Source=SUNUCU\\ÖRNEK"),
        &dlg);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    return widgets::ModalRunner::exec(dlg) == QDialog::Accepted ? edit->text() : current;
}

}  // namespace tavro::shell
