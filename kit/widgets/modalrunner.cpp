#include "kit/widgets/modalrunner.h"

#include <QDialog>

namespace tavro::widgets {
namespace {
ScriptedModals* g_scripted = nullptr;
}

int ModalRunner::exec(QDialog& dialog) {
    if (g_scripted) return g_scripted->run(dialog);
    return dialog.exec();
}

void ModalRunner::show(QWidget& window) {
    if (g_scripted) g_scripted->shown.append(window.objectName());
    window.show();
    window.raise();
    window.activateWindow();
}

ScriptedModals::ScriptedModals() { g_scripted = this; }

ScriptedModals::~ScriptedModals() {
    if (g_scripted == this) g_scripted = nullptr;
}

void ScriptedModals::on(const QString& objectName, Script script) {
    m_scripts.emplace_back(objectName, std::move(script));
}

int ScriptedModals::run(QDialog& dialog) {
    shown.append(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->first != dialog.objectName()) continue;
        Script script = std::move(it->second);
        m_scripts.erase(it);
        script(dialog);
        break;
    }
    // Left open by the script: the user closed it.
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

}  // namespace tavro::widgets
