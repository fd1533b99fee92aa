// The soak's spy: a WH_CALLWNDPROC hook that the system runs inside the program's UI
// thread. In the mapping that the soak made, it records each distinct font object that
// WM_SETFONT carries, with its height, and, when asked, what the process's heaps hold.
#include "tests/soak/font_spy.h"

#include <malloc.h>

namespace {

using vornhalt::testing::FontSpyRecord;

FontSpyRecord* record = nullptr;

void note(HFONT font) {
    if (!record || !font) return;
    InterlockedIncrement(&record->messages);
    const LONG known = record->count < FontSpyRecord::capacity ? record->count : FontSpyRecord::capacity;
    for (LONG i = 0; i < known; ++i) {
        if (record->entries[i].font == reinterpret_cast<ULONG64>(font)) return;
    }
    if (record->count < FontSpyRecord::capacity) {
        LOGFONTW description{};
        const LONG height = GetObjectW(font, sizeof description, &description) ? description.lfHeight : 0;
        record->entries[record->count].height = height;
        record->entries[record->count].font = reinterpret_cast<ULONG64>(font);
    }
    InterlockedIncrement(&record->count);
}

void walkHeaps() {
    if (!record) return;
    HANDLE heaps[FontSpyRecord::heapCapacity];
    const DWORD count = GetProcessHeaps(FontSpyRecord::heapCapacity, heaps);
    const DWORD walked = count < FontSpyRecord::heapCapacity ? count : FontSpyRecord::heapCapacity;
    for (DWORD i = 0; i < walked; ++i) {
        FontSpyRecord::Heap figures{reinterpret_cast<ULONG64>(heaps[i]), 0, 0, 0};
        if (HeapLock(heaps[i])) {
            PROCESS_HEAP_ENTRY entry{};
            while (HeapWalk(heaps[i], &entry)) {
                if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                    figures.busyBytes += entry.cbData;
                    ++figures.busyBlocks;
                }
                if (!(entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))) {
                    figures.committedBytes += entry.cbData;
                }
            }
            HeapUnlock(heaps[i]);
        }
        const_cast<FontSpyRecord::Heap&>(record->heaps[i]) = figures;
    }
    record->heapCount = static_cast<LONG>(walked);
    // The spy uses the same C runtime library as the program, so this is the program's heap.
    record->runtimeHeap = reinterpret_cast<ULONG64>(reinterpret_cast<HANDLE>(_get_heap_handle()));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK fontSpyHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (message.message == WM_SETFONT) note(reinterpret_cast<HFONT>(message.wParam));
        if (message.message == WM_NULL && message.wParam == vornhalt::testing::heapWalkRequest) walkHeaps();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH && !record) {
        // Made by the soak before it set the hook; in the soak itself it is only looked up.
        if (HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, vornhalt::testing::fontSpyMappingName)) {
            record = static_cast<FontSpyRecord*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof *record));
            CloseHandle(mapping);  // the view keeps the mapping
        }
    }
    return TRUE;
}
