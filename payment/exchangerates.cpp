#include "payment/exchangerates.h"

#include <cmath>

#include "kit/data/dataset.h"

namespace tavro::payment {

QString kurFiltresi() {
    return QStringLiteral("PORTALID = 282 AND DATE = CONVERT(DATE,GETDATE())");
}

namespace {

bool isCurrencyCode(const QString& code) {
    if (code.size() != 3) return false;
    for (QChar c : code)
        if (c < u'A' || c > u'Z') return false;
    return true;
}

}  // namespace

std::optional<double> kur(const data::DataSet& kurlar, const QString& code) {
    if (code == u"TRY") return 1.0;
    // The row's other columns (ID, DATE, ...) are never codes.
    if (!isCurrencyCode(code) || !kurlar.active() || kurlar.isEmpty()) return std::nullopt;
    const data::Field* f = kurlar.findField(code);
    if (!f || f->isNull()) return std::nullopt;
    bool ok = false;
    const double rate = f->value().toDouble(&ok);
    if (!ok || !std::isfinite(rate) || rate <= 0) return std::nullopt;
    return rate;
}

bool kurlarEski(const data::DataSet& kurlar, const QDate& today) {
    if (!kurlar.active() || kurlar.isEmpty()) return true;
    const data::Field* f = kurlar.findField(u"DATE");
    if (!f) return true;
    const QString text = f->asString().trimmed().left(10);
    for (const char* form : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(form));
        if (d.isValid()) return d != today;
    }
    return true;
}

}  // namespace tavro::payment
