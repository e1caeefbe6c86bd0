#pragma once
// The error trace. Every procedure that can fail opens an ETracker frame; while an exception unwinds
// through it, the frame adds its module and procedure name to the global EStackTrace. A procedure
// that handles the failure calls EStackTrace::Report, which shows
//
//   Error (53)    <description>
//
//   ERROR TRACE:
//      CamLobe/C2DataRead
//         FileMisc/LoadLBFFile
//            <reporting module>/<procedure>
//
// through the user interface and clears the trace.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ridgeline {

class UserInterface;

// A runtime failure with a number and a user-facing description.
class RidgelineError : public std::runtime_error {
public:
    RidgelineError(std::int32_t number, const std::string& description)
        : std::runtime_error(description), m_number(number) {}
    std::int32_t Number() const { return m_number; }
    std::string Description() const { return what(); }

private:
    std::int32_t m_number;
};

class EStackTrace {
public:
    // The trace of the calling thread. An exception unwinds on one thread, so the frames it passes
    // and the procedure that reports it belong to that thread; the measuring device's thread keeps
    // its own trace and never mixes lines into the one the user interface is building.
    static EStackTrace& Global();

    // Adds a frame's line; the first call of a trace captures the pending error.
    void Leave(std::string_view moduleName, std::string_view procName);
    // Adds the reporting procedure's line, shows the message box and clears the trace.
    // `current` is the exception being handled (std::current_exception() inside a catch).
    void Report(std::string_view moduleName, std::string_view procName, UserInterface& ui,
                std::exception_ptr current = std::current_exception());
    // The text Report would show, without showing it or clearing anything.
    std::string FormatReport(std::string_view moduleName, std::string_view procName,
                             std::exception_ptr current = std::current_exception());
    void Clear();

    const std::string& TraceText() const { return m_trace; }
    std::int32_t ErrorNumber() const { return m_number; }
    const std::string& ErrorDescription() const { return m_description; }

private:
    void Capture(std::exception_ptr current);
    void AddLine(std::string_view moduleName, std::string_view procName);

    std::string m_trace;
    std::int32_t m_number = 0;
    std::string m_description;
    std::string m_indent;
};

// One frame of the trace; place one at the top of a procedure.
class ETracker {
public:
    ETracker(std::string_view moduleName, std::string_view procName)
        : m_module(moduleName), m_proc(procName), m_uncaught(std::uncaught_exceptions()) {}
    ~ETracker() {
        if (std::uncaught_exceptions() > m_uncaught) EStackTrace::Global().Leave(m_module, m_proc);
    }
    ETracker(const ETracker&) = delete;
    ETracker& operator=(const ETracker&) = delete;

    std::string_view Module() const { return m_module; }
    std::string_view Proc() const { return m_proc; }

private:
    std::string_view m_module;
    std::string_view m_proc;
    int m_uncaught;
};

}  // namespace ridgeline
