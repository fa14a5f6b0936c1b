// The time clock's attendance log: the result holds what every punch file holds, its refused lines
// rise, and its punches written out again as a log read back the same.

#include "PunchChecks.h"

#include "punch/AttlogReader.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PunchFile file = ReadAttlog(fuzz::BytesOf(data, size));
    fuzz::CheckPunchFile(file);
    int line = 0;
    for (const RefusedLine& refused : file.refused) {
        FUZZ_CHECK(refused.line > line);
        line = refused.line;
    }
    if (!file.ok())
        return 0;
    QString log;
    for (const Punch& punch : file.punches)
        log += punch.who + u'\t' + punch.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("\t0\t1\r\n");
    const PunchFile again = ReadAttlog(log.toUtf8());
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.refused.isEmpty());
    FUZZ_CHECK(again.punches == file.punches);
    return 0;
}
