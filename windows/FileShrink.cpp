/*
 * Shrinks a file to its newest bytes by copying its tail into a temporary file and renaming that
 * over the original with replacing. ShrinkFile seeks to the cut, can advance past the next
 * delimiter, copies the rest, then closes both streams explicitly before the rename. Its sentries
 * hold the streams and the temporary name, and the removal is disarmed only after the rename
 * succeeds. The tests show the temporary directory left empty after a failed rename.
 * ShrinkFileIfNecessary only measures the file and decides whether to call ShrinkFile.
 */
#include "windows/Files.h"

#include <cstring>

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "base/Sentry.h"
#include "windows/RemoveFileSentry.h"

namespace {

constexpr DWORD kSizeNotKnown = 0xFFFFFFFFU;
constexpr std::size_t kChunk = 8192;

// Leaves the stream just past the first delimiter from where it stands. When
// there is none (reported), it stays where it stood: one long record at the end
// must not cost the whole file.
void SkipPastDelimiter(std::FILE* file, const char* delimiter) {
    // The cut is saved so that a failed search can return to it.
    const long cut = std::ftell(file);
    const std::size_t length = std::strlen(delimiter);
    for (;;) {
        int c = std::fgetc(file);
        if (c == EOF)
            break;
        // Bytes that cannot start the delimiter are skipped one at a time.
        if (c != static_cast<unsigned char>(delimiter[0]))
            continue;
        // resume is just after the first byte, so a false start is retried from the next byte. For
        // "\rx\r\ntail" with "\r\n", the first "\r" matches, "x" fails, the stream seeks back to
        // "x", and the later "\r\n" matches, leaving "tail".
        const long resume = std::ftell(file);
        std::size_t matched = 1;
        for (; matched < length; ++matched) {
            c = std::fgetc(file);
            if (c == EOF || c != static_cast<unsigned char>(delimiter[matched]))
                break;
        }
        if (matched == length)
            return;
        // A partial match cut off by the end counts as no match. For "\rx\r" with "\r\n", the
        // stream falls back to the cut and all three bytes are kept.
        if (c == EOF)
            break;
        std::fseek(file, resume, SEEK_SET);
    }
    ASSERT_FAILED("Didn't find the delimiter before ending!");
    std::fseek(file, cut, SEEK_SET);
}

// A read of zero bytes ends the copy quietly at end of file and throws when the stream reports an
// error. A short write always throws.
void CopyRest(std::FILE* source, std::FILE* tempFile) {
    char buffer[kChunk + 1];
    while (!std::feof(source)) {
        std::memset(buffer, 0, sizeof buffer);
        const std::size_t got = std::fread(buffer, 1, kChunk, source);
        if (got == 0) {
            if (!std::ferror(source))
                return;
            ASSERT_FAILED("Error reading from the source file!");
            throw Brix::Error("Trouble reading the file", false, 0, 0);
        }
        if (std::fwrite(buffer, 1, got, tempFile) < got) {
            ASSERT(ferror(tempFile));
            ASSERT_FAILED("Error writing to the temp file!");
            throw Brix::Error("Trouble writing to a temporary file", false, 0, 0);
        }
    }
}

} // namespace

bool ShrinkFileIfNecessary(const std::string& fileName, int maxSize, DWORD keepSize,
                           const char* delimiter) {
    // FileSize gives -1 when the size cannot be read or exceeds INT_MAX. A size equal to maxSize
    // is not shrunk: 100 bytes with a maxSize of 100 returns false.
    const int size = FileSize(fileName.c_str());
    if (size == -1)
        throw Brix::Error("Unable to access the file", false, 0, 0);
    if (size <= maxSize)
        return false;
    // The measured size is passed on, so ShrinkFile does not measure again.
    return ShrinkFile(fileName, keepSize, delimiter, static_cast<DWORD>(size));
}

bool ShrinkFile(const std::string& fileName, DWORD keepSize, const char* delimiter,
                DWORD currentSize) {
    ASSERT(FileExists(fileName.c_str()));
    if (currentSize == kSizeNotKnown) {
        const int size = FileSize(fileName.c_str());
        if (size == -1)
            throw Brix::Error("Unable to access the file", false, 0, 0);
        currentSize = static_cast<DWORD>(size);
    }
    // A file already within keepSize is left alone: 100 bytes with a keepSize of 100 returns
    // false.
    if (currentSize <= keepSize)
        return false;

    std::FILE* source = std::fopen(fileName.c_str(), "rb");
    if (source == nullptr) {
        ASSERT_FAILED("Unable to open the file!");
        TRACE("ShrinkFile: Failed to open file [%s].\n", fileName.c_str());
        throw Brix::Error("Unable to open the file", false, 0, 0);
    }
    CloseFileSentry closeSource(source, true);
    // The cut is at currentSize - keepSize. For ten 10-byte lines with a keepSize of 25, the cut
    // lands at 75 inside the eighth line. Skipping past its newline at 79 keeps the last 20 bytes.
    std::fseek(source, static_cast<long>(currentSize - keepSize), SEEK_SET);
    // A null or empty delimiter keeps every byte from the cut.
    if (delimiter != nullptr && *delimiter != '\0')
        SkipPastDelimiter(source, delimiter);

    std::string tempName;
    std::FILE* tempFile = CreateTempFile("temp_", nullptr, nullptr, tempName);
    if (tempFile == nullptr) {
        ASSERT_FAILED("Unable to open the file!");
        TRACE("ShrinkFile: Failed to open temp file [%s].\n", tempName.c_str());
        throw Brix::Error("Unable to open a temporary file", false, 0, 0);
    }
    RemoveFileSentry removeTemp(tempName, true);
    CloseFileSentry closeTemp(tempFile, true);
    CopyRest(source, tempFile);
    std::fclose(source);
    // The handle is cleared after its explicit close, so the sentry holds nothing more to close.
    closeSource.File() = nullptr;
    // A write that only fails when the stream is flushed must not reach the file.
    const bool written = std::fclose(tempFile) == 0;
    closeTemp.File() = nullptr;
    if (!written) {
        ASSERT_FAILED("Error writing to the temp file!");
        throw Brix::Error("Trouble writing to a temporary file", false, 0, 0);
    }

    try {
        // The rename's failure is rethrown with its text prefixed, flag false and errno 0, for
        // example "Unable to rename the shrunken file: Access denied".
        RenameFile(fileName.c_str(), tempName.c_str(), true);
    } catch (const Brix::Error& error) {
        TRACE("ShrinkFile: Failed to rename shrunken file [%s] back to the original [%s]: [%s]\n",
              tempName.c_str(), fileName.c_str(), error.GetText().c_str());
        throw Brix::Error("Unable to rename the shrunken file: " + error.GetText(), false, 0, 0);
    }
    ASSERT(FileExists(fileName.c_str()));
    // Only now is the temporary file kept, since it has become the file under fileName.
    removeTemp.AutoRemove() = false;
    return true;
}
