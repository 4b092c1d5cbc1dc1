#include "kit/report/widgets/reportpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kit/os/apperror.h"
#include "kit/report/exports.h"
#include "kit/report/printout.h"
#include "kit/report/widgets/filechooser.h"
#include "kit/report/widgets/pageview.h"
#include "kit/report/widgets/preparedfile.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"

using namespace Qt::StringLiterals;
using tavro::widgets::guard;

namespace tavro::report {

namespace {

QToolButton* button(QToolBar* bar, const QString& name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(text);
    b->setToolTip(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

}  // namespace

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), m_report(report) {
    setObjectName(u"frxPreviewForm"_s);
    setWindowTitle(u"Önizleme"_s);
    resize(1000, 760);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbPreview"_s);
    connect(button(bar, u"btnPrint"_s, u"Yazdır"_s), &QToolButton::clicked, this,
            guard([this] { print(); }));
    connect(button(bar, u"btnOpen"_s, u"Aç"_s), &QToolButton::clicked, this,
            guard([this] { openPrepared(); }));
    connect(button(bar, u"btnSave"_s, u"Kaydet"_s), &QToolButton::clicked, this,
            guard([this] { savePreparedAs(); }));
    QToolButton* exp = button(bar, u"btnExport"_s, u"Dışa Aktar"_s);
    auto* menu = new QMenu(exp);
    menu->setObjectName(u"popExport"_s);
    menu->addAction(u"PDF dosyası"_s, this, guard([this] { exportTo(u"pdf"_s); }));
    menu->addAction(u"Excel dosyası (XLSX)"_s, this, guard([this] { exportTo(u"xlsx"_s); }));
    menu->addAction(u"Nokta vuruşlu yazıcı metni"_s, this, guard([this] { exportTo(u"txt"_s); }));
    exp->setMenu(menu);
    exp->setPopupMode(QToolButton::InstantPopup);
    connect(button(bar, u"btnQuickExport"_s, u"Hızlı PDF"_s), &QToolButton::clicked, this,
            guard([this] { exportTo(u"pdf"_s); }));
    connect(button(bar, u"btnPageSetup"_s, u"Sayfa Yapısı"_s), &QToolButton::clicked, this,
            guard([this] { pageSetup(); }));
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(u"cbZoom"_s);
    m_zoom->setAccessibleName(u"Yakınlaştırma"_s);
    for (int z : {50, 75, 100, 150, 200, 300}) m_zoom->addItem(u"%%1"_s.arg(z), z);
    m_zoom->setCurrentIndex(2);
    bar->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::activated, this,
            guard([this](int i) { setZoomPercent(m_zoom->itemData(i).toInt()); }));
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setObjectName(u"edFind"_s);
    m_find->setAccessibleName(u"Aranacak metin"_s);
    m_find->setPlaceholderText(u"Bul…"_s);
    m_find->setMaximumWidth(160);
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, guard([this] { find(m_find->text()); }));
    connect(button(bar, u"btnFind"_s, u"Bul"_s), &QToolButton::clicked, this,
            guard([this] { find(m_find->text()); }));
    QToolButton* outline = button(bar, u"btnOutline"_s, u"Ana Hat"_s);
    outline->setCheckable(true);
    bar->addSeparator();
    connect(button(bar, u"btnFirst"_s, u"|<"_s), &QToolButton::clicked, this,
            guard([this] { goToPage(0); }));
    connect(button(bar, u"btnPrior"_s, u"<"_s), &QToolButton::clicked, this,
            guard([this] { goToPage(m_page - 1); }));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(u"sePage"_s);
    m_pageBox->setAccessibleName(u"Sayfa numarası"_s);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(u"lblPageCount"_s);
    bar->addWidget(m_pageCount);
    connect(button(bar, u"btnNext"_s, u">"_s), &QToolButton::clicked, this,
            guard([this] { goToPage(m_page + 1); }));
    connect(button(bar, u"btnLast"_s, u">|"_s), &QToolButton::clicked, this,
            guard([this] { goToPage(pageCount() - 1); }));
    connect(m_pageBox, &QSpinBox::editingFinished, this,
            guard([this] { goToPage(m_pageBox->value() - 1); }));
    connect(button(bar, u"btnClose"_s, u"Kapat"_s), &QToolButton::clicked, this, &QDialog::reject);

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(u"tvOutline"_s);
    m_outline->setAccessibleName(u"Ana hat"_s);
    m_outline->setHeaderHidden(true);
    m_outline->setVisible(false);
    connect(outline, &QToolButton::toggled, m_outline, &QWidget::setVisible);
    connect(m_outline, &QTreeWidget::itemActivated, this, guard([this](QTreeWidgetItem* it, int) {
                goToPage(it->data(0, Qt::UserRole).toInt());
            }));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"sbPages"_s);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    auto* split = new QSplitter(this);
    split->addWidget(m_outline);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(split, 1);
    fillOutline();
    showPage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::show(Report& report, QWidget* parent) {
    if (report.prepared().isEmpty()) report.prepare();
    const QStringList problems = report.messages();
    if (!problems.isEmpty())
        widgets::Dialogs::instance().message(
            u"Şablonda sorunlar var; rapor çizilebildiği kadarıyla gösteriliyor:\n"_s +
                problems.mid(0, 12).join(u'\n') +
                (problems.size() > 12 ? u"\n… (%1 sorun daha)"_s.arg(problems.size() - 12)
                                      : QString()),
            widgets::MessageKind::Warning);
    ReportPreview dlg(report, parent);
    widgets::ModalRunner::exec(dlg);
}

const PreparedReport& ReportPreview::pages() const {
    return m_useOpened ? m_opened : m_report.prepared();
}

int ReportPreview::pageCount() const { return int(pages().pages.size()); }

void ReportPreview::goToPage(int index) {
    if (pageCount() == 0) return;
    m_page = qBound(0, index, pageCount() - 1);
    showPage();
}

void ReportPreview::showPage() {
    const int n = pageCount();
    m_pageBox->setRange(n ? 1 : 0, n);
    m_pageBox->setValue(n ? m_page + 1 : 0);
    m_pageCount->setText(u" / %1 "_s.arg(n));
    m_view->setPage(n ? &pages().pages[size_t(m_page)] : nullptr);
}

void ReportPreview::setZoomPercent(int percent) {
    m_view->setZoom(percent / 100.0 * logicalDpiX() / 96.0);
    const int i = m_zoom->findData(percent);
    if (i >= 0) m_zoom->setCurrentIndex(i);
}

void ReportPreview::fillOutline() {
    m_outline->clear();
    const auto& entries = pages().outline;
    if (entries.empty()) {
        for (int i = 0; i < pageCount(); ++i) {
            auto* it = new QTreeWidgetItem(m_outline, {u"Sayfa %1"_s.arg(i + 1)});
            it->setData(0, Qt::UserRole, i);
        }
        return;
    }
    QTreeWidgetItem* parent = nullptr;
    for (const OutlineEntry& e : entries) {
        auto* it = e.level > 0 && parent ? new QTreeWidgetItem(parent, {e.text})
                                         : new QTreeWidgetItem(m_outline, {e.text});
        if (e.level == 0) parent = it;
        it->setData(0, Qt::UserRole, e.page);
    }
}

bool ReportPreview::find(const QString& text) {
    if (text.isEmpty()) return false;
    const auto& ps = pages().pages;
    // From the item after the last found one, through every page once.
    for (size_t step = 0; step <= ps.size(); ++step) {
        const int page = (m_findPage + int(step)) % qMax(1, int(ps.size()));
        if (ps.empty()) break;
        const auto& items = ps[size_t(page)].items;
        const int from = step == 0 ? m_findItem + 1 : 0;
        for (int i = from; i < int(items.size()); ++i) {
            if (!items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) continue;
            m_findPage = page;
            m_findItem = i;
            goToPage(page);
            m_view->setMark(items[size_t(i)].rect);
            const QRectF r = items[size_t(i)].rect;
            m_scroll->ensureVisible(int(r.center().x() * m_view->zoom()),
                                    int(r.center().y() * m_view->zoom()));
            return true;
        }
    }
    m_findPage = 0;
    m_findItem = -1;
    widgets::Dialogs::instance().message(u"\"%1\" bulunamadı."_s.arg(text));
    return false;
}

void ReportPreview::print() {
    if (pageCount() == 0) {
        widgets::Dialogs::instance().message(u"Yazdırılacak sayfa yok."_s);
        return;
    }
    const PrintSettings& ps = m_report.printSettings();
    QPrinter printer(QPrinter::HighResolution);
    if (!ps.printerName.isEmpty()) printer.setPrinterName(ps.printerName);
    printer.setCopyCount(qMax(1, ps.copies));
    if (m_layoutSet) printer.setPageLayout(m_layout);
    QString error;
    const QList<int> list = parsePageList(ps.pageList, pageCount(), &error);
    if (!error.isEmpty()) throw AppError(error);
    if (ps.showDialog) {
        QPrintDialog dlg(&printer, this);
        dlg.setObjectName(u"dlgPrint"_s);
        if (widgets::ModalRunner::exec(dlg) != QDialog::Accepted) return;
    }
    printPages(pages(), printer, list);
}

void ReportPreview::exportTo(const QString& kind) {
    static const QHash<QString, QString> filters = {{u"pdf"_s, u"PDF dosyası (*.pdf)"_s},
                                                    {u"xlsx"_s, u"Excel dosyası (*.xlsx)"_s},
                                                    {u"txt"_s, u"Metin dosyası (*.txt)"_s}};
    QString path = FileChooser::instance().choose(this, u"Dışa Aktar"_s, filters.value(kind), true);
    if (path.isEmpty()) return;
    if (!path.endsWith(u'.' + kind, Qt::CaseInsensitive)) path += u'.' + kind;
    if (kind == u"pdf") {
        PdfOptions o;
        o.title = QFileInfo(m_report.fileName()).completeBaseName();
        exportPdf(pages(), path, o);
    } else if (kind == u"xlsx") {
        exportXlsx(pages(), path);
        FileChooser::instance().open(path);
    } else {
        exportText(pages(), path);
    }
}

void ReportPreview::savePreparedAs() {
    QString path =
        FileChooser::instance().choose(this, u"Raporu Kaydet"_s, u"Hazır rapor (*.tpr)"_s, true);
    if (path.isEmpty()) return;
    if (!path.endsWith(u".tpr", Qt::CaseInsensitive)) path += u".tpr"_s;
    savePrepared(pages(), path);
}

void ReportPreview::openPrepared() {
    const QString path =
        FileChooser::instance().choose(this, u"Rapor Aç"_s, u"Hazır rapor (*.tpr)"_s, false);
    if (path.isEmpty()) return;
    m_opened = loadPrepared(path);
    m_useOpened = true;
    m_page = 0;
    fillOutline();
    showPage();
}

void ReportPreview::pageSetup() {
    QPrinter printer(QPrinter::HighResolution);
    if (m_layoutSet)
        printer.setPageLayout(m_layout);
    else if (pageCount())
        printer.setPageLayout(
            QPageLayout(QPageSize(pages().pages[size_t(m_page)].sizeMm, QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF()));
    QPageSetupDialog dlg(&printer, this);
    dlg.setObjectName(u"dlgPageSetup"_s);
    if (widgets::ModalRunner::exec(dlg) != QDialog::Accepted) return;
    m_layout = printer.pageLayout();
    m_layoutSet = true;
}

}  // namespace tavro::report
