#include "printing/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "kit/data/dataset.h"
#include "kit/os/apperror.h"
#include "kit/report/printout.h"
#include "kit/report/widgets/reportdesigner.h"
#include "kit/report/widgets/reportpreview.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "shell/permissions.h"
#include "shell/ports.h"

using namespace Qt::StringLiterals;

namespace tavro::printing {

namespace {

const QString kSablonKlasoru = u"TavroFr3"_s;

void say(const QString& text, widgets::MessageKind kind = widgets::MessageKind::Warning) {
    widgets::Dialogs::instance().message(text, kind);
}

// A name from the configuration names a file inside the template folder, never another place.
bool plainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u".." &&
           name != u".";
}

int rowsOf(const data::DataSet* ds) { return ds && ds->active() ? ds->recordCount() : 0; }

void postIfTyped(data::DataSet& ds) {
    if (ds.active() && ds.isEditing() && ds.modified()) ds.post();
}

// The real print: the printer the settings name (else the default one), the dialog when asked.
void printOnPrinter(const report::PreparedReport& r, const QList<int>& pages,
                    const report::PrintSettings& ps, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!ps.printerName.isEmpty()) printer.setPrinterName(ps.printerName);
    printer.setCopyCount(qMax(1, ps.copies));
    if (ps.showDialog) {
        QPrintDialog dlg(&printer, parent);
        dlg.setObjectName(u"dlgPrint"_s);
        if (widgets::ModalRunner::exec(dlg) != QDialog::Accepted) throw Abort();
    }
    report::printPages(r, printer, pages);
}

QString problemText(const QStringList& problems) {
    QString text = problems.mid(0, 12).join(u'\n');
    if (problems.size() > 12) text += u"\n… (%1 sorun daha)"_s.arg(problems.size() - 12);
    return text;
}

}  // namespace

QString yaziciAdi(const QString& sablonYazicisi, const QStringList& kuruluYazicilar) {
    for (const QString& p : kuruluYazicilar)
        if (p.compare(sablonYazicisi, Qt::CaseInsensitive) == 0) return p;
    return {};
}

Printer::Printer(shell::Context& context) : m_ctx(context) {
    printOut = [this](const report::PreparedReport& r, const QList<int>& pages,
                      const report::PrintSettings& ps) {
        printOnPrinter(r, pages, ps, parentWindow());
    };
    report::ReportData& d = m_frx.data();
    d.setConnection(report::kMainConnection, &m_ctx.DB);
    d.setConnection(report::kReportConnection, &m_ctx.uniDb);
    d.setValueCallback(
        [this](const QString& name, QVariant& value) { return frxGetValue(name, value); });
    bindGuestTables();
}

Printer::~Printer() = default;

bool Printer::frxGetValue(const QString& name, QVariant& value) const {
    const QString lower = name.toLower();
    if (lower == u"username")
        value = m_ctx.FUserName;
    else if (lower == u"userid")
        value = m_ctx.FUserId;
    else if (name == u"tavrono")
        value = m_ctx.FTavroNo;
    else if (name == u"portalid")
        value = m_ctx.FPortalId;
    else
        return false;
    return true;
}

QWidget* Printer::parentWindow() const { return m_ctx.host ? m_ctx.host->mainWindow() : nullptr; }

void Printer::bindGuestTables() {
    m_frx.data().bindDataSet(u"frBilet"_s, &m_ctx.TBilet);
    m_frx.data().bindDataSet(u"frKart"_s, &m_ctx.TKart);
}

void Printer::bindTicketsOnly() {
    m_frx.data().bindDataSet(u"frBilet"_s, &m_ctx.TBilet, [](const data::DataSet& ds, int row) {
        const data::Field* plu = ds.findField(u"PLU");
        return !plu || biletSatiri(ds.valueAt(row, plu).toInt());
    });
}

int Printer::visibleTickets() {
    const data::DataSet* ds = m_frx.data().dataSet(u"frBilet"_s);
    const auto filter = m_frx.data().rowFilter(u"frBilet"_s);
    const int n = rowsOf(ds);
    if (!filter) return n;
    int visible = 0;
    for (int row = 0; row < n; ++row)
        if (filter(*ds, row)) ++visible;
    return visible;
}

void Printer::postPending() {
    postIfTyped(m_ctx.TBilet);
    postIfTyped(m_ctx.TKart);
}

QString Printer::sablonYolu(const QString& fileName) const {
    if (!plainFileName(fileName)) return {};
    return report::findFileIgnoringCase(QDir(m_ctx.AppDizin).filePath(kSablonKlasoru), fileName);
}

bool Printer::sablonYukle(const QString& fileName) {
    m_frx.clear();
    m_frx.printSettings() = {};
    if (!plainFileName(fileName)) {
        say(u"Şablon adı geçersiz: \"%1\". Şablon adı %2 klasöründeki bir dosyanın adı olmalıdır; "
            u"yazdırılmadı."_s.arg(fileName, kSablonKlasoru));
        return false;
    }
    const QString path = sablonYolu(fileName);
    if (path.isEmpty()) {
        say(u"\"%1\" şablonu bulunamadı (%2 klasöründe); yazdırılmadı."_s.arg(
            fileName, QDir::toNativeSeparators(QDir(m_ctx.AppDizin).filePath(kSablonKlasoru))));
        return false;
    }
    QStringList pictures{m_ctx.AppDizin};
    if (!shell::appGlobals().PictureFolder.isEmpty())
        pictures.append(shell::appGlobals().PictureFolder);
    m_frx.data().setPictureFolders(pictures);
    if (!m_frx.loadFromFile(path)) {
        say(u"\"%1\" şablonu okunamadı; yazdırılmadı.\n%2"_s.arg(fileName,
                                                                 problemText(m_frx.messages())));
        m_frx.clear();
        return false;
    }
    m_frx.printSettings().printerName = yaziciAdi(
        m_frx.layout().root().attr(u"PrintOptions.Printer"), QPrinterInfo::availablePrinterNames());
    return true;
}

bool Printer::sablonTasarimaYukle(const QString& fileName) {
    if (!plainFileName(fileName) || !sablonYolu(fileName).isEmpty()) return sablonYukle(fileName);
    // A park without this template makes it here: the designer saves it under its name.
    const QString folder = QDir(m_ctx.AppDizin).filePath(kSablonKlasoru);
    if (!QDir().mkpath(folder)) {
        say(u"%1 klasörü oluşturulamadı; şablon tasarlanamıyor."_s.arg(
            QDir::toNativeSeparators(folder)));
        return false;
    }
    say(u"\"%1\" şablonu bulunamadı; yeni bir şablon açılıyor. Kaydedildiğinde %2 klasörüne "
        u"yazılır."_s.arg(fileName, QDir::toNativeSeparators(folder)),
        widgets::MessageKind::Info);
    m_frx.clear();
    m_frx.layout() = report::ReportTemplate();
    m_frx.layout().setFileName(QDir(folder).filePath(fileName));
    m_frx.printSettings() = {};
    return true;
}

QString Printer::KartSayfa(int sayi) const {
    if (m_ctx.FKartFotoYaz == u"0") return {};
    QStringList pages;
    for (int i = 1; i <= sayi; ++i) pages << QString::number(i) << QString::number(sayi + i);
    return pages.join(u',');
}

void Printer::onizle() { report::ReportPreview::show(m_frx, parentWindow()); }

bool Printer::yazdir() {
    const report::PreparedReport& r = m_frx.prepare();
    const QStringList problems = m_frx.messages();
    if (!problems.isEmpty())
        say(u"Şablonda sorunlar var; yazdırılan sayfalar eksik olabilir:\n"_s +
            problemText(problems));
    QString error;
    const QList<int> pages =
        report::parsePageList(m_frx.printSettings().pageList, int(r.pages.size()), &error);
    try {
        if (!error.isEmpty()) throw AppError(error);
        printOut(r, pages, m_frx.printSettings());
        return true;
    } catch (const AppError& e) {
        say(e.text(), widgets::MessageKind::Error);
    } catch (const Abort&) {
        // the print dialog was cancelled
    }
    return false;
}

bool Printer::tasarla() { return report::ReportDesigner::design(m_frx, parentWindow()); }

void Printer::KartYazdir(const QString& fr3Name) {
    postPending();
    const int cards = rowsOf(m_frx.data().dataSet(u"frKart"_s));
    if (cards == 0) return;
    if (!sablonYukle(fr3Name)) return;
    m_frx.printSettings().showDialog = true;
    m_frx.printSettings().pageList = KartSayfa(cards);
    m_frx.prepare();
    onizle();
}

void Printer::btnYazdirClick() {
    postPending();
    bindGuestTables();
    if (rowsOf(&m_ctx.TBilet) > 0 && sablonYukle(shell::appGlobals().TicketTemplateName)) yazdir();
    KartYazdir(kKartSablonu);
}

void Printer::Yazdr1Click() {
    postPending();
    bindTicketsOnly();
    struct Rebind {
        Printer& p;
        ~Rebind() { p.bindGuestTables(); }
    } rebind{*this};
    if (visibleTickets() > 0 && sablonYukle(shell::appGlobals().TicketTemplateName)) onizle();
    KartYazdir(kKartSablonu);
}

void Printer::miYazdirTasarlaClick(bool biletSekmesi) {
    shell::require(shell::Gate::Tasarla, m_ctx.FAdminLevel, shell::appGlobals().AnalysisAdminLevel);
    postPending();
    bindTicketsOnly();
    struct Rebind {
        Printer& p;
        ~Rebind() { p.bindGuestTables(); }
    } rebind{*this};
    if (biletSekmesi) {
        if (!sablonTasarimaYukle(shell::appGlobals().TicketTemplateName)) return;
    } else {
        if (!sablonTasarimaYukle(kKartSablonu)) return;
        m_frx.printSettings().showDialog = true;
        m_frx.printSettings().pageList = KartSayfa(rowsOf(&m_ctx.TKart));
        m_frx.prepare();
    }
    tasarla();
}

void Printer::KasaRaporu1Click() {
    if (sablonYukle(kKasaRaporuSablonu)) onizle();
}

void Printer::miKasaRaporuTasarlaClick() {
    shell::require(shell::Gate::KasaRaporuTasarla, m_ctx.FAdminLevel,
                   shell::appGlobals().AnalysisAdminLevel);
    if (sablonTasarimaYukle(kKasaRaporuSablonu)) tasarla();
}

}  // namespace tavro::printing
