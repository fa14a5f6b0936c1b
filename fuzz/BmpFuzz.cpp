// Legend pictures and saved report pictures read back as BMP files.

#include "FuzzSupport.h"

#include "platform/Bmp.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const QImage image = platform::decodeBmp24(bytes);
    if (image.isNull())
        return 0;
    // Every pixel came from inside the file: three bytes each, so the file holds at least that many.
    FUZZ_CHECK(qint64(image.width()) * image.height() * 3 <= bytes.size());
    const QImage again = platform::decodeBmp24(platform::encodeBmp24(image));
    FUZZ_CHECK(again == image);
    return 0;
}
