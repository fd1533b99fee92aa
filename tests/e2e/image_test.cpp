// Reads the built executable back: its resources through the system's resource functions,
// its image settings, imports and exports from the PE headers themselves.
#include "tests/support/paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using vornhalt::testing::binPath;

// The document as it must be embedded: 15 lines joined by CR LF, no BOM, no final line break.
const char* const kManifestLines[] = {
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
    R"(    <assemblyIdentity version="1.0.0.0" processorArchitecture="*" name="Vornhalt" type="win32"/>)",
    R"(    <dependency>)",
    R"(        <dependentAssembly>)",
    R"(            <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)",
    R"(        </dependentAssembly>)",
    R"(    </dependency>)",
    R"(    <application xmlns="urn:schemas-microsoft-com:asm.v3">)",
    R"(        <windowsSettings>)",
    R"(            <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)",
    R"(            <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">True</dpiAware>)",
    R"(        </windowsSettings>)",
    R"(    </application>)",
    R"(</assembly>)",
};

// Joins the lines with CR LF only between them, so the last line gets no break; the result is
// compared byte for byte with the embedded resource.
std::string expectedManifest()
{
    std::string document;
    for (const char* line : kManifestLines) {
        if (!document.empty()) {
            document += "\r\n";
        }
        document += line;
    }
    return document;
}

// One leaf of the resource tree, each level's id written as resourceId gives it.
struct ResourceEntry {
    std::wstring type;
    std::wstring name;
    WORD language;
};

// Integer ids become "#" and the decimal number, e.g. RT_MANIFEST gives "#24"; string names are
// copied as they are.
std::wstring resourceId(LPCWSTR id)
{
    return IS_INTRESOURCE(id) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id)) : std::wstring(id);
}

// State shared by the three nested enumerations: onType and onName store the current type and name
// so that onLanguage, which builds the entries, can label each one.
struct Enumeration {
    HMODULE module;
    std::vector<ResourceEntry> entries;
    LPCWSTR currentType = nullptr;
    LPCWSTR currentName = nullptr;
};

// Innermost callback: adds one entry per language under the stored type and name; returning TRUE
// keeps the enumeration going.
BOOL CALLBACK onLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context)
{
    auto& e = *reinterpret_cast<Enumeration*>(context);
    e.entries.push_back({resourceId(e.currentType), resourceId(e.currentName), language});
    return TRUE;
}

// Stores the name before enumerating its languages, so currentName is right for every onLanguage
// call made from here.
BOOL CALLBACK onName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR context)
{
    auto& e = *reinterpret_cast<Enumeration*>(context);
    e.currentName = name;
    EnumResourceLanguagesW(module, type, name, onLanguage, context);
    return TRUE;
}

// Outermost step: stores the type, then walks its names.
BOOL CALLBACK onType(HMODULE module, LPWSTR type, LONG_PTR context)
{
    auto& e = *reinterpret_cast<Enumeration*>(context);
    e.currentType = type;
    EnumResourceNamesW(module, type, onName, context);
    return TRUE;
}

// Loads the executable's bytes and parses the DOS header, the 64-bit NT headers and the section
// table, which the tests use to turn RVAs into file offsets.
class ExecutableImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream file(binPath(L"vornhalt.exe").c_str(), std::ios::binary);
        ASSERT_TRUE(file) << "cannot open vornhalt.exe beside the test";
        bytes.assign(std::istreambuf_iterator<char>(file), {});
        ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
        auto dos = at<IMAGE_DOS_HEADER>(0);
        ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
        // e_lfanew gives the file offset of the NT headers.
        ntOffset = static_cast<size_t>(dos.e_lfanew);
        nt = at<IMAGE_NT_HEADERS64>(ntOffset);
        ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
        // Section headers start right after the optional header, whose size comes from the file
        // header.
        size_t sectionOffset = ntOffset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            sections.push_back(at<IMAGE_SECTION_HEADER>(sectionOffset + i * sizeof(IMAGE_SECTION_HEADER)));
        }
    }

    // Copies a T out of the bytes; a read past the end records a failure and returns a
    // value-initialised T, so parsing goes on without reading out of bounds.
    template <typename T>
    T at(size_t offset) const
    {
        T value{};
        if (offset + sizeof(T) <= bytes.size()) {
            std::memcpy(&value, bytes.data() + offset, sizeof(T));
        } else {
            ADD_FAILURE() << "read past the end of the file at offset " << offset;
        }
        return value;
    }

    // Translates an RVA through the section holding it, e.g. RVA 0x2010 in a section at 0x2000
    // stored from file offset 0x600 gives 0x610; an RVA in no section fails the test and gives 0.
    size_t fileOffset(DWORD rva) const
    {
        for (const auto& s : sections) {
            // The larger of virtual and raw size bounds the section, so an RVA within either
            // counts.
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData)) {
                return rva - s.VirtualAddress + s.PointerToRawData;
            }
        }
        ADD_FAILURE() << "RVA " << rva << " lies in no section";
        return 0;
    }

    // Reads a NUL-terminated string at the RVA, stopping at the end of the file if no NUL comes.
    std::string stringAt(DWORD rva) const
    {
        size_t offset = fileOffset(rva);
        std::string text;
        while (offset < bytes.size() && bytes[offset] != '\0') {
            text += bytes[offset++];
        }
        return text;
    }

    const IMAGE_DATA_DIRECTORY& directory(int index) const { return nt.OptionalHeader.DataDirectory[index]; }

    std::vector<char> bytes;
    size_t ntOffset = 0;
    IMAGE_NT_HEADERS64 nt{};
    std::vector<IMAGE_SECTION_HEADER> sections;
};

TEST_F(ExecutableImage, HasTheSettingsOfA64BitConsoleProgramForWindows7AndLater)
{
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC) << "want PE32+";
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
    EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 1);
    EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 1);
    // The flags must match exactly, so any extra flag also fails.
    EXPECT_EQ(nt.OptionalHeader.DllCharacteristics, 0x8160)
        << "want high-entropy VA, dynamic base, NX compatible and terminal-server aware, got 0x" << std::hex
        << nt.OptionalHeader.DllCharacteristics;
    EXPECT_EQ(directory(IMAGE_DIRECTORY_ENTRY_EXPORT).Size, 0u) << "the program exports nothing";
}

TEST_F(ExecutableImage, ImportsOnlyFromWindowsSystemLibraries)
{
    const std::set<std::string> system{"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll",
                                       "advapi32.dll", "msvcrt.dll",  "ntdll.dll", "uxtheme.dll"};
    const auto& imports = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(imports.VirtualAddress, 0u);
    std::vector<std::string> names;
    // The loop stops at the first descriptor whose Name RVA is 0; each Name points to the
    // library's file name.
    for (size_t offset = fileOffset(imports.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(offset);
        if (descriptor.Name == 0) {
            break;
        }
        std::string name = stringAt(descriptor.Name);
        // Lower-cased so that a name stored as KERNEL32.dll still matches the set.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(name);
    }
    EXPECT_FALSE(names.empty());
    for (const auto& name : names) {
        EXPECT_TRUE(system.count(name)) << "imports from " << name << ", which is not a Windows system library";
    }
}

TEST_F(ExecutableImage, TheManifestIsTheOnlyResource)
{
    // Loaded as a data file and image resource, so none of its code runs and the resource
    // functions can still read it.
    HMODULE module = LoadLibraryExW(binPath(L"vornhalt.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << "LoadLibraryExW failed: " << GetLastError();
    // currentType and currentName start null and are set by the callbacks before any entry is
    // made.
    Enumeration enumeration{module, {}};
    EnumResourceTypesW(module, onType, reinterpret_cast<LONG_PTR>(&enumeration));
    // Exactly one type, name and language must exist: type 24 is RT_MANIFEST and language 1033 is
    // US English.
    ASSERT_EQ(enumeration.entries.size(), 1u) << "want exactly one resource";
    EXPECT_EQ(enumeration.entries[0].type, L"#24");
    EXPECT_EQ(enumeration.entries[0].name, L"#1");
    EXPECT_EQ(enumeration.entries[0].language, 1033);

    HRSRC resource = FindResourceExW(module, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), 1033);
    ASSERT_NE(resource, nullptr);
    DWORD size = SizeofResource(module, resource);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(data, nullptr);
    std::string embedded(data, size);
    // The same size is checked again on the raw data entry in TheManifestDataEntryHasCodePageZero.
    EXPECT_EQ(size, 880u);
    EXPECT_EQ(embedded, expectedManifest());
    FreeLibrary(module);
}

TEST_F(ExecutableImage, TheManifestDataEntryHasCodePageZero)
{
    // The resource functions do not expose the data entry's code page, so walk the
    // resource directory: type -> name -> language -> data entry.
    const auto& resources = directory(IMAGE_DIRECTORY_ENTRY_RESOURCE);
    ASSERT_NE(resources.VirtualAddress, 0u);
    const size_t base = fileOffset(resources.VirtualAddress);
    size_t level = base;
    // The ids expected at the type, name and language levels, each level holding one entry.
    const DWORD wantIds[] = {24, 1, 1033};
    for (DWORD wantId : wantIds) {
        auto dir = at<IMAGE_RESOURCE_DIRECTORY>(level);
        ASSERT_EQ(dir.NumberOfNamedEntries + dir.NumberOfIdEntries, 1) << "at the level of id " << wantId;
        // The only entry follows the directory header directly.
        auto entry = at<IMAGE_RESOURCE_DIRECTORY_ENTRY>(level + sizeof(IMAGE_RESOURCE_DIRECTORY));
        ASSERT_FALSE(entry.NameIsString);
        EXPECT_EQ(entry.Id, wantId);
        // Offsets are relative to the start of the resource section; at the language level the
        // same bits point to the data entry instead of a directory.
        level = base + entry.OffsetToDirectory;
        if (wantId == 1033) {
            ASSERT_FALSE(entry.DataIsDirectory);
        } else {
            ASSERT_TRUE(entry.DataIsDirectory);
        }
    }
    // After three levels, level is the data entry, whose CodePage must be 0 and whose Size must
    // match the 880 bytes read through the resource functions.
    auto data = at<IMAGE_RESOURCE_DATA_ENTRY>(level);
    EXPECT_EQ(data.CodePage, 0u);
    EXPECT_EQ(data.Size, 880u);
}

}  // namespace
