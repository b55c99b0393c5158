// The Demo's touch hooks: a touch ending anywhere opens the panel while the animation plays; on
// the panel a button acts when it is released where it was pressed.
#include "demo.h"

void OnTouchDown(WPARAM, POINT*) {
    g_nDemoPressed = 0;
    g_nDemoHighlight = 0;
    const int k = DemoButtonAt(g_ptTouch);
    g_nDemoPressed = k;
    g_nDemoHighlight = k;
}

void OnTouchUp(WPARAM, POINT*) {
    if (g_bDemoPanel == 0) {
        DemoSendWord(DEMO_CMD_RESUME);
        g_nDemoPressed = 0;
        g_bDemoPanel = 1;
        g_nDemoHighlight = 0;
        return;
    }
    const int k = g_nDemoPressed;
    if (k >= 1 && k <= DEMO_BUTTON_COUNT && DemoButtonAt(g_ptTouch) == k) {
        switch (k) {
            case 3:
                DemoSendWord(DEMO_CMD_RESUME);
                g_bDemoPanel = 0;  // the animation goes on with the frame behind the panel
                break;
            case 1:
                DemoSendWord(DEMO_CMD_BUTTON1);
                PostMessageW(g_hAppWnd, WM_CLOSE, 0, 0);
                break;
            default:
                DemoSendWord(DEMO_CMD_BUTTON2);
                PostMessageW(g_hAppWnd, WM_CLOSE, 0, 0);
                break;
        }
    }
    g_nDemoPressed = 0;
    g_nDemoHighlight = 0;
}

void OnTouchMove(WPARAM, POINT*) {}
