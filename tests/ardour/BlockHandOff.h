// Turns between the engine thread and the interface thread: at chosen block boundaries the
// engine waits while the interface thread acts, so a setting the interface changes never
// changes while a block runs and the audio does not depend on timing. Between turns both
// threads run freely.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ondrel::testing::ardour {

class BlockHandOff {
  public:
    enum class State { EngineRuns, InterfaceTurn, EngineDone };

    // Engine thread: gives the interface thread its turn and waits until it is handed back.
    void yieldToInterface();
    // Engine thread: no more blocks, no more turns.
    void finish();

    // Interface thread: never blocks.
    State state() const { return current.load(); }
    // Interface thread, during its turn: lets the engine go on.
    void handBack();

  private:
    void enter(State next);

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<State> current{State::EngineRuns};
};

}  // namespace ondrel::testing::ardour
