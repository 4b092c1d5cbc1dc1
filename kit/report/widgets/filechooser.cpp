#include "kit/report/widgets/filechooser.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace tavro::report {

FileChooser& FileChooser::instance() {
    static FileChooser c{
        [](QWidget* parent, const QString& title, const QString& filter, bool save) {
            return save ? QFileDialog::getSaveFileName(parent, title, {}, filter)
                        : QFileDialog::getOpenFileName(parent, title, {}, filter);
        },
        [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }};
    return c;
}

}  // namespace tavro::report
