// The dataset filter parser on any text: a clear error or an expression that evaluates, never a
// crash, however deep or long the text.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>

#include "kit/data/filterexpr.h"
#include "kit/os/apperror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant row[] = {QVariant(7), QVariant(QStringLiteral("Ayşe\nKaya")),
                            QVariant(QDate(2024, 2, 29)), QVariant()};
    try {
        const auto e = tavro::data::FilterExpression::parse(text);
        e->bind([](const QString& name) {
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) return 0;
            if (name.compare(QLatin1String("AD"), Qt::CaseInsensitive) == 0) return 1;
            if (name.compare(QLatin1String("TARIH"), Qt::CaseInsensitive) == 0) return 2;
            if (name.compare(QLatin1String("YAS"), Qt::CaseInsensitive) == 0) return 3;
            throw tavro::AppError(QStringLiteral("Filtrede bilinmeyen alan: ") + name);
        });
        for (bool ci : {false, true})
            for (bool partial : {false, true})
                e->matches([&](int i) { return row[i]; }, ci, partial);
    } catch (const tavro::AppError&) {
    }
    return 0;
}
