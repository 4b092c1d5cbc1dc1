#include "kit/report/widgets/reportdesigner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kit/data/dataset.h"
#include "kit/report/widgets/designcanvas.h"
#include "kit/report/widgets/filechooser.h"
#include "kit/report/widgets/reportpreview.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"

using namespace Qt::StringLiterals;
using tavro::widgets::guard;

namespace tavro::report {

namespace {

QToolButton* tool(QToolBar* bar, const QString& name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(text);
    b->setToolTip(text);
    bar->addWidget(b);
    return b;
}

const QList<std::pair<QString, QString>>& bandKinds() {
    static const QList<std::pair<QString, QString>> k = {{u"TfrxReportTitle"_s, u"Rapor başlığı"_s},
                                                         {u"TfrxReportSummary"_s, u"Rapor özeti"_s},
                                                         {u"TfrxPageHeader"_s, u"Sayfa başlığı"_s},
                                                         {u"TfrxPageFooter"_s, u"Sayfa altlığı"_s},
                                                         {u"TfrxHeader"_s, u"Veri başlığı"_s},
                                                         {u"TfrxFooter"_s, u"Veri altlığı"_s},
                                                         {u"TfrxMasterData"_s, u"Ana veri"_s},
                                                         {u"TfrxDetailData"_s, u"Ayrıntı verisi"_s},
                                                         {u"TfrxGroupHeader"_s, u"Grup başlığı"_s},
                                                         {u"TfrxGroupFooter"_s, u"Grup altlığı"_s},
                                                         {u"TfrxChild"_s, u"Alt bant"_s}};
    return k;
}

bool isBandTag(const QString& tag) {
    for (const auto& k : bandKinds())
        if (k.first == tag) return true;
    return tag == u"TfrxSubdetailData" || tag == u"TfrxOverlay" || tag.startsWith(u"TfrxColumn");
}

}  // namespace

ReportDesigner::ReportDesigner(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
    setObjectName(u"frxDesignerForm"_s);
    resize(1200, 800);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbDesigner"_s);
    connect(tool(bar, u"btnSave"_s, u"Kaydet"_s), &QToolButton::clicked, this,
            guard([this] { save(); }));
    connect(tool(bar, u"btnPreview"_s, u"Önizle"_s), &QToolButton::clicked, this,
            guard([this] { preview(); }));
    connect(tool(bar, u"btnUndo"_s, u"Geri Al"_s), &QToolButton::clicked, this,
            guard([this] { undo(); }));
    connect(tool(bar, u"btnDelete"_s, u"Sil"_s), &QToolButton::clicked, this,
            guard([this] { deleteSelected(); }));
    bar->addSeparator();
    m_pages = new QComboBox(bar);
    m_pages->setObjectName(u"cbPage"_s);
    m_pages->setAccessibleName(u"Sayfa"_s);
    bar->addWidget(m_pages);
    connect(m_pages, &QComboBox::activated, this, guard([this](int i) { selectPage(i); }));
    connect(tool(bar, u"btnAddPage"_s, u"Sayfa Ekle"_s), &QToolButton::clicked, this, guard([this] {
                snapshot();
                ReportTemplate& t = m_report.layout();
                t.root().children.push_back(ReportTemplate::newPage(t.uniqueName(u"Page"_s)));
                changed();
                selectPage(int(t.reportPages().size()) - 1);
            }));
    bar->addSeparator();
    m_bandKind = new QComboBox(bar);
    m_bandKind->setObjectName(u"cbBandKind"_s);
    m_bandKind->setAccessibleName(u"Bant türü"_s);
    for (const auto& k : bandKinds()) m_bandKind->addItem(k.second, k.first);
    m_bandKind->setCurrentIndex(6);
    bar->addWidget(m_bandKind);
    connect(tool(bar, u"btnAddBand"_s, u"Bant Ekle"_s), &QToolButton::clicked, this,
            guard([this] { addBand(m_bandKind->currentData().toString()); }));
    bar->addSeparator();
    const std::pair<const char*, const char*> objects[] = {
        {"TfrxMemoView", "Metin"},          {"TfrxBarCodeView", "Barkod"},
        {"TfrxBarcode2DView", "QR Kod"},    {"TfrxPictureView", "Resim"},
        {"TfrxLineView", "Çizgi"},          {"TfrxShapeView", "Şekil"},
        {"TfrxCheckBoxView", "Onay Kutusu"}};
    // A tool in hand: the next click on a band puts the object there.
    for (const auto& [cls, label] : objects) {
        const QString c = QString::fromLatin1(cls);
        QToolButton* b =
            tool(bar, u"btnAdd"_s + c.mid(4, c.size() - 8), QString::fromUtf8(label) + u" Ekle"_s);
        b->setCheckable(true);
        m_objectTools.emplace_back(c, b);
        connect(b, &QToolButton::clicked, this,
                guard([this, c](bool on) { armObject(on ? c : QString()); }));
    }

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tvStructure"_s);
    m_tree->setAccessibleName(u"Rapor yapısı"_s);
    m_tree->setHeaderLabels({u"Ad"_s, u"Tür"_s});
    connect(m_tree, &QTreeWidget::itemClicked, this,
            guard([this](QTreeWidgetItem* it, int) { select(it->text(0)); }));
    m_fields = new QListWidget(this);
    m_fields->setObjectName(u"lwFields"_s);
    m_fields->setAccessibleName(u"Veri alanları"_s);
    for (const QString& ds : m_report.data().dataSetNames())
        if (data::DataSet* set = m_report.data().dataSet(ds))
            for (const QString& f : set->fieldNames()) m_fields->addItem(ds + u'.' + f);
    connect(m_fields, &QListWidget::itemDoubleClicked, this, guard([this](QListWidgetItem* it) {
                const QString t = it->text();
                insertField(t.section(u'.', 0, 0), t.section(u'.', 1));
            }));
    auto* left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    auto* fieldsBox = new QWidget(left);
    auto* fl = new QVBoxLayout(fieldsBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(u"Veri alanları (çift tıklayınca eklenir)"_s, fieldsBox));
    fl->addWidget(m_fields);
    left->addWidget(fieldsBox);

    m_canvas = new DesignCanvas;
    m_canvas->aboutToChange = [this] { snapshot(); };
    m_canvas->changed = [this] { changed(); };
    m_canvas->selectionChanged = [this](const QString&) { loadProperties(); };
    m_canvas->place = [this](std::optional<QPointF> at) {
        widgets::guarded([&] {
            const QString cls = m_armed;
            armObject({});
            if (at)
                addObjectAt(cls, *at);
            else
                addObject(cls);
        });
    };
    m_canvas->placingCancelled = [this] { armObject({}); };
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"sbDesign"_s);
    m_scroll->setWidget(m_canvas);

    // Properties of the selected object
    auto* props = new QWidget(this);
    props->setObjectName(u"pnlProperties"_s);
    auto* form = new QFormLayout(props);
    m_selLabel = new QLabel(props);
    m_selLabel->setObjectName(u"lblSelected"_s);
    form->addRow(m_selLabel);
    m_text = new QPlainTextEdit(props);
    m_text->setObjectName(u"edText"_s);
    m_text->setAccessibleName(u"Metin"_s);
    form->addRow(u"Metin"_s, m_text);
    m_formatKind = new QComboBox(props);
    m_formatKind->setObjectName(u"cbFormatKind"_s);
    m_formatKind->setAccessibleName(u"Biçim türü"_s);
    m_formatKind->addItem(u"Biçimsiz"_s, QString());
    m_formatKind->addItem(u"Sayı"_s, u"fkNumeric"_s);
    m_formatKind->addItem(u"Tarih/Saat"_s, u"fkDateTime"_s);
    m_formatKind->addItem(u"Evet/Hayır"_s, u"fkBoolean"_s);
    form->addRow(u"Biçim türü"_s, m_formatKind);
    m_format = new QLineEdit(props);
    m_format->setObjectName(u"edFormat"_s);
    m_format->setAccessibleName(u"Biçim"_s);
    m_format->setPlaceholderText(u"%2.2n  ·  dd.mm.yyyy  ·  Hayır,Evet"_s);
    form->addRow(u"Biçim"_s, m_format);
    auto* fontButton = new QPushButton(u"Yazı Tipi…"_s, props);
    fontButton->setObjectName(u"btnFont"_s);
    fontButton->setAccessibleName(u"Yazı Tipi"_s);
    connect(fontButton, &QPushButton::clicked, this, guard([this] { chooseFont(); }));
    form->addRow(fontButton);
    m_barType = new QComboBox(props);
    m_barType->setObjectName(u"cbBarType"_s);
    m_barType->setAccessibleName(u"Barkod türü"_s);
    for (const char* t : {"bcCode128", "bcCodeEAN13", "bcCodeEAN8", "bcCode39",
                          "bcCode_2_5_interleaved", "bcCodeQR", "bcCodeDataMatrix", "bcCodePDF417"})
        m_barType->addItem(QString::fromLatin1(t));
    form->addRow(u"Barkod türü"_s, m_barType);
    m_barField = new QComboBox(props);
    m_barField->setObjectName(u"cbBarField"_s);
    m_barField->setAccessibleName(u"Barkod alanı"_s);
    m_barField->setEditable(true);
    m_barField->addItem(QString());
    for (int i = 0; i < m_fields->count(); ++i) m_barField->addItem(m_fields->item(i)->text());
    form->addRow(u"Barkod alanı"_s, m_barField);
    auto spin = [&](const char* name, const char* label) {
        auto* s = new QDoubleSpinBox(props);
        s->setObjectName(QString::fromLatin1(name));
        s->setAccessibleName(QString::fromUtf8(label));
        s->setRange(0, 2000);
        s->setDecimals(1);
        s->setSuffix(u" mm"_s);
        form->addRow(QString::fromUtf8(label), s);
        return s;
    };
    m_left = spin("seLeft", "Sol");
    m_top = spin("seTop", "Üst");
    m_width = spin("seWidth", "Genişlik");
    m_height = spin("seHeight", "Yükseklik");
    auto* apply = new QPushButton(u"Uygula"_s, props);
    apply->setObjectName(u"btnApply"_s);
    apply->setAccessibleName(u"Uygula"_s);
    connect(apply, &QPushButton::clicked, this, guard([this] { applyProperties(); }));
    form->addRow(apply);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(m_scroll);
    split->addWidget(props);
    split->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(split, 1);
    if (m_report.layout().reportPages().empty())
        m_report.layout().root().children.push_back(ReportTemplate::newPage(u"Page1"_s));
    m_original = m_report.layout().root();
    selectPage(0);
    updateTitle();
}

ReportDesigner::~ReportDesigner() = default;

bool ReportDesigner::design(Report& report, QWidget* parent) {
    ReportDesigner d(report, parent);
    widgets::ModalRunner::exec(d);
    return d.wasSaved();
}

void ReportDesigner::updateTitle() {
    const QString file =
        m_report.fileName().isEmpty() ? u"Yeni rapor"_s : QFileInfo(m_report.fileName()).fileName();
    setWindowTitle(u"Rapor Tasarımı - "_s + file + (m_modified ? u" *"_s : QString()));
}

TemplateNode* ReportDesigner::currentPage() {
    auto pages = m_report.layout().reportPages();
    if (pages.empty()) return nullptr;
    return pages[size_t(qBound(0, m_pageIndex, int(pages.size()) - 1))];
}

TemplateNode* ReportDesigner::selectedNode() {
    TemplateNode* page = currentPage();
    return page && !m_canvas->selected().isEmpty() ? page->findByName(m_canvas->selected())
                                                   : nullptr;
}

const QString& ReportDesigner::selected() const { return m_canvas->selected(); }

void ReportDesigner::selectPage(int index) {
    m_pageIndex = index;
    m_pages->clear();
    for (const TemplateNode* p : m_report.layout().reportPages()) m_pages->addItem(p->name());
    m_pages->setCurrentIndex(index);
    m_canvas->setPage(currentPage());
    m_canvas->setSelected({});
    refreshTree();
    loadProperties();
}

void ReportDesigner::select(const QString& name) {
    m_canvas->setSelected(name);
    loadProperties();
}

void ReportDesigner::snapshot() {
    m_undo.push_back(m_report.layout().root());
    if (m_undo.size() > 100) m_undo.erase(m_undo.begin());
}

void ReportDesigner::changed() {
    m_modified = true;
    m_canvas->setPage(currentPage());
    refreshTree();
    loadProperties();
    updateTitle();
}

void ReportDesigner::undo() {
    if (m_undo.empty()) return;
    m_report.layout().root() = std::move(m_undo.back());
    m_undo.pop_back();
    const QString sel = m_canvas->selected();
    changed();
    m_canvas->setSelected(currentPage() && currentPage()->findByName(sel) ? sel : QString());
    loadProperties();
}

void ReportDesigner::refreshTree() {
    m_tree->clear();
    TemplateNode* page = currentPage();
    if (!page) return;
    auto* root = new QTreeWidgetItem(m_tree, {page->name(), u"Sayfa"_s});
    for (const TemplateNode& b : page->children) {
        if (!b.has(u"Height") && !b.has(u"Left")) continue;
        auto* bi = new QTreeWidgetItem(root, {b.name(), b.tag.mid(4)});
        for (const TemplateNode& o : b.children)
            if (o.has(u"Left") || o.has(u"Width"))
                new QTreeWidgetItem(bi, {o.name(), o.tag.mid(4)});
    }
    m_tree->expandAll();
}

TemplateNode* ReportDesigner::targetBand() {
    TemplateNode* page = currentPage();
    if (!page) return nullptr;
    TemplateNode* sel = selectedNode();
    if (sel && isBandTag(sel->tag)) return sel;
    if (sel) {
        TemplateNode* parent = page->parentOf(sel->name());
        if (parent && parent != page) return parent;
    }
    for (TemplateNode& b : page->children)
        if (b.tag == u"TfrxMasterData") return &b;
    for (TemplateNode& b : page->children)
        if (isBandTag(b.tag)) return &b;
    return nullptr;
}

QString ReportDesigner::addBand(const QString& cls) {
    TemplateNode* page = currentPage();
    if (!page || !isBandTag(cls)) return {};
    snapshot();
    double bottom = 0;
    for (const TemplateNode& b : page->children)
        if (isBandTag(b.tag)) bottom = qMax(bottom, b.number(u"Top") + b.number(u"Height"));
    TemplateNode band;
    band.tag = cls;
    const QString name = m_report.layout().uniqueName(cls.mid(4));
    const double width =
        mmToUnits(page->number(u"PaperWidth", 210) - page->number(u"LeftMargin", 10) -
                  page->number(u"RightMargin", 10));
    band.attrs = {{u"Name"_s, name},
                  {u"Height"_s, u"37.80"_s},
                  {u"Left"_s, u"0"_s},
                  {u"Top"_s, QString::number(bottom + 20, 'f', 2)},
                  {u"Width"_s, QString::number(width, 'f', 2)}};
    if (cls == u"TfrxMasterData" || cls == u"TfrxDetailData") {
        const QStringList sets = m_report.data().dataSetNames();
        if (!sets.isEmpty()) {
            band.setAttr(u"DataSet"_s, sets.first());
            band.setAttr(u"DataSetName"_s, sets.first());
        }
        band.setAttr(u"RowCount"_s, u"0"_s);
    }
    page->children.push_back(std::move(band));
    changed();
    select(name);
    return name;
}

QString ReportDesigner::insertField(const QString& dataSet, const QString& field) {
    const QString name = addObject(u"TfrxMemoView"_s);
    if (name.isEmpty()) return {};
    TemplateNode* n = currentPage()->findByName(name);
    n->setAttr(u"DataSet"_s, dataSet);
    n->setAttr(u"DataSetName"_s, dataSet);
    n->setAttr(u"DataField"_s, field);
    n->setAttr(u"Text"_s, u"[%1.\"%2\"]"_s.arg(dataSet, field));
    changed();
    return name;
}

void ReportDesigner::deleteSelected() {
    TemplateNode* page = currentPage();
    const QString name = m_canvas->selected();
    if (!page || name.isEmpty()) return;
    TemplateNode* parent = page->parentOf(name);
    if (!parent) return;
    snapshot();
    std::erase_if(parent->children, [&](const TemplateNode& n) { return n.name() == name; });
    m_canvas->setSelected({});
    changed();
}

void ReportDesigner::preview() {
    m_report.prepare();
    ReportPreview::show(m_report, this);
}

bool ReportDesigner::save() {
    QString path = m_report.fileName();
    if (path.isEmpty()) {
        path = FileChooser::instance().choose(this, u"Şablonu Kaydet"_s, u"Rapor şablonu (*.fr3)"_s,
                                              true);
        if (path.isEmpty()) return false;
        if (!path.endsWith(u".fr3", Qt::CaseInsensitive)) path += u".fr3"_s;
        m_report.layout().setFileName(path);
    }
    m_report.saveToFile(path);
    m_modified = false;
    m_saved = true;
    m_original = m_report.layout().root();
    updateTitle();
    return true;
}

void ReportDesigner::reject() {
    if (m_modified) {
        if (widgets::Dialogs::instance().confirm(u"Şablondaki değişiklikler kaydedilsin mi?"_s)) {
            if (!widgets::guarded([this] { save(); })) return;  // stays open when the save failed
        } else {
            // Not saved: what prints next is the file's layout, not the discarded edit.
            m_report.layout().root() = m_original;
            m_modified = false;
        }
    }
    QDialog::reject();
}

}  // namespace tavro::report
