#pragma once
// Printing prepared pages on a printer, in the order a page list gives.
#include <QList>
#include <QString>

#include "kit/report/preparedreport.h"

class QPrinter;

namespace tavro::report {

// The 0-based pages a list names: "1,4,2,5,3,6" in that order, ranges "2-4", blanks ignored;
// an empty list gives every page. Numbers outside 1..pageCount are left out. `error` (Turkish)
// is set for a text that is not a page list, and the result is then empty.
QList<int> parsePageList(const QString& list, int pageCount, QString* error = nullptr);

// Prints `pages` (0-based, in order) on `printer`, each page on paper of its own size. Throws
// AppError with a Turkish text when there is no printer or printing fails.
void printPages(const PreparedReport& r, QPrinter& printer, const QList<int>& pages);

// True when the machine has any printer the program could print to.
bool printerAvailable();

}  // namespace tavro::report
