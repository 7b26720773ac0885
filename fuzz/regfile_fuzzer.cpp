// Fuzzes the settings file reader. For any bytes the parser answers without
// crashing; whatever it accepts it writes back so that reading that again
// gives the same key and values, and writing those gives the same bytes.

#include "settings/RegFile.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavrolin;
    const auto parsed
        = regfile::parse(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!parsed)
        return 0;
    const QByteArray once = regfile::serialize(*parsed);
    const auto again = regfile::parse(once);
    if (!again) {
        std::fprintf(
            stderr, "regfile fuzzer: what was written cannot be read\n%s\n", once.constData());
        std::abort();
    }
    if (*again != *parsed) {
        std::fprintf(stderr, "regfile fuzzer: reading back gives other values\n");
        std::abort();
    }
    if (regfile::serialize(*again) != once) {
        std::fprintf(stderr, "regfile fuzzer: writing is not stable after one round\n");
        std::abort();
    }
    return 0;
}
