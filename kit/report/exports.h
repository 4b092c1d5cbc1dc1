#pragma once
// Exports of prepared pages: PDF, spreadsheet (XLSX) and dot-matrix text.
//
// Each throws AppError with a Turkish text when the file cannot be written; a half-written
// file is never left under the target name.
#include <QString>
#include <QStringList>

#include "kit/report/preparedreport.h"

namespace tavro::report {

inline const QString kPdfAuthor = QStringLiteral("Morvane");

struct PdfOptions {
    QString title;
    QString author = kPdfAuthor;
};

// Vector PDF: text as text, bar codes as rectangles, pictures as images.
void exportPdf(const PreparedReport& r, const QString& path, const PdfOptions& o = {});
QByteArray pdfData(const PreparedReport& r, const PdfOptions& o = {});

// One worksheet per page; texts in cells placed by their positions, numbers as numbers.
void exportXlsx(const PreparedReport& r, const QString& path);

// Dot-matrix text: a character grid per page (10 characters per inch, 6 lines per inch), pages
// separated by form feeds. `encoding`: a codec name ("IBM 857") or empty for UTF-8.
QByteArray textExport(const PreparedReport& r, const QString& encoding = {});
void exportText(const PreparedReport& r, const QString& path, const QString& encoding = {});

// The texts of every page in reading order (find, tests).
QStringList pageTexts(const PageModel& page);

}  // namespace tavro::report
