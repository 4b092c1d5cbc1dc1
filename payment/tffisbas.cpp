#include "payment/tffisbas.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <cmath>

#include "kit/data/datasetmodel.h"
#include "kit/data/displayformat.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "payment/dialogparts.h"
#include "payment/receiptprinter.h"
#include "shell/appglobals.h"
#include "shell/context.h"

namespace tavro::payment {

namespace {

// The sale of the guest row :UID, one row per product of its reservations. The approval and the
// booth are those of the reservation that owns the guest; the payments, stored on the sale's
// first reservation, are the operation's; CNT counts the live guests of the product's
// reservations, so a service fee is split per person.
const QString kQuery = QStringLiteral(
    "SELECT R.OPERATIONID, R.BOOTHNO, R.REPRINT_RECEIPT, "
    "(SELECT MAX(P.PAYMENTCASH) FROM PACKAGETOUR_RESERVATION P "
    "WHERE P.OPERATIONID = R.OPERATIONID) AS CASH, "
    "(SELECT MAX(P.PAYMENTCARD) FROM PACKAGETOUR_RESERVATION P "
    "WHERE P.OPERATIONID = R.OPERATIONID) AS CCARD, "
    "ISNULL(T.ISCARDREQUIRED, 0) AS ISCARD, T.PLU, SUM(R2.GUESTS) AS CNT, "
    "SUM(R2.TOTAL) AS TOTAL "
    "FROM PACKAGETOUR_RESERVATION_GUEST G "
    "JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID "
    "LEFT JOIN BASKET_PROFILE B ON B.ID = R.BASKETPROFILEID "
    "JOIN (SELECT X.ID, X.OPERATIONID, X.PACKAGETOURID, X.TOTAL, "
    "(SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST Y "
    "WHERE Y.RESID = X.ID AND ISNULL(Y.ISDELETED, 0) = 0) AS GUESTS "
    "FROM PACKAGETOUR_RESERVATION X) R2 ON R2.OPERATIONID = R.OPERATIONID "
    "JOIN PACKAGETOUR T ON T.ID = R2.PACKAGETOURID "
    "WHERE G.UID = :UID "
    "GROUP BY R.OPERATIONID, R.BOOTHNO, R.REPRINT_RECEIPT, T.PLU, T.ISCARDREQUIRED "
    "ORDER BY R.REPRINT_RECEIPT DESC, T.PLU");

QLineEdit* amount(const QString& name, const QString& label, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumHeight(36);
    return e;
}

double value(const data::DataSet& q, int row, QStringView field) {
    return q.valueAt(row, q.fieldByName(field)).toDouble();
}

}  // namespace

TFFisBas::TFFisBas(shell::Context& context, ReceiptPrinter& printer, QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FFisBas"), QStringLiteral("Yeniden Fiş Bas"), p),
      Q(&context.DB),
      dsQ(&Q),
      lblOnay(new QLabel(QStringLiteral("Lütfen yeniden fiş kesmek için onay isteyin !"), this)),
      grdSatirlar(new QTableView(this)),
      txtKKarti(amount(QStringLiteral("txtKKarti"), QStringLiteral("Kredi Kartı"), this)),
      txtNakit(amount(QStringLiteral("txtNakit"), QStringLiteral("Nakit"), this)),
      btnTamam(dialogButton(QStringLiteral("btnTamam"), QStringLiteral("Tamam"), this)),
      btnIptal(dialogButton(QStringLiteral("btnIptal"), QStringLiteral("İptal"), this)),
      m_ctx(context),
      m_printer(printer) {
    Q.setName(QStringLiteral("Q"));
    Q.setLockType(data::LockType::ReadOnly);
    Q.setCommandText(kQuery);
    struct Col {
        const char* name;
        data::FieldType type;
    };
    using data::FieldType;
    for (const Col& c : {Col{"OPERATIONID", FieldType::ftLargeint},
                         {"BOOTHNO", FieldType::ftInteger},
                         {"REPRINT_RECEIPT", FieldType::ftBoolean},
                         {"CASH", FieldType::ftFloat},
                         {"CCARD", FieldType::ftFloat},
                         {"ISCARD", FieldType::ftBoolean},
                         {"PLU", FieldType::ftInteger},
                         {"CNT", FieldType::ftInteger},
                         {"TOTAL", FieldType::ftFloat}}) {
        data::FieldDef d;
        d.name = QLatin1String(c.name);
        d.type = c.type;
        // The grid shows the product code and the amount.
        d.visible = d.name == u"PLU" || d.name == u"TOTAL";
        if (d.name == u"TOTAL") {
            d.displayLabel = QStringLiteral("Fiyat");
            d.displayFormat = QStringLiteral("#,##0.00");
        }
        Q.fieldDefs().append(d);
    }
    Q.AfterOpen = [this](data::DataSet&) { QAfterOpen(); };

    lblOnay->setObjectName(QStringLiteral("lblOnay"));
    lblOnay->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblOnay->setWordWrap(true);
    grdSatirlar->setObjectName(QStringLiteral("grdSatirlar"));
    grdSatirlar->setAccessibleName(QStringLiteral("Fiş Satırları"));
    grdSatirlar->setModel(new data::DataSetModel(&dsQ, grdSatirlar));
    grdSatirlar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSatirlar->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSatirlar->verticalHeader()->hide();
    grdSatirlar->horizontalHeader()->setStretchLastSection(true);
    grdSatirlar->setMinimumSize(360, 200);

    useReadableFont(*this);
    auto* amounts = new QFormLayout;
    amounts->addRow(QStringLiteral("Kredi Kartı :"), txtKKarti);
    amounts->addRow(QStringLiteral("Nakit :"), txtNakit);
    auto* layout = dialogLayout(*this);
    layout->addWidget(lblOnay);
    layout->addWidget(grdSatirlar, 1);
    layout->addLayout(amounts);
    layout->addLayout(buttonRow({btnTamam, btnIptal}));
    btnTamam->setEnabled(false);

    connect(btnTamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnIptal, &QPushButton::clicked, this, &QDialog::reject);
}

void TFFisBas::openFor(const QString& guestUid) {
    Q.close();
    Q.setParam(QStringLiteral("UID"), guestUid.trimmed());
    Q.open();
}

void TFFisBas::QAfterOpen() {
    const bool onay = !Q.isEmpty() && Q.valueAt(0, Q.fieldByName(u"REPRINT_RECEIPT")).toBool();
    btnTamam->setEnabled(onay);
    lblOnay->setVisible(!onay);
    const int last = Q.recordCount() - 1;
    auto show = [&](QLineEdit* e, QStringView field) {
        e->setText(last < 0 ? QString() : data::formatFloat(u"#,##0.00", value(Q, last, field)));
    };
    show(txtKKarti, u"CCARD");
    show(txtNakit, u"CASH");
}

void TFFisBas::satirlar(const data::DataSet& q, QList<FisSatiri>* lines,
                        QList<FisOdemesi>* payments, double* total) {
    *total = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        const double tutar = value(q, r, u"TOTAL");
        *total += tutar;
        // A product whose tickets were all refunded has nothing to print.
        if (tutar <= 0) continue;
        const int plu = q.valueAt(r, q.fieldByName(u"PLU")).toInt();
        const int adet = q.valueAt(r, q.fieldByName(u"CNT")).toInt();
        const QString booth = q.valueAt(r, q.fieldByName(u"BOOTHNO")).toString();
        // The service fee is split per person, and only from what the persons paid above it.
        if (q.valueAt(r, q.fieldByName(u"ISCARD")).toBool()) {
            lines->append(FisSatiri{plu, tutar});
        } else if (!hizmetBedeliAyrilmaz(booth) && tutar > kHizmetBedeli && plu != 2 && plu != 4 &&
                   adet > 0 && tutar > adet * kHizmetBedeli) {
            lines->append(FisSatiri{plu, adet * kHizmetBedeli});
            lines->append(FisSatiri{kHizmetBedeliPlu, tutar - adet * kHizmetBedeli});
        } else {
            lines->append(FisSatiri{plu, tutar});
        }
    }
    const int last = q.recordCount() - 1;
    if (last >= 0) {
        *payments = {{0, value(q, last, u"CASH")}, {1, value(q, last, u"CCARD")}};
    }
}

bool TFFisBas::FisBas() {
    if (!Q.active() || Q.isEmpty()) return false;
    if (shell::appGlobals().SplitReceiptsByLimit)
        return m_printer.FisKes2(Q.valueAt(0, Q.fieldByName(u"OPERATIONID")).toLongLong(), false);

    QList<FisSatiri> lines;
    QList<FisOdemesi> payments;
    double total = 0;
    satirlar(Q, &lines, &payments, &total);
    widgets::Dialogs& d = widgets::Dialogs::instance();
    // Both checks come before the register is touched: nothing is left open.
    if (!(total > 0)) {
        d.message(QStringLiteral("Sıfır tutarlı fiş kesilemez!"), widgets::MessageKind::Warning);
        return false;
    }
    const double paid = payments.value(0).tutar + payments.value(1).tutar;
    if (std::abs(total - paid) > 0.01) {
        d.message(QStringLiteral("Ödemeler ile fiş toplamı denk değil. Fark:") +
                      QLocale().toString(total - paid, 'f', 2),
                  widgets::MessageKind::Warning);
        return false;
    }
    if (!m_ctx.YazarkasaBaglan()) {
        d.message(QStringLiteral("Yazarkasaya bağlanılamadı; fiş kesilemedi."),
                  widgets::MessageKind::Warning);
        return false;
    }
    m_ctx.KasiyerBaglan();
    m_printer.fisYazdir(lines, payments);
    return true;
}

void TFFisBas::done(int result) {
    if (result == QDialog::Accepted) {
        bool printed = false;
        widgets::guarded([&] { printed = btnTamam->isEnabled() && FisBas(); });
        if (!printed) return;  // stays open for another try or "İptal"
    }
    widgets::FrameWindow::done(result);
}

}  // namespace tavro::payment
