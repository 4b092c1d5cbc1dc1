// The designer's property panel: the selected object's text, format, font, bar code, place.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "kit/report/style.h"
#include "kit/report/widgets/designcanvas.h"
#include "kit/report/widgets/reportdesigner.h"
#include "kit/widgets/modalrunner.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

void ReportDesigner::loadProperties() {
    m_loading = true;
    TemplateNode* n = selectedNode();
    const bool object = n && n->has(u"Left") && n != currentPage() && !n->has(u"RowCount") &&
                        !n->tag.endsWith(u"Header") && !n->tag.endsWith(u"Footer") &&
                        !n->tag.endsWith(u"Title") && !n->tag.endsWith(u"Summary");
    m_selLabel->setText(n ? n->name() + u" ("_s + n->tag.mid(4) + u')' : u"Seçili nesne yok"_s);
    m_text->setPlainText(n ? n->attr(u"Text") : QString());
    m_text->setEnabled(object);
    const int kind = m_formatKind->findData(n ? n->attr(u"DisplayFormat.Kind") : QString());
    m_formatKind->setCurrentIndex(qMax(0, kind));
    m_format->setText(n ? n->attr(u"DisplayFormat.FormatStr") : QString());
    const bool bars = n && (n->tag.startsWith(u"TfrxBarCode") || n->tag.startsWith(u"TfrxBarcode"));
    m_barType->setEnabled(bars);
    m_barField->setEnabled(bars);
    if (bars) {
        m_barType->setCurrentText(n->attr(u"BarType", u"bcCode128"_s));
        const QString ds = n->attr(u"DataSetName", n->attr(u"DataSet"));
        m_barField->setCurrentText(
            n->has(u"DataField") && !ds.isEmpty() ? ds + u'.' + n->attr(u"DataField") : QString());
    }
    m_left->setValue(n ? unitsToMm(n->number(u"Left")) : 0);
    m_top->setValue(n ? unitsToMm(n->number(u"Top")) : 0);
    m_width->setValue(n ? unitsToMm(n->number(u"Width")) : 0);
    m_height->setValue(n ? unitsToMm(n->number(u"Height")) : 0);
    m_loading = false;
}

void ReportDesigner::applyProperties() {
    TemplateNode* n = selectedNode();
    if (!n) return;
    snapshot();
    auto units = [](double mm) { return QString::number(mmToUnits(mm), 'f', 2); };
    if (m_text->isEnabled()) n->setAttr(u"Text"_s, m_text->toPlainText());
    const QString kind = m_formatKind->currentData().toString();
    n->setAttr(u"DisplayFormat.Kind"_s, kind, true);
    n->setAttr(u"DisplayFormat.FormatStr"_s, kind.isEmpty() ? QString() : m_format->text(), true);
    if (m_barType->isEnabled()) {
        n->setAttr(u"BarType"_s, m_barType->currentText());
        const QString field = m_barField->currentText().trimmed();
        if (field.contains(u'.')) {
            // The bar code reads the field; an expression would take precedence, so it goes.
            n->removeAttr(u"Expression");
            n->setAttr(u"DataSet"_s, field.section(u'.', 0, 0));
            n->setAttr(u"DataSetName"_s, field.section(u'.', 0, 0));
            n->setAttr(u"DataField"_s, field.section(u'.', 1));
        } else if (field.isEmpty()) {
            n->removeAttr(u"DataField");
        }
    }
    if (n->has(u"Left")) n->setAttr(u"Left"_s, units(m_left->value()));
    if (n->has(u"Top") && n->has(u"Left")) n->setAttr(u"Top"_s, units(m_top->value()));
    n->setAttr(u"Width"_s, units(m_width->value()));
    n->setAttr(u"Height"_s, units(m_height->value()));
    changed();
}

void ReportDesigner::chooseFont() {
    TemplateNode* n = selectedNode();
    if (!n) return;
    QColor color = Qt::black;
    QFontDialog dlg(parseFont(*n, defaultFont(), &color), this);
    dlg.setObjectName(u"dlgFont"_s);
    if (widgets::ModalRunner::exec(dlg) != QDialog::Accepted) return;
    snapshot();
    QFont f = dlg.selectedFont();
    // The dialog speaks points; templates store pixel heights at 96 per inch.
    if (f.pixelSize() <= 0) f.setPixelSize(qMax(1, int(f.pointSizeF() * 96 / 72 + 0.5)));
    writeFont(*n, f, color);
    changed();
}

}  // namespace tavro::report
