#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>

#include "kit/os/apperror.h"
#include "kit/report/exports.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

constexpr double kColumn = 96.0 / 10;  // 10 characters per inch
constexpr double kLine = 96.0 / 6;     // 6 lines per inch

}  // namespace

QStringList pageTexts(const PageModel& page) {
    std::vector<const DrawItem*> items;
    for (const DrawItem& it : page.items)
        if (it.kind == DrawItem::Text && !it.text.isEmpty()) items.push_back(&it);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 2) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const DrawItem* it : items) out.append(it->text);
    return out;
}

QByteArray textExport(const PreparedReport& r, const QString& encoding) {
    QString all;
    for (size_t p = 0; p < r.pages.size(); ++p) {
        const PageModel& page = r.pages[p];
        const int cols = qMax(1, int(page.sizeUnits().width() / kColumn));
        const int lines = qMax(1, int(page.sizeUnits().height() / kLine));
        std::vector<QString> grid(size_t(lines), QString(cols, u' '));
        for (const DrawItem& it : page.items) {
            QString text;
            if (it.kind == DrawItem::Text)
                text = it.text;
            else if (it.kind == DrawItem::Bars && it.barcode)
                text = it.barcode->data;
            if (text.isEmpty()) continue;
            const int width = qMax(1, int(it.rect.width() / kColumn));
            int line = qBound(0, int(it.rect.top() / kLine + 0.5), lines - 1);
            for (QString l : text.split(u'\n')) {
                l.remove(u'\r');
                if (line >= lines) break;
                l = l.left(width);
                int col = int(it.rect.left() / kColumn + 0.5);
                if (it.hAlign == HAlign::Right)
                    col += width - int(l.size());
                else if (it.hAlign == HAlign::Center)
                    col += (width - int(l.size())) / 2;
                col = qBound(0, col, cols - 1);
                QString& row = grid[size_t(line)];
                for (int k = 0; k < l.size() && col + k < cols; ++k) row[col + k] = l[k];
                ++line;
            }
        }
        // Trailing blanks and empty lines at the end of the page go.
        while (!grid.empty() && grid.back().trimmed().isEmpty()) grid.pop_back();
        for (QString& row : grid) {
            while (row.endsWith(u' ')) row.chop(1);
            all += row + u"\r\n"_s;
        }
        if (p + 1 < r.pages.size()) all += u'\f';
    }
    if (encoding.isEmpty()) return all.toUtf8();
    QStringEncoder enc(encoding.toLatin1().constData());
    if (!enc.isValid()) return all.toUtf8();
    return enc.encode(all);
}

void exportText(const PreparedReport& r, const QString& path, const QString& encoding) {
    const QByteArray data = textExport(r, encoding);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw AppError(u"Metin dosyası yazılamadı: %1 (%2)"_s.arg(path, f.errorString()));
}

}  // namespace tavro::report
