#pragma once
// PhotoBox: a guest's photograph, drawn at a zoom (the booth's panels use 140 %) and fitted into
// the box when it would not fit at that zoom. Its button (and a double click) offers taking a
// picture with the camera, choosing a picture file and removing the picture. The box shows the
// bytes it is given (setJpeg) and hands a new picture out as JPEG bytes (pictureChanged), so the
// record stays the one place the picture lives.
//
// Taking a picture without a camera says so and offers the file choice instead.
#include <QByteArray>
#include <QFrame>
#include <QImage>

class QMenu;
class QToolButton;

namespace tavro::widgets {

class PhotoBox : public QFrame {
    Q_OBJECT
  public:
    explicit PhotoBox(QWidget* parent = nullptr);

    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    // Shows the picture of `bytes` (empty: none). The same bytes again cost nothing.
    void setJpeg(const QByteArray& bytes);
    const QImage& image() const { return m_image; }
    // No new pictures (the button is hidden).
    void setReadOnly(bool on);

    QToolButton* menuButton() const { return m_button; }
    // Where the picture is drawn: its size at the zoom, made smaller to fit when it would not.
    QRect pictureRect() const;

    // The three choices of the menu, as the cashier would pick them.
    void takePicture();
    void choosePicture();
    void removePicture();

  signals:
    // A new picture as JPEG bytes; empty when it was removed.
    void pictureChanged(const QByteArray& jpeg);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QToolButton* m_button;
    QMenu* m_menu;
    QByteArray m_bytes;
    QImage m_image;
    int m_zoom = 100;
    bool m_readOnly = false;
};

}  // namespace tavro::widgets
