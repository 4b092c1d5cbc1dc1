#pragma once
// Who may do what, by permission level (FAdminLevel). Gated functions raise their refusal as an
// AppError, which the event-handler guard shows; the visibility rules decide what a user sees.
#include <QString>

namespace tavro::shell {

// The gated functions, each with its own refusal text.
enum class Gate {
    AdminSatislari,      // admin sales list: level >= 10
    Analizler,           // analyses: level >= AnalysisAdminLevel
    Raporlar,            // report selection: level >= 1
    KasaRaporuTasarla,   // cash report designer: level >= 9
    Tasarla,             // ticket and card template designer: level >= 9
    KampanyaAltKodlari,  // campaign sub-codes (Ctrl+A): level >= 9
    SmsGonder,           // SMS page of the guest operations: level >= 9
};

// The text shown when `gate` refuses, e.g. "Yetki Seviyeniz yeterli değildir-Raporlar".
QString refusalText(Gate gate);
// Whether `level` passes `gate`; `analysisAdminLevel` is the portal's least level for analyses.
bool allows(Gate gate, int level, int analysisAdminLevel);
// Raises AppError(refusalText(gate)) unless `level` passes.
void require(Gate gate, int level, int analysisAdminLevel);

// Rules of the other windows, in one place so that every window asks the same question.
namespace permission {
// "Kasa Raporu Tasarla", "Tasarla" and the bulk quantity box are shown above level 9.
inline bool designItemsVisible(int level) { return level > 9; }
// Price, name and income type of the basket customise dialog.
inline bool customisePriceVisible(int level) { return level > 4; }
// Sale channel of new reservations: 4 (administrative) above level 4, else 1.
inline int saleChannel(int level) { return level > 4 ? 4 : 1; }
// Changes to a ticket sold through channel 4.
inline bool mayChangeChannel4Ticket(int level) { return level > 4; }
inline QString channel4Refusal() {
    return QStringLiteral("Yetki Seviyeniz Bu Bilete İşlem Yapmaya Uygun Değil!");
}
// "Adult Child Değiştir" and the collection details box of the ticket search.
inline bool adultChildChangeEnabled(int level) { return level > 2; }
inline bool collectionDetailsEnabled(int level) { return level > 2; }
// "Bilet Toplu Değişiklik" page and the design items of the ticket search.
inline bool bulkChangeEnabled(int level) { return level > 9; }
// Report selection buttons: show / design / create.
inline bool reportShowVisible(int level) { return level > 0; }
inline bool reportDesignVisible(int level) { return level > 7; }
inline bool reportCreateVisible(int level) { return level > 8; }
// Least level of a free report: the digit its file name begins with, else 1.
int reportLevel(const QString& fileName);
inline bool mayUseReport(int level, const QString& fileName) {
    return level >= reportLevel(fileName);
}
inline QString reportRefusal() {
    return QStringLiteral("Yetki Seviyeniz Bu Raporu Almak İçin Yeterli Değildir");
}
// Date and user selection of the cash closing.
inline bool cashClosingSelectionEnabled(int level) { return level > 9; }
}  // namespace permission

}  // namespace tavro::shell
