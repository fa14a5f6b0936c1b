// The stored roster text, split into employee names.

#include "FuzzSupport.h"

#include "roster/EmployeeList.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString roster = fuzz::TextOf(fuzz::BytesOf(data, size));
    const QStringList names = RosterNames(roster);
    for (const QString& name : names) {
        FUZZ_CHECK(!name.isEmpty());
        FUZZ_CHECK(!name.contains(RosterLineBreak));
    }
    // Storing the names read gives a roster that reads back the same.
    FUZZ_CHECK(RosterNames(names.join(RosterLineBreak) + RosterLineBreak) == names);
    return 0;
}
