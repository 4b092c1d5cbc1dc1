#pragma once
// Bar codes through libzint, kept as vector rectangles (never a raster image: a PDF would store
// a picture as lossy JPEG, which scanners cannot read reliably).
#include <QString>
#include <memory>

#include "kit/report/preparedreport.h"

namespace tavro::report {

struct BarcodeRequest {
    QString type = QStringLiteral("bcCode128");  // the template's BarType
    QString data;
    bool showText = true;
    bool checksum = true;
};

// The symbol, or nullptr with `error` set (Turkish) when the type is unknown or the data does
// not fit it (letters in an EAN-13).
std::shared_ptr<const BarShape> makeBarcode(const BarcodeRequest& r, QString* error);

// True for the BarType names this engine draws.
bool isKnownBarType(const QString& type);

}  // namespace tavro::report
