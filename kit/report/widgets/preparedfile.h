#pragma once
// Prepared pages saved from the preview and opened again later (".tpr" files of this
// program). Throws AppError with a Turkish text for a file it cannot write or read.
#include <QString>

#include "kit/report/preparedreport.h"

namespace tavro::report {

void savePrepared(const PreparedReport& r, const QString& path);
PreparedReport loadPrepared(const QString& path);

}  // namespace tavro::report
