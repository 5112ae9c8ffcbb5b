// platform/os: a dialog template shown with real GTK 3 widgets.
//
// Items are placed on a GtkFixed at their template positions, converted from
// dialog units with the dialog font's metrics, and sized to their template
// boxes: the theme's minimum heights and paddings of buttons, combo boxes and
// check boxes are taken down so that no widget outgrows its box (a GtkFixed
// gives each child at least its minimum size). A combo box's template height
// is that of its open list; closed, it is as tall as a push button.
//
// Button presses, Enter (the default button), Escape and the close box become
// WM_COMMAND for the dialog procedure; the modal loop runs until the
// procedure calls EndDialog. The window is destroyed, and its events
// drained, before DialogBoxParam returns.
//
// Focus follows the template, not the layout: when WM_INITDIALOG returns
// TRUE the first visible tab stop gets it, and Tab and Shift+Tab go through
// the visible tab stops in the template's order.

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/dialog_internal.h"

namespace os {
namespace {

// Average character width as the classic dialog-unit rule measures it: the
// width of the 52 letters, halved with rounding up; the height is the line's.
DialogUnits MeasureFont(GtkWidget* widget, const PangoFontDescription* font) {
    PangoLayout* layout = gtk_widget_create_pango_layout(
        widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return {double((width / 26 + 1) / 2), double(height)};
}

// A closed combo box's height in dialog units: a push button's, one line of
// text in its frame.
constexpr int kClosedComboHeight = 14;

// The dialog's font, and widgets no larger than their boxes: buttons (the
// combo box's too) as tall as their text and frame, check marks as large as
// the smallest check box holds with their frame.
std::string DialogCss(const DialogTemplate* t, const DialogUnits& units) {
    const std::string family = t->fontName ? t->fontName : "Sans";
    int mark = DialogUnitsToPixelsY(units, 10);
    for (int i = 0; i < t->itemCount; ++i)
        if (t->items[i].kind == DialogItemKind::checkBox)
            mark = std::min({mark, DialogUnitsToPixelsX(units, t->items[i].width),
                             DialogUnitsToPixelsY(units, t->items[i].height)});
    mark = std::max(mark - 2, 4);  // inside its 1-pixel border
    return "* { font-family: \"" + family + "\", sans-serif; font-size: " +
           std::to_string(t->fontPoints > 0 ? t->fontPoints : 8) + "pt; }\n" +
           "button { min-height: 0; padding: 0 4px; }\n"
           "checkbutton { min-height: 0; padding: 0; }\n"
           "check { min-width: " + std::to_string(mark) + "px; min-height: " +
           std::to_string(mark) + "px; margin: 0; }\n";
}

GtkWidget* MakeWidget(Dialog* dialog, DialogItemState& state) {
    const DialogItem& item = *state.item;
    switch (item.kind) {
        case DialogItemKind::pushButton: {
            GtkWidget* button = gtk_button_new_with_label(item.text ? item.text : "");
            g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                                 auto* s = static_cast<DialogItemState*>(data);
                                 Dialog* d = static_cast<Dialog*>(g_object_get_data(
                                     G_OBJECT(s->widget), "dialog"));
                                 detail::Command(d, s->item->id);
                             }),
                             &state);
            g_object_set_data(G_OBJECT(button), "dialog", dialog);
            return button;
        }
        case DialogItemKind::staticText: {
            GtkWidget* label = gtk_label_new(item.text ? item.text : "");
            const uint32_t align = item.style & 0x3;
            gtk_label_set_xalign(GTK_LABEL(label),
                                 align == SS_RIGHT ? 1.0f : align == SS_CENTER ? 0.5f : 0.0f);
            return label;
        }
        case DialogItemKind::comboBox:
            return gtk_combo_box_text_new();  // a list to choose from, no edit field
        case DialogItemKind::checkBox:
            return gtk_check_button_new();
    }
    return nullptr;
}

// The widgets of the visible tab stops, in the template's order.
std::vector<GtkWidget*> TabStops(const Dialog* dialog) {
    std::vector<GtkWidget*> stops;
    for (const DialogItemState& state : dialog->items)
        if ((state.item->style & WS_TABSTOP) && (state.item->style & WS_VISIBLE) && state.widget)
            stops.push_back(GTK_WIDGET(state.widget));
    return stops;
}

// Focus to the next (or previous) tab stop after the one holding it; the
// first one when none does. A combo box holds it through a child.
void MoveFocus(const Dialog* dialog, bool forward) {
    const std::vector<GtkWidget*> stops = TabStops(dialog);
    if (stops.empty()) return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog->window));
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (focus && (focus == stops[i] || gtk_widget_is_ancestor(focus, stops[i]))) at = i;
    const size_t n = stops.size();
    const size_t next = at == n ? 0 : forward ? (at + 1) % n : (at + n - 1) % n;
    gtk_widget_grab_focus(stops[next]);
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* dialog = static_cast<Dialog*>(data);
    switch (event->keyval) {
        case GDK_KEY_Tab: MoveFocus(dialog, !(event->state & GDK_SHIFT_MASK)); return TRUE;
        case GDK_KEY_ISO_Left_Tab: MoveFocus(dialog, false); return TRUE;
        case GDK_KEY_Escape: detail::Command(dialog, IDCANCEL); return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter: detail::Command(dialog, detail::DefaultButton(dialog)); return TRUE;
        default: return FALSE;
    }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    detail::Command(static_cast<Dialog*>(data), IDCANCEL);
    return TRUE;  // the dialog ends through EndDialog, not by destruction
}

}  // namespace

intptr_t detail::RunModalDialog(Dialog* dialog, LParam initParam) {
    if (!gtk_init_check(nullptr, nullptr)) return -1;
    const DialogTemplate* t = dialog->dialogTemplate;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog->window = window;
    gtk_window_set_title(GTK_WINDOW(window), t->caption ? t->caption : "");
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (t->style & DS_CENTER) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);

    PangoFontDescription* font = pango_font_description_from_string(
        (std::string(t->fontName ? t->fontName : "Sans") + " " +
         std::to_string(t->fontPoints > 0 ? t->fontPoints : 8))
            .c_str());
    const DialogUnits units = MeasureFont(window, font);
    pango_font_description_free(font);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, DialogCss(t, units).c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, DialogUnitsToPixelsX(units, t->width),
                                DialogUnitsToPixelsY(units, t->height));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    for (DialogItemState& state : dialog->items) {
        const DialogItem& item = *state.item;
        GtkWidget* widget = MakeWidget(dialog, state);
        state.widget = widget;
        const int height = DialogUnitsToPixelsY(
            units, item.kind == DialogItemKind::comboBox ? kClosedComboHeight : item.height);
        gtk_widget_set_size_request(widget, DialogUnitsToPixelsX(units, item.width), height);
        gtk_fixed_put(GTK_FIXED(fixed), widget, DialogUnitsToPixelsX(units, item.x),
                      DialogUnitsToPixelsY(units, item.y));
        gtk_widget_set_no_show_all(widget, !(item.style & WS_VISIBLE));
        if (item.kind == DialogItemKind::pushButton && item.id == detail::DefaultButton(dialog)) {
            gtk_widget_set_can_default(widget, TRUE);
            gtk_window_set_default(GTK_WINDOW(window), widget);
        }
    }
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), dialog);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), dialog);

    const intptr_t focusFirst = dialog->proc(dialog, WM_INITDIALOG, 0, initParam);
    gtk_widget_show_all(window);
    const std::vector<GtkWidget*> stops = TabStops(dialog);
    if (focusFirst && !stops.empty()) gtk_widget_grab_focus(stops.front());
    gtk_window_present(GTK_WINDOW(window));
    while (!dialog->ended) gtk_main_iteration();

    for (DialogItemState& state : dialog->items) state.widget = nullptr;
    gtk_widget_destroy(window);
    while (gtk_events_pending()) gtk_main_iteration();
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(css));
    g_object_unref(css);
    return dialog->result;
}

bool detail::WidgetRect(const Dialog& dialog, size_t index, Rect* rect) {
    GtkWidget* widget = GTK_WIDGET(dialog.items[index].widget);
    if (!widget || !gtk_widget_get_mapped(widget)) return false;
    GtkWidget* window = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, originX = 0, originY = 0;
    if (!gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y)) return false;
    gdk_window_get_origin(gtk_widget_get_window(window), &originX, &originY);
    const int scale = gtk_widget_get_scale_factor(widget);  // GDK_SCALE: device pixels
    const int left = originX + x, top = originY + y;
    *rect = {left * scale, top * scale, (left + gtk_widget_get_allocated_width(widget)) * scale,
             (top + gtk_widget_get_allocated_height(widget)) * scale};
    return true;
}

void detail::SyncFromWidget(DialogItemState& state) {
    if (state.item->kind == DialogItemKind::comboBox)
        state.selected = gtk_combo_box_get_active(GTK_COMBO_BOX(state.widget));
    else if (state.item->kind == DialogItemKind::checkBox)
        state.checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.widget))
                            ? BST_CHECKED
                            : BST_UNCHECKED;
}

void detail::AddWidgetEntry(DialogItemState& state, const char* text) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(state.widget), text);
}

void detail::SetWidgetSelection(DialogItemState& state) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(state.widget), state.selected);
}

void detail::SetWidgetCheck(DialogItemState& state) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.widget), state.checked == BST_CHECKED);
}

}  // namespace os
