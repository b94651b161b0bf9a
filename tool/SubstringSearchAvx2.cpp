// Compiled for AVX2; called only where the processor has it.
#include "tool/Avx2Bytes.h"
#include "tool/SubstringSearchKernel.h"

unsigned FindStringKindsAvx2(const char* text, std::size_t size, const SearchString* strings,
                             std::size_t count, unsigned decisive) {
    return FindInWindows<Avx2Bytes>(text, size, strings, count, decisive);
}
