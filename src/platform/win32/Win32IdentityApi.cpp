/*
 * Reads the running executable's version resource: finds the module path, loads the whole version
 * block, then picks the fixed version numbers and two strings out of it. A failure at any step
 * leaves the fields not yet filled unset instead of reporting an error.
 */
#include "platform/win32/Win32IdentityApi.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zandrel {

namespace {

// Looks the name up under the language key; trailing NULs the reported length may include are
// dropped, and an empty string counts as absent.
std::optional<std::u16string> QueryString(const std::vector<unsigned char>& block,
                                          const std::wstring& language, const wchar_t* name) {
  const std::wstring path = L"\\StringFileInfo\\" + language + L"\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
    return std::nullopt;
  }
  std::u16string text(static_cast<const char16_t*>(value), length);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

VersionMetadata Win32IdentityApi::ReadVersionMetadata() {
  VersionMetadata metadata;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return metadata;
    // A length equal to the buffer size means the path was cut short, so the buffer doubles, 260
    // to 520, and the call repeats.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return metadata;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return metadata;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) &&
      fixed != nullptr && fixedLength >= sizeof(VS_FIXEDFILEINFO)) {
    // Each 32-bit half holds two 16-bit parts, high word first; an MS half of 0x00020003 gives 2
    // and 3.
    metadata.version =
        std::array<uint16_t, 4>{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  }

  // The first language of the translation table names the string block.
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT translationsLength = 0;
  std::wstring language = L"000004b0";
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translations), &translationsLength) &&
      translationsLength >= sizeof(Translation)) {
    wchar_t buffer[9];
    // Language and code page as eight hex digits, with 9 leaving room for the NUL; language 0x0001
    // with code page 0x0002 gives 00010002.
    swprintf(buffer, 9, L"%04x%04x", translations[0].language, translations[0].codePage);
    language = buffer;
  }
  metadata.name = QueryString(block, language, L"InternalName");
  metadata.company = QueryString(block, language, L"CompanyName");
  return metadata;
}

}  // namespace zandrel
