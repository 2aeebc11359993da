// What a VST 3 host hands its plug-ins: streams for their states, the queues of parameter
// changes for each block, and the host's own context and change handler. Each lives as long as
// the Vst3Plugin that owns it, so reference counts are not needed and not kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Vst3Abi.h"

namespace ondrel::host {

// A state in memory. read hands out at most maxRead bytes per call, as a stream may.
class MemoryStream final : public vst3::IBStream {
  public:
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, int32_t maxRead = INT32_MAX)
        : data(std::move(bytes)), maxRead(maxRead) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;

    const std::vector<uint8_t>& bytes() const { return data; }

  private:
    std::vector<uint8_t> data;
    int32_t maxRead;
    std::size_t position = 0;
};

// One parameter's points in a block, in the order of their offsets.
class ParamValueQueue final : public vst3::IParamValueQueue {
  public:
    static constexpr int32_t kMaxPoints = 512;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return count; }
    vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) override;

    void reset(vst3::ParamID newId) {
        id = newId;
        count = 0;
    }

  private:
    struct Point {
        int32_t offset;
        vst3::ParamValue value;
    };
    vst3::ParamID id = vst3::kNoParamId;
    int32_t count = 0;
    Point points[kMaxPoints] = {};
};

// The changes of one block: a queue per parameter, room for every parameter made up front, so
// that filling and clearing it allocates nothing.
class ParameterChangeList final : public vst3::IParameterChanges {
  public:
    explicit ParameterChangeList(int32_t maxQueues) : queues(std::size_t(maxQueues)) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return count; }
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    void clear() { count = 0; }
    // False when the list or the parameter's queue is full.
    bool add(vst3::ParamID id, int32_t offset, vst3::ParamValue value);

  private:
    std::vector<ParamValueQueue> queues;
    int32_t count = 0;
};

// The context plug-ins get at initialize; it makes no objects for them.
class HostApplication final : public vst3::IHostApplication {
  public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult getName(vst3::String128 name) override;
    vst3::tresult createInstance(vst3::TUID, vst3::TUID, void** obj) override;

    // What it answers beyond IHostApplication, asked of this object (an editor host's run
    // loop, say); null for nothing more.
    vst3::FUnknown* more = nullptr;
};

// Takes the controller's edits and restart requests; a latency change is read at once.
class ComponentHandler final : public vst3::IComponentHandler {
  public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult performEdit(vst3::ParamID, vst3::ParamValue) override { return vst3::kResultOk; }
    vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult restartComponent(int32_t flags) override;

    vst3::IAudioProcessor* processor = nullptr;
    std::atomic<int32_t> latency{0};
};

}  // namespace ondrel::host
