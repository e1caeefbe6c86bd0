#pragma once
// The user interface as the device thread may use it. A front end tells the operator about a
// card that does not initialise or a port that is in use; on the device thread that call must not
// reach a message box (the desktop program's boxes live on its own thread). The relay hands such
// a call to the thread that owns the real interface and waits for the answer; that thread answers
// whenever it calls Service() (the device thread's proxy does so on every call and while it waits
// for a command). Calls made on the owning thread go straight through.
//
// Thread safety: Message, Ask and Beep may be called from any thread; Service and Cancel only from
// the owning thread (the one that constructed the relay, or the one named by TakeOwnership).

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "util/user_interface.h"

namespace ridgeline {

class UiRelay : public UserInterface {
  public:
    explicit UiRelay(UserInterface& target) : m_target(&target), m_owner(std::this_thread::get_id()) {}

    void Message(std::string_view text, std::string_view title, MsgIcon icon) override;
    Answer Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) override;
    void Beep() override;

    // Answers the request of the device thread, if one waits. True when one was answered.
    bool Service();
    // From now on requests are answered at once with the default answer (No, nothing shown), so
    // a device thread being stopped never waits for an owner that no longer services it; Resume
    // ends that once the thread has been joined.
    void Cancel();
    void Resume();
    // A relay that outlives the interface it was made for (a device kept for the whole program)
    // is pointed at the interface in use. Owner thread only, with no device thread running.
    void SetTarget(UserInterface& target) { m_target = &target; }
    void TakeOwnership() { m_owner = std::this_thread::get_id(); }
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }

  private:
    enum class Kind { Message, Ask, Beep };
    struct Request {
        Kind What = Kind::Message;
        std::string Text, Title;
        MsgIcon Icon = MsgIcon::None;
        bool WithCancel = false;
    };
    Answer Relay(Request r);

    UserInterface* m_target;
    std::thread::id m_owner;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<Request> m_pending;
    std::optional<Answer> m_answer;
    bool m_cancelled = false;
};

}  // namespace ridgeline
