#pragma once
// The controls the services' windows build alike: each named for the tests and for screen
// readers.
#include <QString>

class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tavro::services {

// A button that is never the window's default (Enter in an edit does not press it).
QPushButton* windowButton(QWidget* parent, const char* name, const QString& caption);
// An edit on a row of `form`, `label` beside it.
QLineEdit* formEdit(QWidget* parent, const char* name, const QString& label, QFormLayout* form);
// A read-only text box for a log or a reply.
QPlainTextEdit* readOnlyMemo(QWidget* parent, const char* name, const QString& accessibleName);

}  // namespace tavro::services
