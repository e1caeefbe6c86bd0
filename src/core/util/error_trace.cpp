/*
 * Keeps a per-thread error trace and turns it, with the number and text of the exception being
 * handled, into the message shown to the user. Each Leave adds one line, indented three spaces
 * deeper than the line before. Report formats a copy of the trace, adding its own line and the
 * captured error, clears the trace and then shows the text.
 */
#include "util/error_trace.h"

#include "util/user_interface.h"

namespace ridgeline {

EStackTrace& EStackTrace::Global() {
    thread_local EStackTrace trace;
    return trace;
}

void EStackTrace::AddLine(std::string_view moduleName, std::string_view procName) {
    // A fresh trace restarts the indent, so its first line gets three spaces, the second six, and
    // so on.
    if (m_trace.empty()) m_indent.clear();
    m_indent += "   ";
    // Every line begins with a line break, so the trace text starts on the line after "ERROR
    // TRACE:".
    m_trace += "\r\n";
    m_trace += m_indent;
    m_trace += moduleName;
    m_trace += '/';
    m_trace += procName;
}

void EStackTrace::Leave(std::string_view moduleName, std::string_view procName) { AddLine(moduleName, procName); }

void EStackTrace::Capture(std::exception_ptr current) {
    // The number and text of the failure being handled; a failure that is not ours counts as 5.
    m_number = 0;
    m_description.clear();
    if (!current) return;
    try {
        // Rethrown only to learn its type; RidgelineError is caught first because it also derives
        // from std::exception.
        std::rethrow_exception(current);
    } catch (const RidgelineError& e) {
        m_number = e.Number();
        m_description = e.Description();
    } catch (const std::exception& e) {
        m_number = 5;
        m_description = e.what();
    } catch (...) {
        m_number = 5;
        m_description = "Unknown error";
    }
}

std::string EStackTrace::FormatReport(std::string_view moduleName, std::string_view procName,
                                      std::exception_ptr current) {
    // Works on a copy, so formatting leaves this trace and its error fields unchanged.
    EStackTrace copy = *this;
    copy.AddLine(moduleName, procName);
    copy.Capture(current);
    return "Error (" + std::to_string(copy.m_number) + ")    " + copy.m_description + "\r\n\r\nERROR TRACE:" +
           copy.m_trace;
}

void EStackTrace::Report(std::string_view moduleName, std::string_view procName, UserInterface& ui,
                         std::exception_ptr current) {
    std::string text = FormatReport(moduleName, procName, current);
    // Cleared before the message is shown, so the next failure starts a new trace.
    Clear();
    ui.Message(text, "Ridgeline", MsgIcon::Warning);
}

void EStackTrace::Clear() {
    m_trace.clear();
    m_indent.clear();
    m_number = 0;
    m_description.clear();
}

}  // namespace ridgeline
