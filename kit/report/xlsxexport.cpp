#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "kit/os/apperror.h"
#include "kit/report/exports.h"
#include "kit/report/expression.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

// Positions that lie closer than this (units, about 1.3 mm) share a row or column.
constexpr double kSnap = 5;

std::vector<double> clusters(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || x - out.back() > kSnap) out.push_back(x);
    return out;
}

int indexOf(const std::vector<double>& c, double x) {
    int best = 0;
    for (int i = 0; i < int(c.size()); ++i)
        if (c[size_t(i)] <= x + kSnap) best = i;
    return best;
}

}  // namespace

void exportXlsx(const PreparedReport& r, const QString& path) {
    // libxlsxwriter writes the whole file at close; it goes beside the target first.
    const QString tmp = path + u".tmp"_s;
    lxw_workbook* wb = workbook_new(QFile::encodeName(tmp).constData());
    if (!wb) throw AppError(u"Excel dosyası oluşturulamadı: %1"_s.arg(path));
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    int pageNo = 0;
    for (const PageModel& page : r.pages) {
        ++pageNo;
        const QByteArray sheetName = u"Sayfa %1"_s.arg(pageNo).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
        if (!ws) continue;
        std::vector<double> xs, ys;
        for (const DrawItem& it : page.items)
            if ((it.kind == DrawItem::Text && !it.text.trimmed().isEmpty()) ||
                it.kind == DrawItem::Bars) {
                xs.push_back(it.rect.left());
                ys.push_back(it.rect.top());
            }
        const auto cols = clusters(xs), rows = clusters(ys);
        std::map<std::pair<int, int>, QString> texts;
        for (const DrawItem& it : page.items) {
            QString text;
            if (it.kind == DrawItem::Text)
                text = it.text.trimmed();
            else if (it.kind == DrawItem::Bars && it.barcode)
                text = it.barcode->data;
            if (text.isEmpty()) continue;
            const int row = indexOf(rows, it.rect.top());
            const int col = indexOf(cols, it.rect.left());
            auto& cell = texts[{row, col}];
            if (!cell.isEmpty()) {
                cell += u' ' + text;  // two texts in one cell: joined
                worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col),
                                       cell.toUtf8().constData(), nullptr);
                continue;
            }
            cell = text;
            lxw_format* fmt = it.font.bold() ? bold : nullptr;
            if (it.kind == DrawItem::Text && isNumber(it.value) &&
                it.value.typeId() != QMetaType::Bool)
                worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), it.value.toDouble(),
                                       fmt);
            else
                worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col),
                                       text.toUtf8().constData(), fmt);
        }
        // Column widths follow the distances on the page (characters of about 7 units).
        for (size_t c = 0; c < cols.size(); ++c) {
            const double next = c + 1 < cols.size() ? cols[c + 1] : page.sizeUnits().width();
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                 qBound(4.0, (next - cols[c]) / 7, 80.0), nullptr);
        }
    }
    if (r.pages.empty()) workbook_add_worksheet(wb, "Sayfa 1");
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmp);
        throw AppError(
            u"Excel dosyası yazılamadı: %1 (%2)"_s.arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw AppError(u"Excel dosyası yazılamadı: %1"_s.arg(path));
    }
}

}  // namespace tavro::report
