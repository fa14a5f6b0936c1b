#pragma once

// What every punch reader's result must hold, whatever the input: a refused file says why and
// keeps no punch, a read one has punches of a named person at a valid time, within the limits,
// and its refused lines are numbered and say why.

#include "FuzzSupport.h"

#include "punch/Punch.h"

namespace vantrel::fuzz
{

inline void CheckPunchFile(const PunchFile& file)
{
    FUZZ_CHECK(file.ok() != file.punches.isEmpty());
    FUZZ_CHECK(file.punches.size() <= MaxPunches);
    FUZZ_CHECK(file.refused.size() <= MaxRefusedLines);
    for (const Punch& punch : file.punches) {
        FUZZ_CHECK(!punch.who.isEmpty());
        FUZZ_CHECK(punch.who == punch.who.trimmed());
        FUZZ_CHECK(punch.when.isValid());
    }
    for (const RefusedLine& refused : file.refused) {
        FUZZ_CHECK(refused.line > 0);
        FUZZ_CHECK(!refused.reason.isEmpty());
    }
}

inline bool SamePunchFile(const PunchFile& one, const PunchFile& other)
{
    return one.punches == other.punches && one.refused == other.refused && one.error == other.error;
}

} // namespace vantrel::fuzz
