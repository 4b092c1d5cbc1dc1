#include "kit/report/printout.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "kit/os/apperror.h"
#include "kit/report/pagerenderer.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

QList<int> parsePageList(const QString& list, int pageCount, QString* error) {
    QList<int> out;
    const QString text = QString(list).remove(u' ');
    if (text.isEmpty()) {
        for (int i = 0; i < pageCount; ++i) out.append(i);
        return out;
    }
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        bool ok1 = false, ok2 = false;
        if (range.size() == 1) {
            const int n = range[0].toInt(&ok1);
            if (!ok1 || n < 1) {
                if (error) *error = u"Geçersiz sayfa listesi: %1"_s.arg(list);
                return {};
            }
            if (n <= pageCount) out.append(n - 1);
        } else if (range.size() == 2) {
            const int a = range[0].toInt(&ok1), b = range[1].toInt(&ok2);
            if (!ok1 || !ok2 || a < 1 || b < a) {
                if (error) *error = u"Geçersiz sayfa listesi: %1"_s.arg(list);
                return {};
            }
            for (int n = a; n <= qMin(b, pageCount); ++n) out.append(n - 1);
        } else {
            if (error) *error = u"Geçersiz sayfa listesi: %1"_s.arg(list);
            return {};
        }
    }
    return out;
}

bool printerAvailable() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void printPages(const PreparedReport& r, QPrinter& printer, const QList<int>& pages) {
    if (pages.isEmpty()) return;
    // Without any printer Qt falls back to a PDF printer with no file: nothing would come out.
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (!toFile && (!printerAvailable() || !printer.isValid()))
        throw AppError(
            u"Yazıcı bulunamadı; yazdırılamadı. Yazıcının kurulu ve açık olduğunu kontrol edin."_s);
    printer.setFullPage(true);
    auto layoutOf = [](const PageModel& p) {
        return QPageLayout(QPageSize(p.sizeMm, QPageSize::Millimeter),
                           p.landscape && p.sizeMm.width() < p.sizeMm.height()
                               ? QPageLayout::Landscape
                               : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    printer.setPageLayout(layoutOf(r.pages[size_t(pages.first())]));
    QPainter p;
    if (!p.begin(&printer))
        throw AppError(u"Yazıcıya bağlanılamadı (%1); yazdırılamadı."_s.arg(printer.printerName()));
    const double scale = printer.resolution() / 96.0;
    PageRenderer renderer;
    const PageModel* previous = nullptr;
    for (int index : pages) {
        if (index < 0 || index >= int(r.pages.size())) continue;
        const PageModel& page = r.pages[size_t(index)];
        if (previous) {
            // Most reports keep one paper; changing the layout costs on every page.
            if (page.sizeMm != previous->sizeMm || page.landscape != previous->landscape)
                printer.setPageLayout(layoutOf(page));
            if (!printer.newPage()) {
                p.end();
                throw AppError(u"Yazdırma yarıda kaldı: yazıcı yeni sayfa almadı."_s);
            }
        }
        previous = &page;
        renderer.paint(p, page, scale);
    }
    if (!p.end()) throw AppError(u"Yazdırma tamamlanamadı."_s);
}

}  // namespace tavro::report
