#pragma once
// Runs an action when the scope it guards ends, also when an exception
// leaves it: the dialogs use it to enable their controls again after a card
// exchange, whichever way the exchange ends.
#include <functional>
#include <utility>

class TOnExit
{
public:
    explicit TOnExit(std::function<void()> action) : action_(std::move(action)) {}
    ~TOnExit() { action_(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    std::function<void()> action_;
};
