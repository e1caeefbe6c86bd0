/*
 * Forwards UserInterface calls to m_target. On the owner thread it calls the target directly; on
 * any other thread it posts one Request and blocks until the owner's Service has run it and stored
 * the answer. A single condition variable, m_answered, signals both that the request slot is free
 * and that an answer is ready. Cancel releases every waiter with Answer::No, and Resume clears the
 * flag and any leftover request or answer.
 */
#include "measure/device/ui_relay.h"

namespace ridgeline {

void UiRelay::Message(std::string_view text, std::string_view title, MsgIcon icon) {
    if (OnOwnerThread()) return m_target->Message(text, title, icon);
    Relay({Kind::Message, std::string(text), std::string(title), icon, false});
}

Answer UiRelay::Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) {
    if (OnOwnerThread()) return m_target->Ask(text, title, icon, withCancel);
    return Relay({Kind::Ask, std::string(text), std::string(title), icon, withCancel});
}

void UiRelay::Beep() {
    if (OnOwnerThread()) return m_target->Beep();
    Relay({Kind::Beep, {}, {}, MsgIcon::None, false});
}

// One request at a time: a second caller waits until the first has its answer.
Answer UiRelay::Relay(Request r) {
    std::unique_lock lock(m_mutex);
    // This first wait is for the slot: a second caller sleeps here until the first has collected
    // its answer and reset m_pending.
    m_answered.wait(lock, [&] { return m_cancelled || !m_pending; });
    if (m_cancelled) return Answer::No;
    m_pending = std::move(r);
    m_answer.reset();
    m_answered.wait(lock, [&] { return m_cancelled || m_answer.has_value(); });
    // After Cancel there may be no answer, so the caller gets No.
    const Answer a = m_answer.value_or(Answer::No);
    m_pending.reset();
    m_answer.reset();
    // This wakes callers queued at the first wait, now that the slot is free.
    m_answered.notify_all();
    return a;
}

bool UiRelay::Service() {
    Request r;
    {
        std::lock_guard lock(m_mutex);
        // An answer not yet collected means this request was already serviced, so it is not shown
        // a second time.
        if (!m_pending || m_answer) return false;
        r = *m_pending;
    }
    // Message and Beep have no real answer and report Ok.
    Answer a = Answer::Ok;
    // The request was copied and the lock released before calling the target, so a dialog that
    // blocks does not hold m_mutex.
    switch (r.What) {
        case Kind::Message:
            m_target->Message(r.Text, r.Title, r.Icon);
            break;
        case Kind::Ask:
            a = m_target->Ask(r.Text, r.Title, r.Icon, r.WithCancel);
            break;
        case Kind::Beep:
            m_target->Beep();
            break;
    }
    std::lock_guard lock(m_mutex);
    m_answer = a;
    m_answered.notify_all();
    return true;
}

void UiRelay::Cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    m_answered.notify_all();
}

}  // namespace ridgeline

namespace ridgeline {

void UiRelay::Resume() {
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
    m_pending.reset();
    m_answer.reset();
}

}  // namespace ridgeline
