#include "kit/widgets/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tavro::widgets {
namespace {
Dialogs* g_installed = nullptr;
}

Dialogs& Dialogs::instance() {
    static QtDialogs qt;
    return g_installed ? *g_installed : qt;
}

void Dialogs::install(Dialogs* d) { g_installed = d; }

// ---- Qt ---------------------------------------------------------------------------------------

void QtDialogs::message(const QString& text, MessageKind kind) {
    QMessageBox box(kind == MessageKind::Error     ? QMessageBox::Critical
                    : kind == MessageKind::Warning ? QMessageBox::Warning
                                                   : QMessageBox::Information,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    box.exec();
}

bool QtDialogs::confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt,
                                        const QString& initial, bool password) {
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(initial);
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("Tamam"));
    dlg.setCancelButtonText(QStringLiteral("İptal"));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

QString QtDialogs::fileName(const QString& title, const QString& filter, bool save) {
    QFileDialog dlg(QApplication::activeWindow(), title, QString(), filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Kaydet") : QStringLiteral("Aç"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("İptal"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dosya adı:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dosya türü:"));
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Konum:"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

// ---- scripted ---------------------------------------------------------------------------------

void ScriptedDialogs::message(const QString& text, MessageKind) {
    shown.append(text);
    messages.append(text);
}

bool ScriptedDialogs::confirm(const QString& question) {
    shown.append(question);
    if (m_confirms.empty()) return false;
    const bool yes = m_confirms.front();
    m_confirms.pop_front();
    return yes;
}

std::optional<QString> ScriptedDialogs::input(const QString&, const QString& prompt, const QString&,
                                              bool) {
    shown.append(prompt);
    if (m_inputs.empty()) return std::nullopt;
    // A copy, not a move: QString shares its data, and GCC 12 misreads the moved optional.
    const std::optional<QString> answer = m_inputs.front();
    m_inputs.pop_front();
    return answer;
}

QString ScriptedDialogs::fileName(const QString& title, const QString&, bool) {
    shown.append(title);
    if (m_files.empty()) return {};
    QString answer = m_files.front();
    m_files.pop_front();
    return answer;
}

// ---- cursor -----------------------------------------------------------------------------------

BusyCursor::BusyCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

BusyCursor::~BusyCursor() {
    if (m_active) QApplication::restoreOverrideCursor();
}

}  // namespace tavro::widgets
