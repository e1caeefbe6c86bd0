#pragma once
// The small window of "&Upload Highlighted Lobe as the Standard Lobe": no title, "Uploading.  Please
// Wait." with the OK button hidden while the lobe goes to the USB box, then the result with OK,
// which closes (and deletes) the window.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace ridgeline {

class HidChannel;

class UploadWindow : public QDialog {
    Q_OBJECT

public:
    explicit UploadWindow(QWidget* parent = nullptr);

    // Shows the waiting text, paints it before `send` blocks the window thread on the box, then
    // shows the text `send` returns together with OK.
    void Run(const std::function<std::string()>& send);

    QString Text() const;
    QPushButton* OkButton() const { return m_ok; }

private:
    void ShowText(const QString& text, bool withOk);

    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

// The HID channel to the real box: hidapi, or in a build without hidapi a channel that never finds
// a box (the upload then fails as with the box unplugged).
std::unique_ptr<HidChannel> MakeHostHidChannel();

}  // namespace ridgeline
