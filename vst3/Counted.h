// FUnknown's reference counting, once for every object of ours that hosts hold: it implements
// the given interfaces, is made with one reference and deletes itself with the last release,
// from whichever thread that comes.
#pragma once

#include <atomic>
#include <cstdint>

namespace ondrel::vst3 {

template <class... Interfaces>
class Counted : public Interfaces... {
  public:
    uint32_t addRef() final { return references.fetch_add(1) + 1; }
    uint32_t release() final {
        const uint32_t left = references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

  protected:
    Counted() = default;
    // The interfaces' destructors are not virtual, as their ABI has it; this one is, so that
    // the last release destroys the whole object.
    virtual ~Counted() = default;

  private:
    std::atomic<uint32_t> references{1};
};

}  // namespace ondrel::vst3
