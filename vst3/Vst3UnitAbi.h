// The part of VST 3's binary interface that organises parameters into units with program
// lists: the structures and the interface a host asks the edit controller for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Vst3Abi.h"

namespace ondrel::vst3 {

using UnitID = int32_t;
using ProgramListID = int32_t;

inline constexpr UnitID kRootUnitId = 0;
// The root is unit 0, so "no parent" needs a value outside the valid ids; FactoryProgramList
// reports it as the root's parent.
inline constexpr UnitID kNoParentUnitId = -1;

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    // Matches a ProgramListInfo's id, which is how a host gets from a unit to its programs.
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    // Valid program indices run from 0 to programCount - 1.
    int32_t programCount;
};

// The 256-byte name follows two 4-byte ids, so programListId sits at 4 + 4 + 256 = 264 and the
// size is 268.
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

// Hosts call through the vtable, so the order and signatures of these virtuals are part of the
// binary interface: adding or moving one shifts the slots after it.
class IUnitInfo : public FUnknown {
  public:
    static constexpr Uid kIid = Uid::of(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    virtual int32_t getUnitCount() = 0;
    virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
    // The array parameter decays to a pointer, so its length of 128 goes unchecked by the
    // compiler.
    virtual tresult getProgramName(ProgramListID listId, int32_t programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32_t programIndex,
                                   const char* attributeId, String128 value) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32_t programIndex,
                                        int16_t midiPitch, String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                       IBStream* data) = 0;

  protected:
    // Non-virtual, as a virtual destructor would add vtable slots; protected, so nobody deletes
    // through the interface.
    ~IUnitInfo() = default;
};

}  // namespace ondrel::vst3
