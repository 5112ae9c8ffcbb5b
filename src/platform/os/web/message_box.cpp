// Message boxes in the browser: an overlay over the page with the caption,
// the text and an OK button (id "message-box-ok"); the text also goes to
// the console as an error. The call waits, yielding to the browser, until
// the box is dismissed. Debug output goes to the console.
#include <emscripten.h>

#include <cstdio>

#include "platform/os/internal.h"

namespace os {
namespace {

EM_JS(void, OpenMessageBox, (const char* caption, const char* text), {
    var heading = UTF8ToString(caption), body = UTF8ToString(text);
    console.error(heading + ': ' + body);
    Brevantis.messageBoxOpen = true;
    Brevantis.overlay('message-box', heading, body, [{
        id: 'message-box-ok', label: 'OK', onclick: function() {
            document.getElementById('message-box').remove();
            Brevantis.messageBoxOpen = false;
        }
    }]);
});

EM_JS(int, MessageBoxOpen, (), { return Brevantis.messageBoxOpen ? 1 : 0; });

}  // namespace

void detail::ResetMessageBoxes() {}

// Only an OK button is offered, so the answer is always IDOK.
int MessageBox(Window* /*owner*/, const char* text, const char* caption, uint32_t /*type*/) {
    OpenMessageBox(caption ? caption : "Error", text ? text : "");
    while (MessageBoxOpen()) emscripten_sleep(50);
    return IDOK;
}

void OutputDebugString(const char* text) {
    if (text) std::fputs(text, stderr);
}

const MessageBoxLog& OffscreenMessageBoxes() {
    static const MessageBoxLog none{};
    return none;
}

}  // namespace os
