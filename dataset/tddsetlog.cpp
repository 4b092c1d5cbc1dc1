// TDDSet: change log, message translation and the invalid-data report.
#include <QLocale>

#include "dataset/tddset.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/dialogs.h"

namespace tavro::dataset {

using namespace tavro::data;

// Builds change-log rows from the current record, translates messages through two database tables,
// and lists field values that do not fit their declarations. editLogRow and deleteLogRow only
// compute a LogRow and writeLogRow sends it, so the row can be built while the record still holds
// its old values and written later. Operator values steer the first two jobs: an empty operator
// name yields no log row, and an empty language code returns the message untouched. The
// diagnostics sink is one function-local static, shared by every dataset.
std::function<void(const QString&)>& diagnosticsSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// An empty function turns the sink off, since CheckForInvalidData tests it before calling.
void TDDSet::setDiagnosticsSink(std::function<void(const QString&)> sink) {
    diagnosticsSink() = std::move(sink);
}

namespace {

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Never written into a log row: large objects, calculated and lookup fields, the password
// column, and every field of the card-payment table.
bool excludedFromLog(const Field& f, const QString& table) {
    // When the table name matches, every field is excluded, yet editLogRow still returns a row:
    // its summary is just "BP : " and its content is empty.
    const FieldType t = f.dataType();
    return t == FieldType::ftBlob || t == FieldType::ftMemo || t == FieldType::ftWideMemo ||
           !f.isData() ||
           f.fieldName().compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("QFO4_REZKREDIKARTI"), Qt::CaseInsensitive) == 0;
}

// Old values of these kinds are not compared, so their changes are not itemised.
bool comparedInLog(FieldType t) {
    // A change in one of these kinds still causes a log row, because editLogRow's first pass does
    // not ask here; the content then shows the current value without the old one.
    return t != FieldType::ftLargeint && t != FieldType::ftBCD && t != FieldType::ftFMTBcd &&
           t != FieldType::ftShortint;
}

// Pads to 12 characters but does not cut: "ADI" gets nine spaces before the colon, while a longer
// name pushes the colon right.
QString padded(const QString& name) { return name.leftJustified(12, u' ') + u':'; }

QString localeTimeText(const QTime& t) {
    // The long format carries a time zone mark; dropping "t" leaves a trailing space, hence the
    // trim.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return QLocale().toString(t, format.trimmed());
}

}  // namespace

// Works in two passes: the first decides whether anything changed, the second builds the texts. It
// needs the Edit state, as it compares each field with its old value.
std::optional<TDDSet::LogRow> TDDSet::editLogRow() {
    if (state() != DataSetState::Edit) return std::nullopt;
    if (operatorValues().OperatorName.isEmpty()) return std::nullopt;
    bool anyChange = false;
    for (int i = 0; i < fieldCount() && !anyChange; ++i) {
        const Field* f = field(i);
        if (!f->isData() || f->dataType() == FieldType::ftBlob) continue;
        // Compared as text, so two values that read the same count as unchanged.
        anyChange = f->textOf(f->oldValue()) != f->asString();
    }
    if (!anyChange) return std::nullopt;

    const QString table = TableNameFind();
    QString summary = QStringLiteral("BP : ");
    QString content;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (excludedFromLog(*f, table)) continue;
        const QString oldText = f->textOf(f->oldValue()), current = f->asString();
        QString line = padded(f->fieldName());
        if (comparedInLog(f->dataType()) && oldText != current) {
            summary += f->fieldName() + u':' + oldText + QStringLiteral("->") + current +
                       QStringLiteral(" / ");
            line += u' ' + oldText + u'\t' + QStringLiteral("-->");
        }
        line += u' ' + current;
        // A line of 1000 characters or more is left out whole rather than cut; its change can
        // still appear in the summary.
        if (line.size() < 1000) content += line + u'\r';
    }
    // The "BP : " prefix takes 5 of the 100 characters, leaving 95 for the changes.
    summary = summary.left(100);
    for (QString* s : {&summary, &content}) {
        s->replace(u'\'', u' ');
        s->replace(u'"', u' ');
    }
    const QString first = fieldCount() > 0 ? field(0)->asString() : QString();
    // Cut to 15 and 25 characters: "QFO4_REZKREDIKARTI" is logged as "QFO4_REZKREDIKA".
    return LogRow{QStringLiteral("YENILE"), table.left(15), first.left(25), summary, content};
}

// Reads the current row, so it must run before the delete moves the cursor away.
std::optional<TDDSet::LogRow> TDDSet::deleteLogRow() {
    if (operatorValues().OperatorName.isEmpty()) return std::nullopt;
    const QString table = TableNameFind();
    QString content;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (excludedFromLog(*f, table)) continue;
        content += padded(f->fieldName()) + u' ' + f->asString() + u'\r';
    }
    content.replace(u'\'', u' ');
    const QString first = fieldCount() > 0 ? field(0)->asString() : QString();
    return LogRow{QStringLiteral("SIL"), table, first, QStringLiteral("BD"), content};
}

void TDDSet::writeLogRow(const LogRow& row) {
    // One clock reading serves both TARIH (the day at midnight) and SAAT (the time as text), so
    // they cannot fall on different days.
    const QDateTime now = tavro::os::Clock::now();
    try {
        exec(changeLogInsertStatement(),
             {{QStringLiteral("TARIH"), QDateTime(now.date(), QTime(0, 0))},
              {QStringLiteral("SAAT"), localeTimeText(now.time())},
              {QStringLiteral("KULLANICI"), operatorValues().OperatorName.left(30)},
              {QStringLiteral("ISLEM"), row.islem},
              {QStringLiteral("TABLO"), row.table},
              {QStringLiteral("KAYITNO"), row.kayitNo},
              {QStringLiteral("DEGISIKLIK"), row.degisiklik},
              {QStringLiteral("ICERIK1"), row.icerik}});
    } catch (const AppError& e) {
        // An AppError ends here as a message, so a failed log write does not fail the caller.
        tavro::widgets::Dialogs::instance().message(
            QStringLiteral("Log Kaydedilemedi; ") + e.text(), tavro::widgets::MessageKind::Error);
    }
}

// ---- Translation

QString TDDSet::DDSetExcStr(const QString& message) {
    const QString lang = operatorValues().OperatorLangCode;
    if (lang.isEmpty() || lang.toUpper() == QLatin1String("TR")) return message;
    // The upper-case text is the lookup key, and also what comes back when no translation exists.
    const QString m = message.toUpper();
    const QString findSentence =
        QStringLiteral("SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = :LANGSENT");
    tavro::sql::ResultSet s = exec(findSentence, {{QStringLiteral("LANGSENT"), m}});
    if (s.isEmpty()) {
        exec(
            QStringLiteral("INSERT INTO LANGSENT (FORMNAME, COMPNAME, LANGSENT) VALUES (:FORMNAME, "
                           ":COMPNAME, :LANGSENT)"),
            {{QStringLiteral("FORMNAME"), QString()},
             {QStringLiteral("COMPNAME"), QString()},
             {QStringLiteral("LANGSENT"), m}});
        // Read again to get the LANGSENTID of the row just inserted.
        s = exec(findSentence, {{QStringLiteral("LANGSENT"), m}});
    }
    const QVariant id = s.scalar();
    const QVariantMap key{{QStringLiteral("LANGCODE"), lang}, {QStringLiteral("LANGSENTID"), id}};
    const tavro::sql::ResultSet t =
        exec(QStringLiteral("SELECT TRANSLATION FROM LANGSENTD WHERE LANGCODE = :LANGCODE AND "
                            "LANGSENTID = :LANGSENTID"),
             key);
    // The first request in a language stores the sentence as its own translation, so later calls
    // find a row and skip the insert.
    if (t.isEmpty()) {
        QVariantMap row = key;
        row.insert(QStringLiteral("TRANSLATION"), m);
        exec(QStringLiteral(
                 "INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION) VALUES (:LANGSENTID, "
                 ":LANGCODE, :TRANSLATION)"),
             row);
        return m;
    }
    // A sentence nobody has translated yet still reads as itself, never as an empty box.
    const QString translation = t.scalar().toString();
    return translation.isEmpty() ? m : translation;
}

// ---- Invalid-data report

QStringList TDDSet::CheckForInvalidData() {
    const QString edge =
        QStringLiteral("çok adımlı işlem hatalar üretti. Her bir durum değerini denetleyin ");
    // The opening and closing lines are always present, so a record without findings returns two
    // lines, not an empty list.
    QStringList lines{edge + QStringLiteral("/*")};
    const QLocale locale;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        const QVariant v = f->value();
        const QString text = f->asString();
        const QString head = QStringLiteral("%1 (%2) size(%3) : %4")
                                 .arg(f->componentName(), f->dataTypeName())
                                 .arg(f->size())
                                 .arg(text);
        bool ok = false;
        if (f->dataType() == FieldType::ftFloat) {
            // Parsed with the default locale; text that does not parse, empty text included,
            // leaves ok false.
            locale.toDouble(text, &ok);
            if (!ok) lines << head;
        } else if (f->dataType() == FieldType::ftInteger) {
            locale.toInt(text, &ok);
            if (!ok) lines << head;
        } else if ((f->dataType() == FieldType::ftString ||
                    f->dataType() == FieldType::ftWideString) &&
                   !isNullValue(v) && f->size() > 0 && text.size() > f->size()) {
            // Size 10 with 13 characters reports 3 too many; a size of 0 means no length check.
            lines << head + QStringLiteral(" - %1 karakter fazla girilmiş")
                                .arg(text.size() - f->size());
        }
    }
    lines << edge + QStringLiteral("*/");
    if (const auto& sink = diagnosticsSink())
        for (const QString& l : lines) sink(l);
    return lines;
}

}  // namespace tavro::dataset
