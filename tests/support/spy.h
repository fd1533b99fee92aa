#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

namespace vornhalt::testing {

struct RecordedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Which fields of an expected message count; `optional` absorbs a message that one system
// sends and another does not.
enum MatchFlags : unsigned {
    matchMessage = 0,
    matchWParam = 1,
    matchLParam = 2,
    optional = 4,
};

struct ExpectedMessage {
    UINT message = 0;
    unsigned flags = matchMessage;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Records every message a window receives (painting, hit-testing and other drawing traffic
// aside) and forwards it unchanged: a subclass installed over whatever procedure the window
// has. It takes itself out again only if nothing has replaced it meanwhile.
class MessageSpy {
public:
    explicit MessageSpy(HWND window);
    ~MessageSpy();
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_;
    WNDPROC previous_ = nullptr;
    std::vector<RecordedMessage> messages_;
};

// "" when the recorded traffic matches the table; otherwise the first mismatch in words,
// the case, and both traces. An empty table means that nothing was sent.
std::string compareSequence(const std::vector<RecordedMessage>& got, std::span<const ExpectedMessage> want,
                            const std::string& caseName);

std::string messageName(UINT message);

}  // namespace vornhalt::testing
