/*
 * OpenAndMap opens the file, maps it read-only and makes an unnamed mutex, and any failure
 * releases everything through ReleaseAll. LockView then waits on that mutex and hands out the
 * view. Close gives back one hold and reports a view that lost bytes. ReleaseAll closes in the
 * reverse order of opening and resets each member, so a second call does nothing.
 */
#include "tool/MemMapFile.h"

#include "platform/FileMapping.h"
#include "platform/Handles.h"
#include "platform/LastError.h"
#include "platform/Mutex.h"

bool CMemMapFile::OpenAndMap(const char* fileName, std::uint64_t offset, std::uint64_t length) {
    // GetLastError is saved first because the closing calls in ReleaseAll can overwrite it before
    // the caller reads it.
    auto fail = [this] {
        const DWORD error = GetLastError();
        ReleaseAll();
        SetLastError(error);
        return false;
    };
    m_hFile = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE)
        return fail();
    // Sizes of 0 and 0 map the file's whole current size; an empty file cannot be mapped and fails
    // here with ERROR_FILE_INVALID.
    m_hFileMapping = CreateFileMappingA(m_hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_hFileMapping == nullptr)
        return fail();
    m_pView = static_cast<const char*>(
        MapViewOfFile(m_hFileMapping, FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                      static_cast<DWORD>(offset), static_cast<SIZE_T>(length)));
    if (m_pView == nullptr)
        return fail();
    m_hGuardMutex = CreateMutexA(nullptr, FALSE, nullptr);
    if (m_hGuardMutex == nullptr)
        return fail();
    return true;
}

const char* CMemMapFile::LockView() {
    if (m_pView == nullptr) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    return WaitForSingleObject(m_hGuardMutex, INFINITE) == WAIT_OBJECT_0 ? m_pView : nullptr;
}

bool CMemMapFile::Close() {
    // This fails for a thread that does not own the mutex, and for each call beyond the holds
    // taken by LockView.
    if (ReleaseMutex(m_hGuardMutex) == FALSE)
        return false;
    // Bytes that left the file while it was mapped were read as zeros: the caller
    // must not trust what it read.
    if (m_pView != nullptr && Platform::IsViewDamaged(m_pView)) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}

void CMemMapFile::ReleaseAll() {
    if (m_hGuardMutex != nullptr) {
        ReleaseMutex(m_hGuardMutex);
        CloseHandle(m_hGuardMutex);
        m_hGuardMutex = nullptr;
    }
    if (m_pView != nullptr) {
        FlushViewOfFile(m_pView, 0);
        UnmapViewOfFile(m_pView);
        m_pView = nullptr;
    }
    if (m_hFileMapping != nullptr) {
        CloseHandle(m_hFileMapping);
        m_hFileMapping = nullptr;
    }
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}
