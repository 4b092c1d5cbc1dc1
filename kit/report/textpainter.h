#pragma once
// Draws the texts of prepared pages as QPainter::drawText(rect, flags, text) would, keeping the
// laid-out lines of texts that come back (a ticket's captions, the same product on every page)
// so that each is shaped once per document instead of once per page.
#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class QPainter;
class QPaintDevice;

namespace tavro::report {

class TextPainter {
  public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // `text` in `r` with `font` and the painter's pen: the alignment flags and Qt::TextWordWrap,
    // clipped to `r` when it does not fit. Other flags go to QPainter::drawText as they are.
    // Leaves the painter's font unspecified.
    void draw(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& font);

    // Laid-out texts kept now (for tests of the cache's bound).
    size_t cachedCount() const { return m_cache.size(); }

    // How many laid-out texts are kept at most; then the cache starts again.
    static constexpr size_t kMaxCached = 1024;

  private:
    struct Key {
        QString text;
        QFont font;
        double width, height;
        int flags;
        bool operator==(const Key& o) const {
            return flags == o.flags && width == o.width && height == o.height && text == o.text &&
                   font == o.font;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Laid;

    std::unique_ptr<Laid> layOut(QPainter& p, const Key& k) const;
    void paint(QPainter& p, const QRectF& r, const Laid& laid) const;

    std::unordered_map<Key, std::unique_ptr<Laid>, KeyHash> m_cache;
    // Hashes of texts met once: a text is kept from its second use on, so that the cache holds
    // what repeats rather than every ticket's own number.
    std::unordered_set<size_t> m_seen;
    const QPaintDevice* m_device = nullptr;
    double m_dpi = 0;
};

}  // namespace tavro::report
