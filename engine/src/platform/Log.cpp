/*
 * Sends log lines through one spdlog logger whose sinks are standard error, an optional file and
 * the live LogCaptures. Write formats a line and passes it on; Debug swaps the console and file
 * sinks, and a LogCapture keeps a sink of its own there for its lifetime. The sink list has no
 * lock, so changing it must not overlap with logging on another thread.
 */
#include "engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace zg {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CaptureSink(LogCapture& owner) : _owner(owner) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Levels above err count as Error, and those below warn as Info.
        LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        _owner.Add(level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    // A bare reference, so the capture has to take this sink out of the logger before it goes
    // away.
    LogCapture& _owner;
};

std::shared_ptr<spdlog::sinks::sink> g_console;
std::shared_ptr<spdlog::sinks::sink> g_file;

spdlog::logger& Logger() {
    // Building the logger also sets g_console, so code that uses g_console must call Logger()
    // first.
    static std::shared_ptr<spdlog::logger> logger = [] {
        g_console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        g_console->set_pattern("[%l] %v");
        auto l = std::make_shared<spdlog::logger>("zguard", g_console);
        l->set_level(spdlog::level::info);
        // Warnings and errors reach the file at once; info lines may wait in its buffer.
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Finds the sink by pointer identity; null, as g_file is before a file is opened, does nothing.
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    if (!sink) return;
    auto& sinks = Logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

} // namespace

namespace detail {
void Write(LogLevel level, std::string_view format, fmt::format_args args) {
    // On the stack for any usual line: a game that logs as it plays then does
    // not allocate for it.
    fmt::memory_buffer text;
    try {
        fmt::vformat_to(fmt::appender(text), fmt::string_view(format.data(), format.size()), args);
    } catch (const fmt::format_error&) {
        // A format that does not fit its arguments is a bug in the caller, but the
        // line is still worth having as written.
        text.clear();
        text.append(format.data(), format.data() + format.size());
    }
    // Passed as a finished string, so braces in the text are not taken for format fields again.
    Logger().log(ToSpd(level), spdlog::string_view_t(text.data(), text.size()));
}
} // namespace detail

void Debug::Init(const std::string& logFile) {
    spdlog::logger& l = Logger();
    // The old file sink goes first, so a second Init does not write to two files, and an empty
    // name ends file logging.
    RemoveSink(g_file);
    g_file.reset();
    if (!logFile.empty()) {
        try {
            // Truncated: the file holds the last run, as the README promises.
            g_file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true);
            g_file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
            l.sinks().push_back(g_file);
        } catch (const spdlog::spdlog_ex& e) {
            l.warn("cannot open log file {}: {}", logFile, e.what());
        }
    }
}

void Debug::SetConsole(bool on) {
    spdlog::logger& l = Logger();
    // Removing before inserting keeps the console from being listed twice when it is already on.
    RemoveSink(g_console);
    if (on) l.sinks().insert(l.sinks().begin(), g_console);
}

LogCapture::LogCapture() {
    auto sink = std::make_shared<CaptureSink>(*this);
    Logger().sinks().push_back(sink);
    _sink = sink;
}

LogCapture::~LogCapture() {
    // Goes back through CaptureSink, the type it was stored from, so that the pointer compares
    // equal to the one in the logger.
    RemoveSink(std::static_pointer_cast<spdlog::sinks::sink>(std::static_pointer_cast<CaptureSink>(_sink)));
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

// Compares whole lines, not parts: "failed" does not count a line "load failed".
int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.level == level && l.text == text; }));
}

} // namespace zg
