/*
 * Runs queued commands and timed events on one thread, in step with the frames. Command fills a
 * locked queue from other threads; Run empties it each frame, then raises the events that are due
 * and reports the time of the next one to the producer.
 */
#include "EventThread.h"

#include <algorithm>
#include <limits>

namespace zg::sdk {

bool EventThread::Later(const Event& a, const Event& b) {
    // Reversed on purpose: the standard heap puts the greatest element in front, so "later" as
    // "less" brings the earliest event there.
    return a.at != b.at ? a.at > b.at : a.order > b.order;
}

EventThread::EventThread(std::string name) : _producer(std::move(name)), _thread([this] { Run(); }) {}

EventThread::~EventThread() {
    Stop();
}

void EventThread::Command(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _commands.push_back(std::move(fn));
    }
    // After the command is queued: the frame that sees the wake finds it.
    _producer.Wake();
}

void EventThread::Schedule(double at, std::function<void()> fn) {
    _events.push_back(Event{at, _order++, std::move(fn)});
    std::push_heap(_events.begin(), _events.end(),
                   [](const Event& a, const Event& b) { return Later(a, b); });
}

void EventThread::Stop() {
    // Ends the wait in Run first, or the join would not return. After the join, _events can be
    // cleared without a lock.
    _producer.Stop();
    if (_thread.joinable()) _thread.join();
    _events.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    _commands.clear();
}

void EventThread::Run() {
    while (std::optional<double> now = _producer.WaitForFrame()) {
        std::vector<std::function<void()>> commands;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Swapped out so that commands run with the mutex free and may call Command
            // themselves.
            commands.swap(_commands);
        }
        for (std::function<void()>& c : commands)
            c();
        while (!_events.empty() && _events.front().at <= *now) {
            std::pop_heap(_events.begin(), _events.end(), Later);
            // Taken off the heap before it runs, because fn may call Schedule and so change the
            // vector.
            Event e = std::move(_events.back());
            _events.pop_back();
            MainThreadDispatcher::Producer::Stamp stamp(_producer, e.at);
            e.fn();
        }
        _producer.Produced(_events.empty() ? std::numeric_limits<double>::infinity() : _events.front().at);
    }
}

} // namespace zg::sdk
