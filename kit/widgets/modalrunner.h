#pragma once
// Our own modal windows are shown through ModalRunner, so that tests can drive them the way a
// user would, without a nested event loop waiting for a person.
//
// The real runner calls QDialog::exec(). While a ScriptedModals is alive, each run shows the
// dialog (so its show handlers run), hands it to the next script queued for it, and returns the
// dialog's result; a script that leaves the dialog open counts as closing it with Cancel.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

namespace tavro::widgets {

class ModalRunner {
  public:
    // Shows `dialog` modally; QDialog::Accepted, QDialog::Rejected or the code given to done().
    static int exec(QDialog& dialog);
    // Shows `window` without blocking and brings it to the front.
    static void show(QWidget& window);
};

class ScriptedModals {
  public:
    using Script = std::function<void(QDialog&)>;

    ScriptedModals();
    ~ScriptedModals();
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    // Queues `script` for the next run of the dialog whose objectName is `objectName`.
    void on(const QString& objectName, Script script);

    // objectNames of every dialog run and every window shown, in order.
    QStringList shown;

    // Used by ModalRunner.
    int run(QDialog& dialog);

  private:
    std::deque<std::pair<QString, Script>> m_scripts;
};

}  // namespace tavro::widgets
