#include "kit/report/barcode.h"

#include <zint.h>

#include <QHash>
#include <cstddef>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

int symbology(const QString& type) {
    static const QHash<QString, int> map = {
        {u"bccode128"_s, BARCODE_CODE128},
        {u"bccode128a"_s, BARCODE_CODE128},
        {u"bccode128b"_s, BARCODE_CODE128B},
        {u"bccode128c"_s, BARCODE_CODE128},
        {u"bccodeean128"_s, BARCODE_GS1_128},
        {u"bccodeean128a"_s, BARCODE_GS1_128},
        {u"bccodeean128b"_s, BARCODE_GS1_128},
        {u"bccodeean128c"_s, BARCODE_GS1_128},
        {u"bccodeean13"_s, BARCODE_EANX},
        {u"bccodeean8"_s, BARCODE_EANX},
        {u"bccodeupc_a"_s, BARCODE_UPCA},
        {u"bccode39"_s, BARCODE_CODE39},
        {u"bccode39extended"_s, BARCODE_EXCODE39},
        {u"bccode93"_s, BARCODE_CODE93},
        {u"bccode93extended"_s, BARCODE_CODE93},
        {u"bccodecodabar"_s, BARCODE_CODABAR},
        {u"bccode_2_5_interleaved"_s, BARCODE_C25INTER},
        {u"bccode_2_5_industrial"_s, BARCODE_C25IND},
        {u"bccodemsi"_s, BARCODE_MSI_PLESSEY},
        {u"bccodepostnet"_s, BARCODE_POSTNET},
        {u"bccodeqr"_s, BARCODE_QRCODE},
        {u"bccodepdf417"_s, BARCODE_PDF417},
        {u"bccodedatamatrix"_s, BARCODE_DATAMATRIX},
        {u"bccodeaztec"_s, BARCODE_AZTEC},
        {u"bccodemaxicode"_s, BARCODE_MAXICODE},
    };
    return map.value(type.toLower(), 0);
}

// One symbol reused for every code of a thread: creating one clears some hundred kilobytes, which
// cost more than encoding a ticket's code. Before each use its outputs are cleared and its
// settings (everything before `text` in the structure) copied back from a pristine one.
class Encoder {
  public:
    Encoder() : m_pristine(ZBarcode_Create()), m_work(ZBarcode_Create()) {}
    ~Encoder() {
        ZBarcode_Delete(m_work);
        ZBarcode_Delete(m_pristine);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    zint_symbol* fresh() {
        if (!m_pristine || !m_work) return nullptr;
        ZBarcode_Clear(m_work);
        std::memcpy(static_cast<void*>(m_work), m_pristine, offsetof(zint_symbol, text));
        m_work->fgcolor = m_work->fgcolour;  // pointers to its own colour texts
        m_work->bgcolor = m_work->bgcolour;
        return m_work;
    }
    void done() { ZBarcode_Clear(m_work); }

  private:
    zint_symbol* m_pristine;
    zint_symbol* m_work;
};

}  // namespace

bool isKnownBarType(const QString& type) { return symbology(type) != 0; }

std::shared_ptr<const BarShape> makeBarcode(const BarcodeRequest& r, QString* error) {
    const int sym = symbology(r.type);
    if (!sym) {
        if (error) *error = u"Bilinmeyen barkod türü: %1"_s.arg(r.type);
        return nullptr;
    }
    if (r.data.isEmpty()) {
        if (error) *error = u"Barkodun verisi boş."_s;
        return nullptr;
    }
    thread_local Encoder encoder;
    zint_symbol* s = encoder.fresh();
    if (!s) {
        if (error) *error = u"Barkod oluşturulamadı."_s;
        return nullptr;
    }
    s->symbology = sym;
    s->show_hrt = 0;  // the text line is drawn by the report in the template's font
    s->input_mode = UNICODE_MODE;
    const QByteArray bytes = r.data.toUtf8();
    const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    if (rc >= ZINT_ERROR) {
        if (error) *error = u"Barkod çizilemedi (%1): '%2' bu türe uymuyor."_s.arg(r.type, r.data);
        encoder.done();
        return nullptr;
    }
    if (ZBarcode_Buffer_Vector(s, 0) >= ZINT_ERROR || !s->vector) {
        if (error) *error = u"Barkod çizilemedi (%1)."_s.arg(r.type);
        encoder.done();
        return nullptr;
    }
    auto shape = std::make_shared<BarShape>();
    shape->width = s->vector->width;
    shape->height = s->vector->height;
    for (auto* rect = s->vector->rectangles; rect; rect = rect->next) {
        if (rect->colour > 0 && rect->colour != 7) continue;  // white (or coloured) spaces
        shape->bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
    }
    for (auto* h = s->vector->hexagons; h; h = h->next)
        shape->hexagons.push_back({QPointF(h->x, h->y), h->diameter});
    shape->data = r.data;
    const bool twoD = sym == BARCODE_QRCODE || sym == BARCODE_PDF417 || sym == BARCODE_DATAMATRIX ||
                      sym == BARCODE_AZTEC || sym == BARCODE_MAXICODE;
    shape->twoD = twoD;
    if (r.showText && !twoD) {
        // Linear codes show their text; EAN/UPC with the check digit zint added.
        const QString hrt = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
        shape->text = hrt.isEmpty() ? r.data : hrt;
    }
    encoder.done();
    return shape;
}

}  // namespace tavro::report
