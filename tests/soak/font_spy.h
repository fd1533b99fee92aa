#pragma once

// What the soak's spy shares with the soak: the heaps' figures on request, and the distinct font objects that WM_SETFONT
// has carried to any window of the hooked thread, each with its height as GetObject reads
// it inside that process. The spy is a WH_CALLWNDPROC hook in font_spy.dll, which the system
// loads into the program's process.

#include <windows.h>

namespace vornhalt::testing {

inline constexpr wchar_t fontSpyMappingName[] = L"Local\\VornhaltSoakFontSpy";
inline constexpr char fontSpyHookName[] = "fontSpyHook";
// WM_NULL with this wParam asks the hook to walk the process's heaps.
inline constexpr WPARAM heapWalkRequest = 0x5EA9;

struct FontSpyRecord {
    static constexpr int capacity = 256;
    volatile LONG messages;   // WM_SETFONT with a font seen
    volatile LONG count;      // distinct fonts recorded; above capacity: more than it holds
    // Filled when the hook sees heapWalkRequest, per heap of the process (the first
    // heapCapacity): the bytes and number of the blocks in use, and the bytes committed, so
    // that growth can be told apart (blocks kept allocated, or free space a heap holds on to)
    // and placed (the process's heap, or the C runtime's, which holds the program's own).
    static constexpr int heapCapacity = 8;
    volatile LONG heapCount;
    volatile ULONG64 runtimeHeap;  // the C runtime's heap, which every allocation of the program's own code comes from
    struct Heap {
        ULONG64 handle;
        LONG64 busyBytes;
        LONG64 busyBlocks;
        LONG64 committedBytes;
    } heaps[heapCapacity];
    struct Entry {
        ULONG64 font;
        LONG height;          // lfHeight of the font's LOGFONT; 0 when GetObject failed
        LONG pad;
    } entries[capacity];
};

}  // namespace vornhalt::testing
