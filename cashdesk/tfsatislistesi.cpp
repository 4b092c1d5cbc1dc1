#include "cashdesk/tfsatislistesi.h"

namespace tavro::cashdesk {

TFSatisListesi::TFSatisListesi(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FSatisListesi"),
                           QStringLiteral("Admin Satışları Listesi"), p) {}

}  // namespace tavro::cashdesk
