#include "printing/ticketexport.h"

#include <QSaveFile>
#include <QStringEncoder>

#include "kit/data/dataset.h"
#include "kit/os/apperror.h"
#include "kit/sql/connection.h"
#include "kit/widgets/dialogs.h"
#include "shell/context.h"

namespace tavro::printing {

using widgets::Dialogs;
using widgets::MessageKind;

const QString& islemBiletleriSorgusu() {
    static const QString text = QStringLiteral(
        "SELECT TYPE, UID, PNR, SERINO FROM VW_TOURTICKETLIST WITH(NOLOCK) "
        "WHERE OPERATIONID = :OPERATIONID ORDER BY RESID, SERINO");
    return text;
}

void islemBiletleriniEkle(sql::Connection& db, qint64 operationId, QStringList& lines) {
    const sql::ResultSet rs =
        db.execute(islemBiletleriSorgusu(), {{QStringLiteral("OPERATIONID"), operationId}});
    for (int r = 0; r < rs.rowCount(); ++r) {
        lines << QStringList{rs.value(r, 0).toString(), rs.value(r, 1).toString(),
                             rs.value(r, 2).toString(), rs.value(r, 3).toString()}
                     .join(u';');
    }
}

QStringList biletAktarimSatirlari(sql::Connection& db, const data::DataSet& TBilet) {
    QStringList lines{kBiletAktarimBasligi};
    if (!TBilet.active()) return lines;
    const data::Field* f = TBilet.fieldByName(u"OPERATIONID");
    qint64 previous = 0;
    for (int r = 0; r < TBilet.recordCount(); ++r) {
        const qint64 id = TBilet.valueAt(r, f).toLongLong();
        const bool changed = r == 0 || id != previous;
        previous = id;
        // A ticket not completed yet belongs to no operation: operation 0 would list other
        // sales' tickets.
        if (changed && id > 0) islemBiletleriniEkle(db, id, lines);
    }
    return lines;
}

QString csvDosyaAdi(const QString& chosen) {
    return chosen.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
               ? chosen
               : chosen + QStringLiteral(".csv");
}

bool csvYaz(const QString& path, const QStringList& lines, QString* error) {
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void biletleriDisariAktar(shell::Context& ctx) {
    const QStringList lines = biletAktarimSatirlari(ctx.DB, ctx.TBilet);
    if (lines.size() <= 1) {
        Dialogs::instance().message(
            QStringLiteral("Aktarılacak bilet yok: biletler satış tamamlandıktan sonra "
                           "dışarıya aktarılabilir."),
            MessageKind::Warning);
        return;
    }
    const QString chosen = Dialogs::instance().fileName(
        QStringLiteral("Dışarıya Aktar"), QStringLiteral("csv dosyası (*.csv)"), true);
    if (chosen.isEmpty()) return;
    const QString path = csvDosyaAdi(chosen);
    QString error;
    if (!csvYaz(path, lines, &error))
        throw AppError(QStringLiteral("Dosya yazılamadı: ") + path + QStringLiteral(" (") + error +
                       u')');
    Dialogs::instance().message(
        QStringLiteral("%1 bilet dışarıya aktarıldı: %2").arg(lines.size() - 1).arg(path));
}

}  // namespace tavro::printing
