#pragma once
// Reads the version information of an executable file, by default of the
// running program, and converts between the usual forms of version text.

#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/Version.h"

class CFileVersion {
  public:
    CFileVersion();
    CFileVersion(const CFileVersion&) = delete;
    CFileVersion& operator=(const CFileVersion&) = delete;
    virtual ~CFileVersion();

    // Reads the version block of the file; no path or an empty one means the
    // running program. FALSE leaves the object closed, except when the path
    // itself cannot be had (longer than MAX_PATH - 1): then nothing changes.
    BOOL Open(LPCSTR path = nullptr);
    // Open on the file of a loaded module.
    BOOL OpenModule(HMODULE module);
    void Close();
    virtual bool IsOpen() const;

    // A string value of the translation (0: the block's first one), or empty text.
    std::string QueryValue(LPCSTR valueName, DWORD translation = 0) const;
    std::string GetFileVersion() const;
    std::string GetProductName() const;
    std::string GetProductVersion() const;

    BOOL GetFixedInfo(VS_FIXEDFILEINFO& info) const;
    // "%u,%u,%u,%u" of the fixed versions, or empty text.
    std::string GetFixedFileVersion() const;
    std::string GetFixedProductVersion() const;
    // The product version's two fields; both 0 when the fixed information is missing.
    void GetFixedProductVersionParts(DWORD& high, DWORD& low) const;

    // Four numbers as in "3, 0, 0, 17": a comma right after each of the first
    // three, blanks allowed before each number, anything after the fourth
    // ignored. Each output gets its number's low 16 bits; on false none changes.
    static bool GetVersionNumbers(LPCSTR text, WORD& first, WORD& second, WORD& third,
                                  WORD& fourth);
    // Four numbers as in "3.0.0.17"; false for null or empty text.
    static bool ParseDottedVersion(LPCSTR text, WORD& first, WORD& second, WORD& third,
                                   WORD& fourth);
    // -1, 0 or 1 as the first dotted version is lower, equal or higher; 0 when
    // either is null or empty, -2 when either has not four numbers.
    static int CompareDottedVersions(LPCSTR first, LPCSTR second);
    // "3, 0, 0, 17" becomes "3.0.0.17": commas become full stops, blanks go.
    static std::string CommasToDots(LPCSTR text);
    // "3, 0, 0, 17" becomes "3.0.0 (Build 17)"; empty text when it cannot be parsed.
    static std::string FormatBuildVersion(LPCSTR text);

  private:
    std::unique_ptr<unsigned char[]> m_lpVersionData;
    DWORD m_dwTranslation;
};
