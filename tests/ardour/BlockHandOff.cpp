/*
 * A mutex-guarded state change and a condition variable make the engine wait for its turn to end,
 * while the interface thread only polls the state.
 */
#include "BlockHandOff.h"

namespace ondrel::testing::ardour {

void BlockHandOff::yieldToInterface() {
    enter(State::InterfaceTurn);
    std::unique_lock<std::mutex> lock(mutex);
    // Testing the state covers both a spurious wake-up and a handBack() that came before the wait
    // began.
    changed.wait(lock, [this] { return current.load() == State::EngineRuns; });
}

void BlockHandOff::finish() { enter(State::EngineDone); }

void BlockHandOff::handBack() { enter(State::EngineRuns); }

void BlockHandOff::enter(State next) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        current.store(next);
    }
    changed.notify_all();
}

}  // namespace ondrel::testing::ardour
