#pragma once
// Debug is the game's log: information, warning and error lines through spdlog.
// Messages use positional formats ("Skip Count {0} {1}") evaluated at run time, so
// the game's texts can be passed exactly as written. Booleans print "True"/"False".
// A format that does not fit its arguments logs the raw format text rather than
// throwing: logging never stops the game.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zg {

enum class LogLevel { Info, Warning, Error };

namespace detail {
// Booleans become the words the game's texts expect; everything else passes through.
template <class T> decltype(auto) LogArg(const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? std::string_view("True") : std::string_view("False");
    else
        return (v);
}
void Write(LogLevel level, std::string_view format, fmt::format_args args);
} // namespace detail

class Debug {
public:
    template <class... A> static void Log(std::string_view format, const A&... args) {
        Emit(LogLevel::Info, format, args...);
    }
    template <class... A> static void LogWarning(std::string_view format, const A&... args) {
        Emit(LogLevel::Warning, format, args...);
    }
    template <class... A> static void LogError(std::string_view format, const A&... args) {
        Emit(LogLevel::Error, format, args...);
    }

    // Console sink always; a file sink when a path is given, emptied first so
    // that it holds one run. Safe to call again.
    static void Init(const std::string& logFile = {});
    static void SetConsole(bool on);

private:
    template <class... A> static void Emit(LogLevel level, std::string_view format, const A&... args) {
        if constexpr (sizeof...(A) == 0)
            detail::Write(level, format, fmt::format_args());
        else
            detail::Write(level, format, fmt::make_format_args(detail::LogArg(args)...));
    }
};

// Collects every line logged while it lives, for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { _lines.clear(); }

    void Add(LogLevel level, std::string text) { _lines.push_back({level, std::move(text)}); }

private:
    std::shared_ptr<void> _sink;
    std::vector<Line> _lines;
};

} // namespace zg
