#include "services/windowcontrols.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavro::services {

QPushButton* windowButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* formEdit(QWidget* parent, const char* name, const QString& label, QFormLayout* form) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(label);
    form->addRow(label, e);
    return e;
}

QPlainTextEdit* readOnlyMemo(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setAccessibleName(accessibleName);
    m->setReadOnly(true);
    return m;
}

}  // namespace tavro::services
