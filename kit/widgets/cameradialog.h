#pragma once
// CameraDialog: takes one photograph with a capture source. The live picture (when the source
// has one) is on the left, the frame taken last on the right; "Çek" takes a frame, "Tamam" keeps
// the last one, "İptal" keeps none. Shown through ModalRunner; the source runs only while the
// dialog is open.
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace tavro::widgets {

class CaptureSource;

class CameraDialog : public QDialog {
    Q_OBJECT
  public:
    CameraDialog(CaptureSource& source, QWidget* parent = nullptr);
    ~CameraDialog() override;

    // The frame taken last; null until one was taken.
    const QImage& image() const { return m_image; }

    QLabel* lblOnizleme;  // shown when the source has no live picture
    QLabel* lblResim;     // the frame taken
    QPushButton* btnCek;  // "Çek"
    QPushButton* btnTamam;
    QPushButton* btnIptal;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void onCaptured(const QImage& frame);
    CaptureSource& m_source;
    QImage m_image;
    bool m_running = false;
};

}  // namespace tavro::widgets
