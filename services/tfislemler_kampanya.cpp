// The campaign-code page: the campaign chooser and the import from a text file.
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "kit/widgets/dialogs.h"
#include "services/campaigncodeimport.h"
#include "services/codefile.h"
#include "services/tfislemler.h"
#include "shell/context.h"
#include "shell/queryhelpers.h"

namespace tavro::services {

namespace {

// Refusals shown one by one; past these the rest go to the list and the closing summary only.
constexpr int kShownRefusals = 10;

}  // namespace

void TFIslemler::Kampanya() {
    const QString current = cbKampanya->currentText();
    qKampanya.close();
    qKampanya.open();
    cbKampanya->clear();
    for (qKampanya.first(); !qKampanya.eof(); qKampanya.next())
        cbKampanya->addItem(qKampanya.fieldByName(u"CODE")->asString(),
                            qKampanya.fieldByName(u"ID")->value());
    cbKampanya->setCurrentIndex(cbKampanya->findText(current));
    cbKampanyaChange();
}

void TFIslemler::cbKampanyaChange() {
    if (cbKampanya->currentIndex() >= 0)
        qKampanya.locate(QStringLiteral("ID"), cbKampanya->currentData());
}

void TFIslemler::cxButton2Click() {
    if (shell::Onayla(QStringLiteral(
            "Seçilecek Olan Txt Dosyadan Kampanya Kodları Eklenecek Vazgeçilsin  mi?")))
        return;
    if (cbKampanya->currentIndex() < 0 || !qKampanya.active() || qKampanya.isEmpty()) return;
    const QString path = FOD ? FOD() : QString();
    if (path.isEmpty()) return;
    importFile(path);
}

void TFIslemler::importFile(const QString& path) {
    const CodeFile file = readCodeFile(path);
    if (!file.ok) {
        widgets::Dialogs::instance().message(file.error, widgets::MessageKind::Warning);
        return;
    }
    cbKampanyaChange();
    const int campaignId = qKampanya.fieldByName(u"ID")->asInteger();
    CampaignCodeImport import(m_ctx.DB, m_ctx.FPortalId.toInt(), campaignId);

    pbKampanya->setRange(0, int(file.lines.size()));
    pbKampanya->setValue(0);
    pbKampanya->setVisible(true);
    cxButton2->setEnabled(false);
    cbKampanya->setEnabled(false);
    import.progress = [this](const QStringList& lines, qsizetype done, qsizetype) {
        mmKampanya->appendPlainText(lines.join(u'\n'));
    pbKampanya->setValue(int(done));
    // Repaint between transactions; input waits, so nothing starts a second import.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
};
int shown = 0;
QStringList hidden;
import.refused = [&](qsizetype lineNo, const QString& line, const QString& error) {
    const QString text = QStringLiteral("SqlError error raised, with message : ") + error;
mmKampanya->appendPlainText(
    QStringLiteral("%1. satır eklenemedi (%2): %3").arg(lineNo).arg(line, error));
if (shown++ < kShownRefusals)
    widgets::Dialogs::instance().message(text, widgets::MessageKind::Error);
else
    hidden << QString::number(lineNo);
};  // namespace tavro::services
CampaignCodeImport::Result result;
try {
    result = import.run(file.lines);
} catch (...) {
    cxButton2->setEnabled(true);
    cbKampanya->setEnabled(true);
    throw;
}
cxButton2->setEnabled(true);
cbKampanya->setEnabled(true);
if (!hidden.isEmpty())
    widgets::Dialogs::instance().message(
        QStringLiteral("%1 kod eklendi, %2 satır eklenemedi (listede gösterildi).")
            .arg(result.added)
            .arg(result.refused),
        widgets::MessageKind::Warning);
}

}  // namespace tavro::services
