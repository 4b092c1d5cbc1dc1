#include "kit/widgets/capturesource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

namespace tavro::widgets {

namespace {

CaptureSourceFactory& installedFactory() {
    static CaptureSourceFactory factory;
    return factory;
}

class CameraSource : public CaptureSource {
  public:
    CameraSource() : m_device(QMediaDevices::defaultVideoInput()) {
        if (m_device.isNull()) return;
        m_camera = new QCamera(m_device, this);
        m_capture = new QImageCapture(this);
        m_session.setCamera(m_camera);
        m_session.setImageCapture(m_capture);
        connect(m_capture, &QImageCapture::imageCaptured, this,
                [this](int, const QImage& frame) { emit captured(frame); });
        connect(m_capture, &QImageCapture::errorOccurred, this,
                [this](int, QImageCapture::Error, const QString& text) {
                    emit failed(QStringLiteral("Fotoğraf çekilemedi: ") + text);
                });
        connect(m_camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString& text) {
                    emit failed(QStringLiteral("Kamera açılamadı: ") + text);
                });
    }

    bool available() const override { return m_camera != nullptr; }
    QString description() const override { return m_device.description(); }

    QWidget* createPreview(QWidget* parent) override {
        if (!m_camera) return nullptr;
        auto* view = new QVideoWidget(parent);
        m_session.setVideoOutput(view);
        return view;
    }

    void start() override {
        if (m_camera) m_camera->start();
    }
    void stop() override {
        if (m_camera) m_camera->stop();
    }

    void capture() override {
        if (!m_capture || !m_capture->isReadyForCapture()) {
            emit failed(QStringLiteral("Kamera henüz hazır değil; biraz sonra yeniden deneyin."));
            return;
        }
        m_capture->capture();
    }

  private:
    QCameraDevice m_device;
    QMediaCaptureSession m_session;
    QCamera* m_camera = nullptr;
    QImageCapture* m_capture = nullptr;
};

}  // namespace

std::unique_ptr<CaptureSource> createCameraSource() { return std::make_unique<CameraSource>(); }

std::unique_ptr<CaptureSource> createCaptureSource() {
    const CaptureSourceFactory& f = installedFactory();
    return f ? f() : createCameraSource();
}

void setCaptureSourceFactory(CaptureSourceFactory factory) {
    installedFactory() = std::move(factory);
}

}  // namespace tavro::widgets
