/*
 * Maps a vector width and a code unit to tables of scan functions. It takes the vector kernels
 * this processor supports and otherwise falls back to templates that step one unit at a time. Each
 * processor feature is queried once per process.
 */
#include "tool/search/ScanDispatch.h"

#include "platform/ProcessorFeatures.h"
#include "tool/search/generic/PackedSearchKernel.h"
#include "tool/search/generic/SieveVectors.h"
#include "tool/search/generic/StringSieveKernel.h"

namespace {

template <typename U>
const char* FindLastOneByOne(const char* text, std::size_t from, std::size_t to, std::size_t limit,
                             const SieveString* strings, std::size_t count, std::size_t& lineEnds) {
    // The count is zeroed here, so the Add form starts counting from nothing.
    lineEnds = 0;
    return AddFindLastOneByOne<U>(text, from, to, limit, strings, count, lineEnds);
}

template <typename U> std::size_t CountLineEndsOneByOne(const char* begin, const char* end) {
    std::size_t count = 0;
    // begin and end must lie a whole number of units apart, since the loop stops only on equality.
    for (const char* at = begin; at != end; at += U::Size)
        count += U::IsLineEnd(at);
    return count;
}

template <typename U> const char* FindLastLineEndOneByOne(const char* begin, const char* end) {
    while (end != begin) {
        // end is one past the range, so the loop steps back before each test.
        end -= U::Size;
        if (U::IsLineEnd(end))
            return end;
    }
    return nullptr;
}

template <typename U>
constexpr SieveScans kOneByOne = {FindLastOneByOne<U>, CountLineEndsOneByOne<U>,
                                  FindLastLineEndOneByOne<U>};

template <typename U, std::size_t Sets>
const char* FindLastPackedOneByOne(const char* text, std::size_t from, std::size_t to,
                                   std::size_t limit, const PackedStrings& packed,
                                   std::size_t& lineEnds) {
    lineEnds = 0;
    return AddFindLastPackedOneByOne<U, Sets>(text, from, to, limit, packed, lineEnds);
}

// Indexed by sets - 1: the four entries cover 1 to 4 sets of buckets.
template <typename U>
constexpr PackedScans kPackedOneByOne = {
    {FindLastPackedOneByOne<U, 1>, FindLastPackedOneByOne<U, 2>, FindLastPackedOneByOne<U, 3>,
     FindLastPackedOneByOne<U, 4>}};

} // namespace

const SieveScans& ScansFor(VectorWidth vectors, std::size_t unit) {
    static const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;
    const SieveScans* scans = nullptr;
    switch (vectors) {
    case VectorWidth::None:
        break;
    case VectorWidth::Sse2:
        scans = Sse2SieveScans(unit);
        break;
    // Avx2 and Best take AVX2 where the processor has it, and SSE2 otherwise.
    default:
        scans = hasAvx2 ? Avx2SieveScans(unit) : Sse2SieveScans(unit);
    }
    // A null table falls back to stepping one unit at a time.
    if (scans != nullptr)
        return *scans;
    return unit == 2 ? kOneByOne<Utf16Units> : kOneByOne<ByteUnits>;
}

const PackedScans& PackedScansFor(VectorWidth vectors, std::size_t unit) {
    static const bool hasSsse3 =
        IsProcessorFeaturePresent(PF_SSSE3_INSTRUCTIONS_AVAILABLE) != FALSE;
    static const bool hasAvx2 = IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE;
    const PackedScans* scans = nullptr;
    // An Sse2 width still takes the SSSE3 packed scans. When the AVX2 table is null, the result
    // falls to one unit at a time rather than to SSSE3.
    if ((vectors == VectorWidth::Avx2 || vectors == VectorWidth::Best) && hasAvx2)
        scans = Avx2PackedScans(unit);
    else if (vectors != VectorWidth::None && hasSsse3)
        scans = Ssse3PackedScans(unit);
    if (scans != nullptr)
        return *scans;
    return unit == 2 ? kPackedOneByOne<Utf16Units> : kPackedOneByOne<ByteUnits>;
}
