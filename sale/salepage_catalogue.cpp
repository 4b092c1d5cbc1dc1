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
    const auto urunler = runReported(
        m_ctx.DB, urunSorgusu(m_loadedGroup, m_ctx.FTavroUrunFarkli == QLatin1String("1")),
        urunParametreleri(m_ctx.FPortalId, m_loadedDate, m_ctx.FTavroNo));
    if (urunler) urunleriDoldur(urun, *urunler);
    urun.enableControls();
    loadTiles();
}

void SalePage::loadTiles() {
    data::MemTable& urun = m_ctx.TUrun;
    tcTasksState->clearTiles(tileUrunler);
    m_ctx.FSeciliUrunId = 0;
    m_countedTiles.clear();
    m_tileCounts.assign(size_t(urun.active() ? urun.recordCount() : 0), 0);
    if (!urun.active() || urun.isEmpty()) return;
    const data::Field* id = urun.field(TUrunAlani::ID);
    const data::Field* ad = urun.field(TUrunAlani::URUNADI);
    const data::Field* resim = urun.field(TUrunAlani::IMAGEINDEX);
    const int n = urun.recordCount();
    widgets::Tile tile;
    tile.group = tileUrunler;
    tile.texts[1] = QStringLiteral("0");
    for (int r = 0; r < n; ++r) {
        tile.tag = urun.valueAt(r, id).toInt();
        tile.texts[2] = urun.valueAt(r, ad).toString();
        const int picture = urun.valueAt(r, resim).toInt();
        tile.picture = m_tilePictures.value(picture);
        tcTasksState->addTile(tile);
    }
    m_ctx.FSeciliUrunId = urun.valueAt(0, id).toInt();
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
