/*
 * Implements GetFileVersionInfoSizeA and GetFileVersionInfoA by reading a version block from a
 * named section of an ELF file. ReadVersionTree does the work for both: it opens the file without
 * blocking, accepts only a regular ELF file in the host's byte order, finds the section by exact
 * name, reads at most kMaxSize bytes and trims them to TreeSize. The size call reports the tree's
 * size times kFilledSizeFactor. The data call reads the file again, checks the caller's size
 * against that same product, copies the tree and zeroes the rest. VerQueryValueA uses that zeroed
 * room behind the tree for text copies. Failures are passed on as Windows error codes through
 * SetLastError.
 */
#include "platform/Version.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/LastError.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/KernelObject.h"
#include "platform/posix/VersionBlock.h"

namespace {

using Platform::VersionBlock::kFilledSizeFactor;
using Platform::VersionBlock::kMaxSize;

bool ReadAt(int fd, void* buffer, std::uint64_t size, std::uint64_t offset,
            std::uint64_t fileSize) {
    // Never computes offset + size: with fileSize 100, offset 90 and size 20, 20 > 10 fails.
    return offset <= fileSize && size <= fileSize - offset &&
           Platform::ReadFully(fd, offset, static_cast<char*>(buffer), size) == size;
}

// Reads the version section of an ELF file of one class; false when it has none.
template <typename Header, typename SectionHeader>
bool ReadSection(int fd, std::uint64_t fileSize, std::vector<unsigned char>& contents) {
    // A header whose e_shnum is 0 is treated as having no section, and so is one whose entry size
    // differs from this class's.
    Header header{};
    if (!ReadAt(fd, &header, sizeof header, 0, fileSize) ||
        header.e_shentsize != sizeof(SectionHeader) || header.e_shnum == 0 ||
        header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<SectionHeader> sections(header.e_shnum);
    if (!ReadAt(fd, sections.data(), sections.size() * sizeof(SectionHeader), header.e_shoff,
                fileSize))
        return false;
    const SectionHeader& nameTable = sections[header.e_shstrndx];
    // Checked before allocating, so a bogus header cannot ask for more memory than the file has.
    if (nameTable.sh_size > fileSize)
        return false;
    std::vector<char> names(nameTable.sh_size);
    if (!ReadAt(fd, names.data(), names.size(), nameTable.sh_offset, fileSize))
        return false;

    constexpr char kWanted[] = QUILLORY_VERSION_SECTION;
    for (const SectionHeader& section : sections) {
        // sizeof kWanted includes its '\0', so only an exact name matches, not a prefix; the first
        // match wins. SHT_NOBITS sections have no bytes in the file.
        if (section.sh_type == SHT_NOBITS || section.sh_name >= names.size() ||
            names.size() - section.sh_name < sizeof kWanted ||
            std::memcmp(&names[section.sh_name], kWanted, sizeof kWanted) != 0)
            continue;
        // A tree never exceeds kMaxSize bytes: anything beyond is padding.
        contents.resize(section.sh_size < kMaxSize ? section.sh_size : kMaxSize);
        return ReadAt(fd, contents.data(), contents.size(), section.sh_offset, fileSize);
    }
    return false;
}

// Fields are read raw, so files in the other byte order are treated as having no version.
bool IsNativeByteOrder(unsigned char encoding) {
    const std::uint16_t probe = 1;
    const bool little = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    return encoding == (little ? ELFDATA2LSB : ELFDATA2MSB);
}

// The version tree of the file, or the error that explains why there is none.
DWORD ReadVersionTree(LPCSTR fileName, std::vector<unsigned char>& tree) {
    // Null gives ERROR_INVALID_PARAMETER; an empty name gives ERROR_PATH_NOT_FOUND.
    if (fileName == nullptr || *fileName == '\0')
        return fileName == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND;
    // Non-blocking, so that a FIFO cannot hang the open.
    const Platform::Descriptor file(::open(fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        return Platform::ErrnoToWinError(errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return Platform::ErrnoToWinError(errno);
    if (S_ISDIR(status.st_mode))
        return ERROR_ACCESS_DENIED;
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    unsigned char ident[EI_NIDENT] = {};
    if (!S_ISREG(status.st_mode) || !ReadAt(file.Get(), ident, sizeof ident, 0, fileSize) ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0 || !IsNativeByteOrder(ident[EI_DATA]))
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    // Any class other than 32 or 64 bits counts as not found.
    const bool found = ident[EI_CLASS] == ELFCLASS64
                           ? ReadSection<Elf64_Ehdr, Elf64_Shdr>(file.Get(), fileSize, tree)
                           : ident[EI_CLASS] == ELFCLASS32 &&
                                 ReadSection<Elf32_Ehdr, Elf32_Shdr>(file.Get(), fileSize, tree);
    const std::size_t size = found ? Platform::VersionBlock::TreeSize(tree.data(), tree.size()) : 0;
    // A zero size, whether the section is missing or TreeSize gave 0, is reported as
    // ERROR_RESOURCE_TYPE_NOT_FOUND; the resize trims trailing padding.
    if (size == 0)
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    tree.resize(size);
    return ERROR_SUCCESS;
}

} // namespace

// Zeroes `handle` whenever it is given; on failure it returns 0 and sets the last error.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle) {
    if (handle != nullptr)
        *handle = 0;
    std::vector<unsigned char> tree;
    if (const DWORD error = ReadVersionTree(fileName, tree)) {
        SetLastError(error);
        return 0;
    }
    return static_cast<DWORD>(tree.size() * kFilledSizeFactor);
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<unsigned char> tree;
    if (const DWORD error = ReadVersionTree(fileName, tree)) {
        SetLastError(error);
        return FALSE;
    }
    // The file may have changed since its size was asked.
    if (size < tree.size() * kFilledSizeFactor) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, tree.data(), tree.size());
    // Zeroes the caller's whole remaining room, which VerQueryValueA later fills with text copies
    // behind the tree.
    std::memset(static_cast<char*>(data) + tree.size(), 0, size - tree.size());
    return TRUE;
}
