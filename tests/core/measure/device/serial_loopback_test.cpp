// The loopback test of a serial port: a pseudo-terminal whose other end echoes (or garbles) what
// it receives stands in for the loopback plug.
#include <gtest/gtest.h>

#include <thread>

#include "measure/device/loopback_test.h"
#include "measure/device/posix_serial_port.h"
#include "measure/sim/emulator_thread.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/memory_byte_pipe.h"
#include "measure/sim/pseudo_terminal.h"
#include "measure/sim/stream_port_opener.h"

namespace ridgeline {
namespace {

using namespace std::chrono_literals;

// Real time, but the 2-second wait of the test is cut to a tenth of a second.
class ShortWaitClock : public Clock {
public:
    // Time is real; only sleeps are cut, to one twentieth, so the 2 s wait becomes 0.1 s.
    Duration Now() const override { return SteadyClock::Instance().Now(); }
    void Sleep(Duration d) override { SteadyClock::Instance().Sleep(d / 20); }
};

// The far end of the plug: sends back what arrives, changing byte `garble` when it is set.
struct Plug {
    explicit Plug(ByteStream& end, int garble = -1)
        : thread([this, &end, garble] {
              std::uint8_t buf[512];
              const std::size_t n = end.Read(buf);
              for (std::size_t i = 0; i < n; ++i, ++seen)
                  if (seen == garble) buf[i] ^= 0x20;
              if (n > 0) end.Write(std::span<const std::uint8_t>(buf, n));
          }) {}
    // Declared before thread, so it is zero before the thread can first touch it. It counts bytes
    // across every read.
    int seen = 0;
    EmulatorThread thread;
};

struct LoopbackCase {
    int garble;
    bool passed;
    const char* text;
    std::uint32_t color;
};

TEST(SerialLoopback, EchoedTextPassesAndGarbledTextFails) {
    // Byte 100 of the 360 sent is garbled, so the comparison fails.
    const LoopbackCase cases[] = {
        {-1, true, "Com Port 3 passed loopback test.", kColorDarkBlue},
        {100, false, "Com Port 3 failed loopback test.  Data received did not match data sent.", kColorDarkRed},
    };
    for (const auto& c : cases) {
        PseudoTerminal pty;
        Plug plug(pty.Master(), c.garble);
        PosixSerialPortOpener opener;
        opener.SetPortPath(3, pty.SlavePath());
        ShortWaitClock clock;
        std::vector<std::string> captions;
        const auto result = RunLoopbackTest(opener, 3, clock, [&](std::string_view t, std::uint32_t color) {
            captions.emplace_back(t);
            // The only progress caption is the sending text, shown in black.
            EXPECT_EQ(color, kColorBlack);
        });
        EXPECT_EQ(result.Passed, c.passed);
        EXPECT_EQ(result.Text, c.text);
        EXPECT_EQ(result.Color, c.color);
        EXPECT_EQ(captions, (std::vector<std::string>{"Sending test data to Com Port 3"}));
    }
}

TEST(SerialLoopback, FailureTexts) {
    // Nothing is echoed, so after 2 s of virtual time no data has come back.
    MemoryBytePipe pipe;  // nothing on the far end answers
    StreamPortOpener opener(pipe.Host(), 2);
    ManualClock clock;
    auto result = RunLoopbackTest(opener, 2, clock);
    EXPECT_EQ(result.Text, "Com Port 2 failed loopback test.  No data was received.");
    EXPECT_EQ(result.Color, kColorDarkRed);
    EXPECT_EQ(clock.Now(), 2s) << "the answer is taken after 2 s";
    EXPECT_EQ(opener.LastBaud(), 9600);
    // All 360 bytes of the test text reached the far end, at 9600 baud.
    EXPECT_EQ(pipe.Board().BytesWaiting(), 360u) << "the pattern four times";

    struct Row {
        PortOpenError error;
        const char* text;
    } rows[] = {
        {{PortOpenFailure::NotAvailable, 2, "x"}, "Unable to open Com Port 2 because it does not exist or is not available."},
        {{PortOpenFailure::InUse, 16, "x"}, "Unable to open Com Port 2 because it  is already in use."},
        {{PortOpenFailure::Other, 22, "Invalid argument"}, "Error (22)    Invalid argument"},
    };
    for (const auto& r : rows) {
        // Each row sets the opener to fail, so the test stops at opening with the matching text.
        opener.Failure = r.error;
        result = RunLoopbackTest(opener, 2, clock);
        EXPECT_FALSE(result.Passed);
        EXPECT_EQ(result.Text, r.text);
    }
}

TEST(SerialLoopback, TestTextIsThePatternFourTimes) {
    // The test text is the 90-byte pattern four times, 360 bytes in all; the last quarter, from
    // index 270, is the pattern itself.
    const std::string t = LoopbackTestText();
    EXPECT_EQ(kLoopbackPattern.size(), 90u);
    EXPECT_EQ(t.size(), 360u);
    EXPECT_EQ(t.substr(270), kLoopbackPattern);
}

}  // namespace
}  // namespace ridgeline
