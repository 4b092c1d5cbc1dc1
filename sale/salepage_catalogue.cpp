// The sale page's catalogue: the products of the chosen group and visit date with their tiles,
// and the choosers that follow one another.
#include <QCheckBox>

#include "kit/data/memtable.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/catalogue.h"
#include "sale/pricing.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "shell/context.h"

namespace tavro::sale {

void SalePage::TUrunAfterOpen() {
    const QVariant grup = rgUrunGrup->value();
    m_loadedGroup = grup.isNull() ? GrupBilet : grup.toInt();
    m_loadedDate = dtPicker->date();
    data::MemTable& urun = m_ctx.TUrun;
    urun.disableControls();
    // A failing query is reported as the query helpers report it; the list stays empty.
    auto urunler = runReported(
        m_ctx.DB, urunSorgusu(m_loadedGroup, m_ctx.FTavroUrunFarkli == QLatin1String("1")),
        urunParametreleri(m_ctx.FPortalId, m_loadedDate, m_ctx.FTavroNo));
    if (urunler) urunleriDoldur(urun, std::move(*urunler));
    urun.enableControls();
    loadTiles();
}

void SalePage::loadTiles() {
    data::MemTable& urun = m_ctx.TUrun;
    const int n = urun.active() ? urun.recordCount() : 0;
    // The tiles of the last list are written over in place: one layout for the whole board.
    auto alan = [&](int f) { return n > 0 ? urun.field(f) : nullptr; };
    const data::ColumnValues id = urun.column(alan(TUrunAlani::ID));
    const data::ColumnValues ad = urun.column(alan(TUrunAlani::URUNADI));
    const data::ColumnValues resim = urun.column(alan(TUrunAlani::IMAGEINDEX));
    const QString sifir = QStringLiteral("0");
    const QPixmap resimsiz;
    tcTasksState->setTiles(tileUrunler, n, [&](int r, widgets::Tile& tile) {
        tile.tag = id[r].toInt();
        tile.texts[1] = sifir;
        tile.texts[2] = ad[r].toString();
        const int picture = resim[r].toInt();
        tile.picture =
            picture >= 0 && picture < m_tilePictures.size() ? m_tilePictures.at(picture) : resimsiz;
    });
    m_ctx.FSeciliUrunId = 0;
    m_countedTiles.clear();
    m_tileCounts.assign(size_t(n), 0);
    if (n == 0) return;
    m_ctx.FSeciliUrunId = id[0].toInt();
    tcTasksState->setCheckedIndex(0);
    urun.first();
}

void SalePage::rgUrunGrupPropertiesChange() {
    m_ctx.TUrun.close();
    m_ctx.TUrun.open();
}

void SalePage::tileClick(int tag) {
    m_ctx.FSeciliUrunId = tag;
    tcTasksState->setCheckedIndex(tcTasksState->indexOfTag(tag));
}

void SalePage::cbAcentePropertiesChange() {
    cbKomisyonlu->setEnabled(cbAcente->hasKey());
    // The payment page's open account follows the chosen agency.
    m_ctx.FAcenteId = cbAcente->hasKey() ? cbAcente->keyValue().toInt() : 0;
}

void SalePage::tsMisafirPropertiesChange() {
    if (m_ctx.PendingCampaignCheck) KampanyaKoduKontrol();
}

void SalePage::dtTarihPropertiesChange() {
    if (m_syncingDates) return;
    m_syncingDates = true;
    dtPicker->setDate(dtTarih->date());
    m_syncingDates = false;
    dtPickerChange();
}

void SalePage::dtPickerChange() {
    if (!m_syncingDates) {
        // The wheel and the box show the same day.
        m_syncingDates = true;
        dtTarih->setDate(dtPicker->date());
        m_syncingDates = false;
    }
    // The season of the products depends on the visit date: the list follows it.
    if (m_ctx.TUrun.active() && dtPicker->date() != m_loadedDate) {
        m_ctx.TUrun.close();
        m_ctx.TUrun.open();
    }
}

}  // namespace tavro::sale
