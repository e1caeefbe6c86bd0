/*
 * Checks a serial port by sending a fixed text to a port whose send and receive pins are joined,
 * then comparing what came back. Open failures, an empty reply, a mismatch and a pass each give
 * their own message; red marks failure and blue a pass.
 */
#include "measure/device/loopback_test.h"

#include <vector>

namespace ridgeline {

std::string LoopbackTestText() {
    std::string s;
    for (int i = 0; i < 4; ++i) s += kLoopbackPattern;
    return s;
}

LoopbackResult RunLoopbackTest(SerialPortOpener& opener, int port, Clock& clock,
                               const std::function<void(std::string_view, std::uint32_t)>& caption) {
    const std::string portName = "Com Port " + std::to_string(port);
    LoopbackResult result;
    // Every exit except the pass path keeps this failure colour.
    result.Color = kColorDarkRed;
    PortOpenError error;
    auto stream = opener.OpenPort(port, kLoopbackBaud, error);
    if (!stream) {
        switch (error.Kind) {
            case PortOpenFailure::InUse:
                result.Text = "Unable to open " + portName + " because it  is already in use.";
                break;
            case PortOpenFailure::NotAvailable:
            // An open that failed without a stated cause is reported as a missing port.
            case PortOpenFailure::None:
                result.Text = "Unable to open " + portName + " because it does not exist or is not available.";
                break;
            case PortOpenFailure::Other:
                result.Text = "Error (" + std::to_string(error.Number) + ")    " + error.Description;
                break;
        }
        return result;
    }
    if (caption) caption("Sending test data to " + portName, kColorBlack);
    const std::string text = LoopbackTestText();
    // Input already waiting is dropped so only the echo of this text is compared.
    stream->DiscardInput();
    stream->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // At 9600 baud the 360 characters need about 0.375 s at 10 bits each, well within the wait.
    clock.Sleep(kLoopbackWait);
    std::vector<std::uint8_t> received(text.size());
    // The buffer is sized to the text, so extra echoed bytes are not read; it is then cut to what
    // arrived.
    received.resize(stream->Read(received));
    // The port is closed before returning so the caller can reopen it for measuring.
    stream->Close();
    if (received.empty()) {
        result.Text = portName + " failed loopback test." + "  No data was received.";
    } else if (std::string(received.begin(), received.end()) != text) {
        result.Text = portName + " failed loopback test." + "  Data received did not match data sent.";
    } else {
        result.Passed = true;
        result.Color = kColorDarkBlue;
        result.Text = portName + " passed loopback test.";
    }
    return result;
}

}  // namespace ridgeline
