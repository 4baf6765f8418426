// Dialogs from tables of widget rows.
#include "core/kit/DIALOG.h"
#include "core/kit/KitCore.h"

#include <cstring>

WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO* table, int count, WM_CALLBACK* cb,
                            WM_HWIN parent, int x0, int y0) {
    if (!table || count < 1 || !table[0].pfCreateIndirect) return 0;
    WM_HWIN dialog = table[0].pfCreateIndirect(&table[0], parent, x0, y0, cb);
    if (!dialog) return 0;
    WM_HWIN client = WM_GetClientWindow(dialog);
    for (int i = 1; i < count; ++i) {
        if (!table[i].pfCreateIndirect) continue;
        table[i].pfCreateIndirect(&table[i], client, 0, 0, nullptr);
    }
    WM_MESSAGE msg{};
    msg.MsgId = WM_INIT_DIALOG;
    msg.hWin = client;
    WM_SendMessage(client, &msg);
    return WM_IsWindow(dialog) ? dialog : 0;
}

void GUI_EndDialog(WM_HWIN dialog, int result) {
    (void)result;
    // Called with the client window of a framed dialog (the handle its callback
    // sees), the whole dialog ends.
    WM_HWIN parent = WM_GetParent(dialog);
    kit::WidgetObj* self = kit::GetWidget(dialog);
    kit::WidgetObj* frame = kit::GetWidget(parent);
    if (self && frame && std::strcmp(self->Kind(), "CLIENT") == 0 &&
        std::strcmp(frame->Kind(), "FRAMEWIN") == 0)
        dialog = parent;
    WM_DeleteWindow(dialog);
}
