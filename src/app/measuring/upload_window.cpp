/*
 * Shows a frameless, application-modal message window for an upload to the box. Run puts up the
 * waiting text with OK hidden and paints it. It then calls the given send function on the window
 * thread and shows the text that function returns, now with OK. Clicking OK closes the window,
 * which also deletes it. MakeHostHidChannel picks at build time between the hidapi channel and a
 * channel whose every operation fails.
 */
#include "app/measuring/upload_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/latin_text.h"
#include "measure/device/hid_channel.h"
#include "measure/device/hidapi_channel.h"
#include "measure/output/lobe_upload.h"

namespace ridgeline {

namespace {

#ifndef RIDGELINE_HAVE_HIDAPI
// Built only without hidapi. It never opens, always reports itself closed, refuses every write and
// answers every read with Error, so callers meet the same failures as with no box attached.
class AbsentHidChannel : public HidChannel {
public:
    bool Open(std::uint16_t, std::uint16_t) override { return false; }
    bool IsOpen() const override { return false; }
    bool Write(const HidReport&) override { return false; }
    HidReadResult Read(HidReport&, int) override { return HidReadResult::Error; }
    void Close() override {}
};
#endif

}  // namespace

UploadWindow::UploadWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmUpload"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing else may start while the box is busy or the result is still unread.
    setWindowModality(Qt::ApplicationModal);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblUpload"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setMinimumWidth(220);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // Because of WA_DeleteOnClose, clicking OK also deletes the window, so a caller must not use
    // its pointer after that.
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_text);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
}

void UploadWindow::Run(const std::function<std::string()>& send) {
    ShowText(Latin(kMsgUploading), false);
    show();
    // Centring waits until after show(), when the window has its size. Without a parent, the
    // window manager's placement stands.
    if (parentWidget()) move(parentWidget()->mapToGlobal(parentWidget()->rect().center()) - rect().center());
    // Paints the waiting text now, because send() blocks the event loop until the upload ends.
    // User input is left out, so no click is handled before the upload starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::string result = send();
    // OK appears only with the result, so the window cannot be dismissed while the upload is
    // running.
    ShowText(Latin(result), true);
    m_ok->setFocus();
}

QString UploadWindow::Text() const { return m_text->text(); }

void UploadWindow::ShowText(const QString& text, bool withOk) {
    m_text->setText(text);
    m_ok->setVisible(withOk);
    // Resizes the window to fit the new text and the shown or hidden button.
    adjustSize();
}

std::unique_ptr<HidChannel> MakeHostHidChannel() {
#ifdef RIDGELINE_HAVE_HIDAPI
    return std::make_unique<HidapiChannel>();
#else
    return std::make_unique<AbsentHidChannel>();
#endif
}

}  // namespace ridgeline
