#pragma once
// Where a photograph comes from: a camera that shows a live picture and captures one frame. The
// program's source is the computer's camera through Qt Multimedia; tests install a source of
// their own that hands out a prepared frame.
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace tavro::widgets {

class CaptureSource : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // False when the computer has no camera.
    virtual bool available() const = 0;
    // The camera's name, for the capture window's caption.
    virtual QString description() const { return {}; }
    // A live picture of the camera inside `parent`; nullptr when the source has none.
    virtual QWidget* createPreview(QWidget* parent) { return nullptr; }
    virtual void start() = 0;
    virtual void stop() = 0;
    // Takes one frame: captured() or failed() follows, possibly before this returns.
    virtual void capture() = 0;

  signals:
    void captured(const QImage& frame);
    void failed(const QString& text);
};

using CaptureSourceFactory = std::function<std::unique_ptr<CaptureSource>()>;

// The source photo boxes take pictures with: the computer's default camera, unless a factory
// was installed (an empty one returns to the camera).
std::unique_ptr<CaptureSource> createCaptureSource();
void setCaptureSourceFactory(CaptureSourceFactory factory);

// The computer's default camera through Qt Multimedia.
std::unique_ptr<CaptureSource> createCameraSource();

}  // namespace tavro::widgets
