#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "kit/os/apperror.h"
#include "kit/report/exports.h"
#include "kit/report/pagerenderer.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

QByteArray pdfString(const QString& s) {
    // A text string of the document information, UTF-16 with its byte-order mark.
    QByteArray out = "<FEFF";
    for (QChar c : s) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Qt's writer has no author field; it goes into the document information dictionary, and the
// cross-reference offsets behind it are moved by the inserted length.
void addAuthor(QByteArray& pdf, const QString& author) {
    const qsizetype info = pdf.indexOf("/Producer");
    if (info < 0 || author.isEmpty()) return;
    const QByteArray entry = "/Author " + pdfString(author) + "\n";
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (xref < info || startxref < xref) return;
    pdf.insert(info, entry);
    const qsizetype shift = entry.size();
    // Entries of the table: "0000012345 00000 n \n"
    qsizetype at = pdf.indexOf('\n', xref + shift + 6);  // after the "0 N" line
    at = pdf.indexOf('\n', at + 1);                      // skip it
    ++at;
    while (at + 20 <= pdf.size()) {
        const char kind = pdf.at(at + 17);
        if (kind != 'n' && kind != 'f') break;
        if (kind == 'n') {
            const qint64 off = pdf.mid(at, 10).toLongLong();
            if (off > info)
                pdf.replace(at, 10, QByteArray::number(off + shift).rightJustified(10, '0'));
        }
        at += 20;
    }
    const qsizetype sx = pdf.lastIndexOf("startxref\n") + 10;
    const qsizetype end = pdf.indexOf('\n', sx);
    const qint64 old = pdf.mid(sx, end - sx).toLongLong();
    pdf.replace(sx, end - sx, QByteArray::number(old + shift));
}

}  // namespace

QByteArray pdfData(const PreparedReport& r, const PdfOptions& o) {
    QByteArray out;
    {
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        w.setCreator(u"Tavro"_s);
        w.setTitle(o.title);
        w.setResolution(600);
        const double scale = 600.0 / 96.0;
        auto layoutOf = [](const PageModel& p) {
            return QPageLayout(QPageSize(p.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                               QMarginsF(0, 0, 0, 0));
        };
        if (r.pages.empty()) {
            QPainter p(&w);  // one empty page: a PDF needs one
            p.end();
        } else {
            w.setPageLayout(layoutOf(r.pages.front()));
            QPainter p(&w);
            PageRenderer renderer;
            for (size_t i = 0; i < r.pages.size(); ++i) {
                if (i) {
                    // Changing the layout costs; most reports keep one paper size.
                    if (r.pages[i].sizeMm != r.pages[i - 1].sizeMm)
                        w.setPageLayout(layoutOf(r.pages[i]));
                    w.newPage();
                }
                renderer.paint(p, r.pages[i], scale);
            }
            p.end();
        }
    }
    addAuthor(out, o.author);
    return out;
}

void exportPdf(const PreparedReport& r, const QString& path, const PdfOptions& o) {
    const QByteArray data = pdfData(r, o);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw AppError(u"PDF dosyası yazılamadı: %1 (%2)"_s.arg(path, f.errorString()));
}

}  // namespace tavro::report
