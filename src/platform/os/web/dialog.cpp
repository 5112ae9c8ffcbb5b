// Modal dialogs in the browser: the template shown as a form over the page,
// each item at its template position (dialog units of an 8-point font taken
// as 6 x 13 pixels). Items with an identifier have the element id
// "dialog-item-ID": the setup form's Run button is "dialog-item-1", Cancel
// "dialog-item-2". A click on any button is also the user gesture that lets
// the page's audio context play. Enter presses the default button, Escape
// cancels; the call waits, yielding to the browser, until the procedure
// calls EndDialog.
//
// When the page asks for one moment of the show (web/page.h), the form is
// not shown: the default button is pressed at once, as the user would.
//
// The display's modes: the page scales the canvas to fit, so they are the
// usual sizes up to 1920 x 1080, larger ones the screen holds, and the
// screen's own size; the page's requested size alone in the frame-at-time
// mode.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/os/dialog_internal.h"
#include "platform/os/internal.h"
#include "platform/os/web/internal.h"

namespace os {
namespace {

constexpr DialogUnits kUnits{6.0, 13.0};

EM_JS(void, OpenForm, (const char* caption, int width, int height), {
    Brevantis.pressed = [];
    var cover = Brevantis.overlay('setup-dialog', UTF8ToString(caption), "", []);
    var box = cover.querySelector('.box');
    box.querySelector('.buttons').remove();
    var form = document.createElement('div');
    form.className = 'dialog';
    form.style.width = width + 'px';
    form.style.height = height + 'px';
    box.appendChild(form);
    cover.addEventListener('keydown', function(event) {
        if (event.key === 'Escape') Brevantis.pressed.push(2);
        else if (event.key === 'Enter' && event.target.tagName !== 'BUTTON')
            Brevantis.pressed.push(Brevantis.defaultButton);
        else return;
        Brevantis.audioContext();
        event.preventDefault();
    });
});

EM_JS(void, AddFormItem, (int index, int kind, int id, int x, int y, int width, int height,
                          const char* text, int align, int isDefault), {
    var form = document.querySelector('#setup-dialog .dialog');
    var element;
    var label = text ? UTF8ToString(text) : "";
    if (kind == 0) {
        element = document.createElement('button');
        element.textContent = label;
        element.onclick = function() {
            Brevantis.audioContext();  // the user's gesture
            Brevantis.pressed.push(id);
        };
        if (isDefault) Brevantis.defaultButton = id;
    } else if (kind == 1) {
        element = document.createElement('label');
        element.textContent = label;
        element.style.textAlign = align == 2 ? 'right' : align == 1 ? 'center' : 'left';
    } else if (kind == 2) {
        element = document.createElement('select');
        height = 24;  // the template's height is that of the open list
    } else {
        element = document.createElement('input');
        element.type = 'checkbox';
        element.style.margin = '0';
    }
    if (id >= 0) element.id = 'dialog-item-' + id;
    element.dataset.index = index;
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
    form.appendChild(element);
});

// The item's box in the page's device pixels, from the viewport's corner
// (left, top, right, bottom into out); 0 when the form does not show it.
EM_JS(int, ItemBox, (int index, int* out), {
    var element = document.querySelector('#setup-dialog .dialog [data-index="' + index + '"]');
    if (!element) return 0;
    var box = element.getBoundingClientRect();
    var scale = window.devicePixelRatio || 1;
    HEAP32.set([box.left, box.top, box.right, box.bottom].map(function(v) {
        return Math.round(v * scale);
    }), out >> 2);
    return 1;
});

EM_JS(void, FocusFirst, (), {
    var first = document.querySelector('#setup-dialog .dialog select, #setup-dialog .dialog button');
    if (first) first.focus();
});

EM_JS(int, TakePressed, (), {
    return Brevantis.pressed && Brevantis.pressed.length ? Brevantis.pressed.shift() : -1;
});

EM_JS(void, CloseForm, (), {
    var cover = document.getElementById('setup-dialog');
    if (cover) cover.remove();
});

EM_JS(int, SelectedIndex, (int id), {
    var element = document.getElementById('dialog-item-' + id);
    return element ? element.selectedIndex : -1;
});

EM_JS(int, IsChecked, (int id), {
    var element = document.getElementById('dialog-item-' + id);
    return element && element.checked ? 1 : 0;
});

EM_JS(void, AddOption, (int id, const char* text), {
    var element = document.getElementById('dialog-item-' + id);
    if (!element) return;
    var option = document.createElement('option');
    option.textContent = UTF8ToString(text);
    element.appendChild(option);
});

EM_JS(void, SelectIndex, (int id, int index), {
    var element = document.getElementById('dialog-item-' + id);
    if (element) element.selectedIndex = index;
});

EM_JS(void, SetChecked, (int id, int checked), {
    var element = document.getElementById('dialog-item-' + id);
    if (element) element.checked = !!checked;
});

// The screen's size in device pixels, and the usual sizes.
EM_JS(int, ScreenWidth, (), { return Math.round(screen.width * (window.devicePixelRatio || 1)); });
EM_JS(int, ScreenHeight, (), { return Math.round(screen.height * (window.devicePixelRatio || 1)); });

constexpr DisplayMode kUsualModes[] = {
    {640, 360, 32, 60},   {640, 480, 32, 60},   {800, 600, 32, 60},   {1024, 576, 32, 60},
    {1024, 768, 32, 60},  {1280, 720, 32, 60},  {1280, 800, 32, 60},  {1366, 768, 32, 60},
    {1600, 900, 32, 60},  {1920, 1080, 32, 60}, {2560, 1440, 32, 60}, {3840, 2160, 32, 60},
};

std::vector<DisplayMode> PageModes() {
    std::vector<DisplayMode> modes;
    const detail::FrameAtRequest& request = detail::PageFrameAt();
    if (request.requested) {
        if (request.width > 0) modes.push_back({request.width, request.height, 32, 60});
        else modes.push_back({1280, 720, 32, 60});
        return modes;
    }
    const int32_t screenWidth = ScreenWidth(), screenHeight = ScreenHeight();
    bool screenListed = false;
    for (const DisplayMode& mode : kUsualModes) {
        const bool fits = mode.width <= screenWidth && mode.height <= screenHeight;
        if (!fits && mode.width * mode.height > 1920 * 1080) continue;
        modes.push_back(mode);
        screenListed = screenListed || (mode.width == screenWidth && mode.height == screenHeight);
    }
    if (!screenListed && screenWidth > 0 && screenHeight > 0)
        modes.push_back({screenWidth, screenHeight, 32, 60});
    return modes;
}

int Px(int32_t du, bool horizontal) {
    return horizontal ? DialogUnitsToPixelsX(kUnits, du) : DialogUnitsToPixelsY(kUnits, du);
}

}  // namespace

bool detail::SystemDisplayMode(uint32_t modeNumber, DisplayMode* mode) {
    const std::vector<DisplayMode> modes = PageModes();
    if (modeNumber >= modes.size()) return false;
    *mode = modes[modeNumber];
    return true;
}

intptr_t detail::RunModalDialog(Dialog* dialog, LParam initParam) {
    if (PageFrameAt().requested) {
        dialog->proc(dialog, WM_INITDIALOG, 0, initParam);
        detail::Command(dialog, detail::DefaultButton(dialog));
        if (!dialog->ended) detail::Command(dialog, IDCANCEL);
        return dialog->ended ? dialog->result : IDCANCEL;
    }
    const DialogTemplate* t = dialog->dialogTemplate;
    OpenForm(t->caption ? t->caption : "", Px(t->width, true), Px(t->height, false));
    for (size_t index = 0; index < dialog->items.size(); ++index) {
        DialogItemState& state = dialog->items[index];
        const DialogItem& item = *state.item;
        if (!(item.style & WS_VISIBLE)) continue;
        const bool isDefault = item.kind == DialogItemKind::pushButton &&
                               (item.style & 0xF) == BS_DEFPUSHBUTTON;
        AddFormItem(int(index), int(item.kind), item.id, Px(item.x, true), Px(item.y, false),
                    Px(item.width, true), Px(item.height, false), item.text, int(item.style & 0x3),
                    isDefault ? 1 : 0);
        // Items the program addresses are read from and written to the form.
        if (item.id >= 0 && item.kind != DialogItemKind::staticText) state.widget = &state;
    }
    dialog->proc(dialog, WM_INITDIALOG, 0, initParam);
    FocusFirst();
    while (!dialog->ended) {
        const int pressed = TakePressed();
        if (pressed >= 0) detail::Command(dialog, pressed);
        else emscripten_sleep(30);
    }
    CloseForm();
    for (DialogItemState& state : dialog->items) state.widget = nullptr;
    return dialog->result;
}

bool detail::WidgetRect(const Dialog& /*dialog*/, size_t index, Rect* rect) {
    int32_t box[4] = {};
    if (!ItemBox(int(index), box)) return false;
    *rect = {box[0], box[1], box[2], box[3]};
    return true;
}

void detail::SyncFromWidget(DialogItemState& state) {
    if (state.item->kind == DialogItemKind::comboBox) state.selected = SelectedIndex(state.item->id);
    if (state.item->kind == DialogItemKind::checkBox) state.checked = IsChecked(state.item->id);
}

void detail::AddWidgetEntry(DialogItemState& state, const char* text) {
    AddOption(state.item->id, text);
}

void detail::SetWidgetSelection(DialogItemState& state) {
    SelectIndex(state.item->id, state.selected);
}

void detail::SetWidgetCheck(DialogItemState& state) {
    SetChecked(state.item->id, state.checked);
}

}  // namespace os
