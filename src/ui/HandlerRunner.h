#pragma once

#include "ui/Application.h"

#include <exception>
#include <functional>
#include <utility>

namespace knot {

// Runs a form's event handlers. One user action sets off a chain of them (a spin button
// writes its edit, whose handler sends the value on); the user hears of the first failure
// once, when the outermost handler has ended.
class HandlerRunner {
public:
    // A step run once at the end of every chain, before its error is shown; a failure of
    // the step counts as the chain's.
    void SetChainEnd(std::function<void()> step) { chainEnd_ = std::move(step); }

    // True while a handler runs.
    bool Running() const { return depth_ > 0; }

    template <typename Handler>
    void Run(Handler &&handler)
    {
        ++depth_;
        Attempt(handler);
        if (--depth_ > 0)
            return;
        if (chainEnd_)
            Attempt(chainEnd_);
        if (pending_)
            TApplication::ShowException(std::exchange(pending_, nullptr));
    }

private:
    template <typename Step>
    void Attempt(Step &step)
    {
        try {
            step();
        } catch (...) {
            if (!pending_)
                pending_ = std::current_exception();
        }
    }

    int depth_ = 0;
    std::exception_ptr pending_;
    std::function<void()> chainEnd_;
};

} // namespace knot
