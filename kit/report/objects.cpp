// The objects of a band: compiled once per preparing, drawn once per printed band.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

#include "kit/report/barcode.h"
#include "kit/report/layouter.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

const QSet<QString>& textClasses() {
    static const QSet<QString> s = {u"TfrxMemoView"_s, u"TfrxSysMemoView"_s, u"TfrxDMPMemoView"_s,
                                    u"TfrxRichView"_s};
    return s;
}

const QSet<QString>& drawnClasses() {
    static const QSet<QString> s = {
        u"TfrxMemoView"_s,    u"TfrxSysMemoView"_s, u"TfrxDMPMemoView"_s,   u"TfrxRichView"_s,
        u"TfrxPictureView"_s, u"TfrxBarCodeView"_s, u"TfrxBarcode2DView"_s, u"TfrxLineView"_s,
        u"TfrxDMPLineView"_s, u"TfrxShapeView"_s,   u"TfrxCheckBoxView"_s,  u"TfrxGradientView"_s};
    return s;
}

// The text a memo stores: Text (current files) or Memo.UTF8W / Memo.UTF8 / Memo.Text (older).
QString memoText(const TemplateNode& n) {
    if (n.has(u"Text")) return n.attr(u"Text");
    if (n.has(u"Memo.UTF8W")) return n.attr(u"Memo.UTF8W");
    if (n.has(u"Memo.UTF8")) {
        // UTF-8 bytes written one per character.
        const QString raw = n.attr(u"Memo.UTF8");
        const QString decoded = QString::fromUtf8(raw.toLatin1());
        return decoded.contains(QChar::ReplacementCharacter) ? raw : decoded;
    }
    if (n.has(u"Memo.Text")) return n.attr(u"Memo.Text");
    return {};
}

// Embedded pictures: hex of the stream the classic engine writes, which may begin with the
// picture class's name ("\x09TPngImage") and a length.
std::shared_ptr<const QImage> decodeEmbedded(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty()) return nullptr;
    for (qsizetype offset : {qsizetype(0), qsizetype(1 + quint8(bytes[0])),
                             qsizetype(1 + quint8(bytes[0]) + 4), qsizetype(4)}) {
        if (offset >= bytes.size()) continue;
        QImage img;
        if (img.loadFromData(bytes.mid(offset))) return std::make_shared<QImage>(std::move(img));
    }
    return nullptr;
}

}  // namespace

CompiledObject Layouter::compileObject(const TemplateNode& n, const QFont& parentFont) {
    CompiledObject o;
    o.node = &n;
    o.cls = n.tag;
    const QString where = n.name().isEmpty() ? n.tag : n.name();
    o.rect = QRectF(n.number(u"Left"), n.number(u"Top"), qBound(0.0, n.number(u"Width"), 20000.0),
                    qBound(0.0, n.number(u"Height"), 20000.0));
    o.visible = n.flag(u"Visible", true);
    o.proto.name = n.name();
    o.known = drawnClasses().contains(n.tag);
    if (!o.known) {
        issue(where,
              u"Bilinmeyen nesne türü: %1; yeri işaretlendi (dosyada korunur)."_s.arg(n.tag));
        o.proto.kind = DrawItem::Marked;
        o.proto.text = n.tag;
        return o;
    }
    o.fontColor = Qt::black;
    o.font = parseFont(n, parentFont, &o.fontColor);
    o.format = ValueFormat::fromNode(n);
    const QString delimiters = n.attr(u"ExpressionDelimiters", u"[,]"_s);
    const bool allowExpr = n.flag(u"AllowExpressions", true);
    if (textClasses().contains(n.tag)) {
        QString text = n.tag == u"TfrxRichView" ? rtfToPlain(n.attr(u"RichEdit")) : memoText(n);
        const QString field = n.attr(u"DataField");
        const QString ds = n.attr(u"DataSetName", n.attr(u"DataSet"));
        if (text.isEmpty() && !field.isEmpty() && !ds.isEmpty())
            text = u"[%1.\"%2\"]"_s.arg(ds, field);
        o.text = compileText(text, where, delimiters, allowExpr);
        const QString stretch = n.attr(u"StretchMode");
        o.stretches = stretch == u"smActualHeight" || stretch == u"smMaxHeight";
    } else {
        QString e = n.attr(u"Expression");
        const QString field = n.attr(u"DataField");
        const QString ds = n.attr(u"DataSetName", n.attr(u"DataSet"));
        if (e.trimmed().isEmpty() && !field.isEmpty() && !ds.isEmpty())
            e = u"<%1.\"%2\">"_s.arg(ds, field);
        if (!e.trimmed().isEmpty()) {
            o.expr = Expression::parse(e);
            if (!o.expr->isValid()) issue(where, o.expr->error());
        } else if (n.tag.startsWith(u"TfrxBarCode") || n.tag.startsWith(u"TfrxBarcode")) {
            o.text = compileText(n.attr(u"Text"), where, delimiters, allowExpr);
        }
        if (n.tag.startsWith(u"TfrxBarCode") || n.tag.startsWith(u"TfrxBarcode")) {
            const QString type = n.attr(u"BarType", u"bcCode128"_s);
            if (!isKnownBarType(type))
                issue(where, u"Bilinmeyen barkod türü: %1; yeri işaretlendi."_s.arg(type));
        }
    }
    compileLook(o);
    return o;
}

void Layouter::compileLook(CompiledObject& o) {
    const TemplateNode& n = *o.node;
    const QString& cls = o.cls;
    DrawItem& it = o.proto;
    it.frame = parseFrame(n);
    it.fill = parseColor(n.attr(u"Color"), QColor());
    if (textClasses().contains(cls)) {
        it.kind = DrawItem::Text;
        it.font = o.font;
        it.color = o.fontColor;
        it.hAlign = parseHAlign(n.attr(u"HAlign"));
        it.vAlign = parseVAlign(n.attr(u"VAlign"));
        it.wordWrap = n.flag(u"WordWrap", true);
        it.rotation = n.integer(u"Rotation") % 360;
        it.gapX = n.number(u"GapX", 2);
        it.gapY = n.number(u"GapY", 1);
        if (cls == u"TfrxDMPMemoView") it.gapX = it.gapY = 0;
        o.hideZeros = n.flag(u"HideZeros");
    } else if (cls == u"TfrxLineView" || cls == u"TfrxDMPLineView") {
        it.kind = DrawItem::Line;
        o.diagonal = n.flag(u"Diagonal");
        if (it.frame.sides == 0 && !n.has(u"Frame.Color")) it.frame.color = Qt::black;
    } else if (cls == u"TfrxShapeView") {
        const QString shape = n.attr(u"Shape", u"skRectangle"_s);
        if (shape == u"skRoundRectangle")
            it.kind = DrawItem::RoundRect;
        else if (shape == u"skEllipse")
            it.kind = DrawItem::Ellipse;
        else if (shape == u"skTriangle")
            it.kind = DrawItem::Triangle;
        else if (shape == u"skDiamond")
            it.kind = DrawItem::Diamond;
        else if (shape == u"skDiagonal1" || shape == u"skDiagonal2") {
            it.kind = DrawItem::Line;
            o.diagonal = true;
            o.rising = shape == u"skDiagonal2";
        } else
            it.kind = DrawItem::Rect;
        it.frame.sides = 15;
        it.frame.color = parseColor(n.attr(u"Frame.Color"), Qt::black);
    } else if (cls == u"TfrxGradientView") {
        it.kind = DrawItem::Gradient;
        it.fill = parseColor(n.attr(u"BeginColor"), Qt::white);
        it.endColor = parseColor(n.attr(u"EndColor"), Qt::gray);
        it.vertical = n.attr(u"Style") == u"gsVertical";
    } else if (cls == u"TfrxCheckBoxView") {
        it.kind = DrawItem::Check;
        it.checked = n.flag(u"Checked", true);
        it.crossStyle = n.attr(u"CheckStyle", u"csCross"_s) != u"csCheck";
        it.color = parseColor(n.attr(u"CheckColor"), Qt::black);
    } else if (cls == u"TfrxPictureView") {
        it.kind = DrawItem::Picture;
        it.stretch = n.flag(u"Stretched", true);
        it.keepAspect = n.flag(u"KeepAspectRatio", true);
        it.center = n.flag(u"Center");
    } else {
        it.kind = DrawItem::Bars;
        it.rotation = n.integer(u"Rotation") % 360;
        it.font = o.font;
        it.color = o.fontColor;
        o.barcode.type =
            n.attr(u"BarType", cls == u"TfrxBarcode2DView" ? u"bcCodeQR"_s : u"bcCode128"_s);
        o.barcode.showText = n.flag(u"ShowText", true);
        o.barcode.checksum = n.flag(u"CalcCheckSum", true);
    }
}

void Layouter::drawObject(const CompiledObject& o, const QRectF& at, std::vector<DrawItem>& out) {
    if (!o.visible) return;
    DrawItem it = o.proto;
    it.rect = at;
    if (!o.known) {
        out.push_back(std::move(it));
        return;
    }
    const TemplateNode& n = *o.node;
    const QString where = n.name().isEmpty() ? n.tag : n.name();
    switch (it.kind) {
        case DrawItem::Text:
            it.text = evalText(o.text, o.format, where, &it.value, o.hideZeros);
            break;
        case DrawItem::Line:
            if (o.rising) {
                it.rect = QRectF(at.bottomLeft(), at.topRight());
            } else if (!o.diagonal) {
                // Straight lines: one of the sizes is zero.
                if (std::abs(at.width()) < std::abs(at.height()))
                    it.rect.setWidth(0);
                else
                    it.rect.setHeight(0);
            }
            break;
        case DrawItem::Check:
            if (o.expr && o.expr->isValid()) {
                const QVariant v = evalExpr(*o.expr, where);
                it.checked = isNumber(v) ? v.toDouble() != 0
                                         : v.toString().compare(u"True", Qt::CaseInsensitive) == 0;
            }
            break;
        case DrawItem::Picture:
            drawPicture(o, it, where);
            break;
        case DrawItem::Bars: {
            BarcodeRequest req = o.barcode;
            if (o.expr)
                req.data = o.expr->isValid()
                               ? valueText(evalExpr(*o.expr, where), m_report.m_locale)
                               : QString();
            else
                req.data = evalText(o.text, {}, where, nullptr, false);
            QString error;
            it.barcode = barcode(req, &error);
            if (!it.barcode) {
                issue(where, error);
                it.kind = DrawItem::Marked;
                it.text = req.data.isEmpty() ? req.type : req.data;
                it.rotation = 0;
            }
            break;
        }
        default:
            break;
    }
    out.push_back(std::move(it));
}

void Layouter::drawPicture(const CompiledObject& o, DrawItem& it, const QString& where) {
    const TemplateNode& n = *o.node;
    if (o.expr && o.expr->isValid()) {
        const QVariant v = evalExpr(*o.expr, where);
        if (v.typeId() == QMetaType::QByteArray && !v.toByteArray().isEmpty()) {
            QImage img;
            if (img.loadFromData(v.toByteArray()))
                it.image = std::make_shared<QImage>(img);
            else
                issue(where, u"Resim alanı okunamadı (tanınmayan biçim)."_s);
        } else if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) {
            it.image = pictureFile(v.toString(), where);
        }
    } else if (n.has(u"FileLink") && !n.attr(u"FileLink").isEmpty()) {
        QString path = n.attr(u"FileLink");
        if (path.startsWith(u'[') && path.endsWith(u']'))
            path = evalText(compileText(path, where, u"[,]"_s, true), {}, where, nullptr, false);
        it.image = pictureFile(path, where);
    } else if (n.has(u"Picture.PropData")) {
        it.image = decodeEmbedded(n.attr(u"Picture.PropData"));
        if (!it.image) issue(where, u"Şablondaki gömülü resim okunamadı."_s);
    }
}

std::shared_ptr<const BarShape> Layouter::barcode(const BarcodeRequest& r, QString* error) {
    // The same code on several pages (a card's front and back, a reprint) is encoded once.
    const QString key = r.type + u'\x1f' + QChar(r.showText ? u'1' : u'0') +
                        QChar(r.checksum ? u'1' : u'0') + r.data;
    const auto found = m_barcodeCache.constFind(key);
    if (found != m_barcodeCache.constEnd()) return *found;
    auto shape = makeBarcode(r, error);
    if (shape) m_barcodeCache.insert(key, shape);
    return shape;
}

std::shared_ptr<const QImage> Layouter::pictureFile(const QString& path, const QString& where) {
    const QStringList& roots = m_report.m_data.pictureFolders();
    QString resolved;
    for (const QString& root : roots) {
        const QString candidate = QDir::isAbsolutePath(path) ? path : QDir(root).filePath(path);
        const QFileInfo fi(candidate);
        const QString canon = fi.canonicalFilePath();
        const QString base = QFileInfo(root).canonicalFilePath();
        if (canon.isEmpty() || base.isEmpty()) continue;
        if (canon.startsWith(base + u'/') || canon == base) {
            resolved = canon;
            break;
        }
    }
    if (resolved.isEmpty()) {
        if (roots.isEmpty() || !QFileInfo::exists(path) || QDir::isAbsolutePath(path) ||
            path.contains(u".."))
            issue(
                where,
                u"Resim dosyası program klasörünün dışında ya da yok: %1; çizilmedi."_s.arg(path));
        else
            issue(where, u"Resim dosyası bulunamadı: %1"_s.arg(path));
        return nullptr;
    }
    const auto cached = m_pictureCache.constFind(resolved);
    if (cached != m_pictureCache.constEnd()) return *cached;
    QImageReader reader(resolved);
    reader.setAllocationLimit(256);  // MB: a damaged header must not take the memory
    QImage img = reader.read();
    std::shared_ptr<const QImage> out;
    if (img.isNull())
        issue(where, u"Resim dosyası okunamadı: %1"_s.arg(path));
    else
        out = std::make_shared<QImage>(std::move(img));
    m_pictureCache.insert(resolved, out);
    return out;
}

QString rtfToPlain(const QString& rtf) {
    if (!rtf.startsWith(u"{\\rtf")) return rtf;
    QString out;
    int depth = 0;
    std::vector<int> skipAt;  // depths of groups whose text is not shown
    qsizetype i = 0;
    auto skipping = [&] { return !skipAt.empty() && depth >= skipAt.back(); };
    while (i < rtf.size()) {
        const QChar c = rtf[i];
        if (c == u'{') {
            ++depth;
            ++i;
            if (rtf.mid(i, 2) == u"\\*") skipAt.push_back(depth);
            continue;
        }
        if (c == u'}') {
            if (!skipAt.empty() && skipAt.back() == depth) skipAt.pop_back();
            --depth;
            ++i;
            continue;
        }
        if (c == u'\\') {
            ++i;
            if (i >= rtf.size()) break;
            const QChar d = rtf[i];
            if (d == u'\\' || d == u'{' || d == u'}') {
                if (!skipping()) out += d;
                ++i;
                continue;
            }
            if (d == u'\'') {
                bool ok = false;
                const int code = rtf.mid(i + 1, 2).toInt(&ok, 16);
                if (ok && !skipping()) {
                    const QByteArray b(1, char(code));
                    QStringDecoder dec("windows-1254");
                    out += dec.isValid() ? dec.decode(b) : QString::fromLatin1(b);
                }
                i += 3;
                continue;
            }
            qsizetype start = i;
            while (i < rtf.size() && rtf[i].isLetter()) ++i;
            const QString word = rtf.mid(start, i - start);
            start = i;
            if (i < rtf.size() && (rtf[i] == u'-' || rtf[i].isDigit())) {
                ++i;
                while (i < rtf.size() && rtf[i].isDigit()) ++i;
            }
            const int param = rtf.mid(start, i - start).toInt();
            if (i < rtf.size() && rtf[i] == u' ') ++i;
            if (word == u"fonttbl" || word == u"colortbl" || word == u"stylesheet" ||
                word == u"info" || word == u"pict")
                skipAt.push_back(depth);
            else if ((word == u"par" || word == u"line") && !skipping())
                out += u'\n';
            else if (word == u"tab" && !skipping())
                out += u'\t';
            else if (word == u"u" && !skipping()) {
                out += QChar(ushort(param < 0 ? param + 65536 : param));
                if (i < rtf.size() && rtf[i] == u'?') ++i;
            }
            continue;
        }
        if (c != u'\r' && c != u'\n' && !skipping()) out += c;
        ++i;
    }
    while (out.endsWith(u'\n')) out.chop(1);
    return out;
}

}  // namespace tavro::report
