#pragma once
// Shared pieces of the report engine's tests: a GUI application (fonts, painting), small
// guest tables, running outside tools (pdftotext, pdftoppm, zbarimg).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "kit/data/memtable.h"
#include "kit/report/report.h"

namespace tavro::testing {

inline void ensureGuiApp() {
    static int argc = 1;
    static char name[] = "tavro-report-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

inline QString demoTemplate(const char* name) {
    return QStringLiteral(TAVRO_TEMPLATES_DIR "/") + QString::fromLatin1(name);
}

// A ticket table with the fields the demo templates read; rows: PNR, PLU, price.
inline void ticketTable(data::MemTable& t, const QList<std::tuple<QString, int, double>>& rows) {
    using data::FieldType;
    t.setName(QStringLiteral("frBilet"));
    for (const char* f : {"ISLEMONYAKODU", "URUNADI", "GORUNEN_URUNADI", "KISITIPACIKLAMA",
                          "KURUMADI", "DUZENLEYEN", "SIRANO"})
        t.addFieldDef(QString::fromLatin1(f), FieldType::ftWideString, 100);
    t.addFieldDef(QStringLiteral("PLU"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("FIYATI"), FieldType::ftFloat);
    t.addFieldDef(QStringLiteral("GORUNEN_FIYAT"), FieldType::ftFloat);
    t.addFieldDef(QStringLiteral("GECERLILIK"), FieldType::ftDate);
    t.addFieldDef(QStringLiteral("SATISTARIHI"), FieldType::ftDateTime);
    t.open();
    int n = 0;
    for (const auto& [pnr, plu, price] : rows) {
        ++n;
        t.append();
        t.fieldByName(u"ISLEMONYAKODU")->setAsString(pnr);
        t.fieldByName(u"URUNADI")->setAsString(QStringLiteral("Günlük Giriş"));
        t.fieldByName(u"KISITIPACIKLAMA")->setAsString(QStringLiteral("Yetişkin"));
        t.fieldByName(u"SIRANO")->setAsString(QStringLiteral("%1/%2").arg(n).arg(rows.size()));
        t.fieldByName(u"PLU")->setAsInteger(plu);
        t.fieldByName(u"FIYATI")->setAsFloat(price);
        t.fieldByName(u"GECERLILIK")->setAsDate(QDate(2026, 12, 21));
        t.post();
    }
}

// Runs a tool; nullopt when it is not installed.
inline std::optional<QByteArray> runTool(const QString& tool, const QStringList& args,
                                         int* exitCode = nullptr) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(path, args);
    if (!p.waitForFinished(30000)) return std::nullopt;
    if (exitCode) *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

#define SKIP_WITHOUT(tool)                                              \
    if (QStandardPaths::findExecutable(QStringLiteral(tool)).isEmpty()) \
    GTEST_SKIP() << tool " yok (scripts/setup kurar: poppler-utils, zbar-tools)"

}  // namespace tavro::testing
