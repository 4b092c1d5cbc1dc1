#include "kit/report/widgets/preparedfile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include "kit/os/apperror.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

constexpr quint32 kMagic = 0x54505231;  // "TPR1"

void write(QDataStream& s, const DrawItem& it) {
    s << qint32(it.kind) << it.rect << it.name << it.text << it.font << it.color
      << qint32(it.hAlign) << qint32(it.vAlign) << it.wordWrap << qint32(it.rotation) << it.gapX
      << it.gapY << it.value << it.fill << qint32(it.frame.sides) << it.frame.width
      << it.frame.color << qint32(it.frame.style) << it.stretch << it.keepAspect << it.center
      << it.checked << it.crossStyle << it.endColor << it.vertical;
    s << bool(it.image) << (it.image ? *it.image : QImage());
    s << bool(it.barcode);
    if (it.barcode) {
        const BarShape& b = *it.barcode;
        s << b.width << b.height << b.text << b.data << b.twoD << quint32(b.bars.size());
        for (const QRectF& r : b.bars) s << r;
        s << quint32(b.hexagons.size());
        for (const auto& h : b.hexagons) s << h.centre << h.diameter;
    }
}

void read(QDataStream& s, DrawItem& it) {
    qint32 kind, h, v, rot, sides, style;
    s >> kind >> it.rect >> it.name >> it.text >> it.font >> it.color >> h >> v >> it.wordWrap >>
        rot >> it.gapX >> it.gapY >> it.value >> it.fill >> sides >> it.frame.width >>
        it.frame.color >> style >> it.stretch >> it.keepAspect >> it.center >> it.checked >>
        it.crossStyle >> it.endColor >> it.vertical;
    it.kind = DrawItem::Kind(qBound(0, int(kind), int(DrawItem::Marked)));
    it.hAlign = HAlign(qBound(0, int(h), 3));
    it.vAlign = VAlign(qBound(0, int(v), 2));
    it.rotation = rot;
    it.frame.sides = sides & 15;
    it.frame.style = Qt::PenStyle(qBound(0, int(style), 5));
    bool hasImage = false, hasBars = false;
    QImage img;
    s >> hasImage >> img;
    if (hasImage) it.image = std::make_shared<QImage>(img);
    s >> hasBars;
    if (hasBars) {
        auto b = std::make_shared<BarShape>();
        quint32 n = 0;
        s >> b->width >> b->height >> b->text >> b->data >> b->twoD >> n;
        if (n > 1000000) throw AppError(u"Hazır rapor dosyası bozuk."_s);
        b->bars.resize(n);
        for (QRectF& r : b->bars) s >> r;
        s >> n;
        if (n > 1000000) throw AppError(u"Hazır rapor dosyası bozuk."_s);
        b->hexagons.resize(n);
        for (auto& x : b->hexagons) s >> x.centre >> x.diameter;
        it.barcode = b;
    }
}

}  // namespace

void savePrepared(const PreparedReport& r, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(u"Rapor kaydedilemedi: %1 (%2)"_s.arg(path, f.errorString()));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << quint32(r.pages.size());
    for (const PageModel& p : r.pages) {
        s << p.sizeMm << p.landscape << quint32(p.items.size());
        for (const DrawItem& it : p.items) write(s, it);
    }
    s << quint32(r.outline.size());
    for (const OutlineEntry& o : r.outline)
        s << o.text << qint32(o.page) << o.top << qint32(o.level);
    if (!f.commit()) throw AppError(u"Rapor kaydedilemedi: %1 (%2)"_s.arg(path, f.errorString()));
}

PreparedReport loadPrepared(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(u"Rapor açılamadı: %1 (%2)"_s.arg(path, f.errorString()));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, pages = 0;
    s >> magic >> pages;
    if (magic != kMagic || pages > 100000)
        throw AppError(u"Bu dosya kaydedilmiş bir rapor değil: %1"_s.arg(path));
    PreparedReport r;
    for (quint32 i = 0; i < pages && s.status() == QDataStream::Ok; ++i) {
        PageModel p;
        quint32 n = 0;
        s >> p.sizeMm >> p.landscape >> n;
        if (n > 1000000) break;
        p.items.resize(n);
        for (DrawItem& it : p.items) read(s, it);
        r.pages.push_back(std::move(p));
    }
    quint32 n = 0;
    s >> n;
    for (quint32 i = 0; i < n && i < 100000 && s.status() == QDataStream::Ok; ++i) {
        OutlineEntry o;
        qint32 page, level;
        s >> o.text >> page >> o.top >> level;
        o.page = page;
        o.level = level;
        r.outline.push_back(o);
    }
    if (s.status() != QDataStream::Ok) throw AppError(u"Rapor dosyası bozuk: %1"_s.arg(path));
    return r;
}

}  // namespace tavro::report
