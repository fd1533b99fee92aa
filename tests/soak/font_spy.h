#pragma once

// What the soak's font spy shares with the soak: the distinct font objects that WM_SETFONT
// has carried to any window of the hooked thread, each with its height as GetObject reads
// it inside that process. The spy is a WH_CALLWNDPROC hook in font_spy.dll, which the system
// loads into the program's process.

#include <windows.h>

namespace vornhalt::testing {

inline constexpr wchar_t fontSpyMappingName[] = L"Local\\VornhaltSoakFontSpy";
inline constexpr char fontSpyHookName[] = "fontSpyHook";

struct FontSpyRecord {
    static constexpr int capacity = 256;
    volatile LONG messages;   // WM_SETFONT with a font seen
    volatile LONG count;      // distinct fonts recorded; above capacity: more than it holds
    struct Entry {
        ULONG64 font;
        LONG height;          // lfHeight of the font's LOGFONT; 0 when GetObject failed
        LONG pad;
    } entries[capacity];
};

}  // namespace vornhalt::testing
