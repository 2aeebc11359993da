/*
 * Implements the objects a VST 3 plug-in calls back into: a byte stream for states, parameter
 * changes for a block, the host context and the change handler. The change list owns a fixed set
 * of queues and hands out pointers to those in use, and each queue keeps its points sorted by
 * offset. Interface queries go through one shared helper, which the host context extends with a
 * second object.
 */
#include "Vst3HostObjects.h"

#include <algorithm>
#include <cstring>

namespace ondrel::host {
namespace {

// Self arrives as Interface*, so the address stored in obj is that of the interface the plug-in
// will call through, whatever class implements it. An unknown id clears obj, so no stale pointer
// is left behind.
template <class Interface>
vst3::tresult answer(Interface* self, const vst3::TUID iid, void** obj) {
    if (!obj) return vst3::kInvalidArgument;
    if (vst3::FUnknown::kIid.matches(iid) || Interface::kIid.matches(iid)) {
        *obj = self;
        return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
}

constexpr int32_t kLatencyChanged = 8;

}  // namespace

vst3::tresult MemoryStream::queryInterface(const vst3::TUID iid, void** obj) {
    return answer<vst3::IBStream>(this, iid, obj);
}

vst3::tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    if (!buffer || numBytes < 0) return vst3::kInvalidArgument;
    // A seek may have put position past the end; capping it keeps the unsigned subtraction from
    // wrapping, and left becomes 0.
    const std::size_t left = data.size() - std::min(position, data.size());
    const std::size_t n = std::min({left, std::size_t(numBytes), std::size_t(maxRead)});
    if (n > 0) std::memcpy(buffer, data.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = int32_t(n);
    // A short read is still a success: at the end of the data the caller sees 0 bytes read, not an
    // error.
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    if (!buffer || numBytes < 0) return vst3::kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Writing after a seek past the end first fills the gap with zero bytes.
    if (position > data.size()) data.resize(position);
    // Splits the write into bytes that overwrite and bytes that extend: with 10 bytes held and
    // position 8, writing 5 replaces 2, appends 3 and leaves position at 13.
    const std::size_t overlap = std::min(data.size() - position, std::size_t(numBytes));
    std::copy(bytes, bytes + overlap, data.begin() + long(position));
    data.insert(data.end(), bytes + overlap, bytes + numBytes);
    position += std::size_t(numBytes);
    if (numBytesWritten) *numBytesWritten = numBytes;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
    int64_t base = 0;
    if (mode == vst3::kSeekCur) base = int64_t(position);
    if (mode == vst3::kSeekEnd) base = int64_t(data.size());
    // A target before the start is refused and position stays as it was; one past the end is
    // accepted, for read and write to deal with.
    if (base + pos < 0) return vst3::kInvalidArgument;
    position = std::size_t(base + pos);
    if (result) *result = int64_t(position);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(int64_t* pos) {
    if (!pos) return vst3::kInvalidArgument;
    *pos = int64_t(position);
    return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::queryInterface(const vst3::TUID iid, void** obj) {
    return answer<vst3::IParamValueQueue>(this, iid, obj);
}

vst3::tresult ParamValueQueue::getPoint(int32_t index, int32_t& sampleOffset,
                                        vst3::ParamValue& value) {
    if (index < 0 || index >= count) return vst3::kInvalidArgument;
    sampleOffset = points[index].offset;
    value = points[index].value;
    return vst3::kResultOk;
}

// Points stay in the order of their offsets; one at an offset already taken replaces it.
vst3::tresult ParamValueQueue::addPoint(int32_t sampleOffset, vst3::ParamValue value,
                                        int32_t& index) {
    // Searches from the back for the slot after the last offset not above the new one: with 0, 64
    // and 128 held, 100 gets slot 2 and 128 moves to slot 3.
    int32_t at = count;
    while (at > 0 && points[at - 1].offset > sampleOffset) --at;
    if (at > 0 && points[at - 1].offset == sampleOffset) {
        points[at - 1].value = value;
        index = at - 1;
        return vst3::kResultOk;
    }
    // Checked only after the search for an equal offset, so a full queue still lets an existing
    // point be replaced.
    if (count == kMaxPoints) return vst3::kResultFalse;
    std::copy_backward(points + at, points + count, points + count + 1);
    points[at] = {sampleOffset, value};
    ++count;
    index = at;
    return vst3::kResultOk;
}

vst3::tresult ParameterChangeList::queryInterface(const vst3::TUID iid, void** obj) {
    return answer<vst3::IParameterChanges>(this, iid, obj);
}

vst3::IParamValueQueue* ParameterChangeList::getParameterData(int32_t index) {
    return index >= 0 && index < count ? &queues[std::size_t(index)] : nullptr;
}

vst3::IParamValueQueue* ParameterChangeList::addParameterData(const vst3::ParamID& id,
                                                              int32_t& index) {
    for (int32_t q = 0; q < count; ++q) {
        if (queues[std::size_t(q)].getParameterId() == id) {
            index = q;
            return &queues[std::size_t(q)];
        }
    }
    if (std::size_t(count) == queues.size()) return nullptr;
    // clear() resets only the list's count, so a reused queue still holds its former id and points
    // until this reset.
    queues[std::size_t(count)].reset(id);
    index = count++;
    return &queues[std::size_t(index)];
}

bool ParameterChangeList::add(vst3::ParamID id, int32_t offset, vst3::ParamValue value) {
    int32_t index = 0;
    vst3::IParamValueQueue* queue = addParameterData(id, index);
    return queue && queue->addPoint(offset, value, index) == vst3::kResultOk;
}

vst3::tresult HostApplication::queryInterface(const vst3::TUID iid, void** obj) {
    const vst3::tresult own = answer<vst3::IHostApplication>(this, iid, obj);
    // The second object is asked only about ids this one does not know; a null obj is answered
    // here and not passed on.
    return own == vst3::kNoInterface && more ? more->queryInterface(iid, obj) : own;
}

vst3::tresult HostApplication::getName(vst3::String128 name) {
    static constexpr char kName[] = "ondrel-render";
    // sizeof counts the terminating zero, so the 13 characters and their end are all widened and
    // copied.
    for (std::size_t i = 0; i < sizeof kName; ++i) name[i] = vst3::TChar(kName[i]);
    return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(vst3::TUID, vst3::TUID, void** obj) {
    if (obj) *obj = nullptr;
    return vst3::kNoInterface;
}

vst3::tresult ComponentHandler::queryInterface(const vst3::TUID iid, void** obj) {
    return answer<vst3::IComponentHandler>(this, iid, obj);
}

vst3::tresult ComponentHandler::restartComponent(int32_t flags) {
    // The flags are a bit set, so a latency change is noticed among others, as in 8 | 2 = 10.
    // Without a processor the stored latency stays unchanged.
    if ((flags & kLatencyChanged) && processor)
        latency.store(int32_t(processor->getLatencySamples()), std::memory_order_relaxed);
    return vst3::kResultOk;
}

}  // namespace ondrel::host
