#pragma once
// File names for the preview's and designer's open, save and export, and opening an exported
// file; replaceable so tests drive them without dialogs or other programs.
#include <QString>
#include <functional>

class QWidget;

namespace tavro::report {

struct FileChooser {
    // Returns the chosen path, or empty when cancelled. `filter` as for QFileDialog.
    std::function<QString(QWidget* parent, const QString& title, const QString& filter, bool save)>
        choose;
    // Opens a written file with the program the system has for it (the exported spreadsheet).
    std::function<void(const QString& path)> open;

    // The standard dialogs and the desktop's file opener.
    static FileChooser& instance();
};

}  // namespace tavro::report
