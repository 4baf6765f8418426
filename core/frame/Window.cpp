// The desktop window frame: the front panel in an SDL window. Mouse clicks on
// the drawn controls and keyboard shortcuts become hardkey presses; the
// application task runs on its own thread and hands finished LCD pictures over
// through a mutex.
#include "core/frame/FrameInternal.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace frame {

namespace {

std::mutex pictureMutex;
uint8_t sharedLcd[LCD_XSIZE * LCD_YSIZE];
bool pictureFresh = false;
std::atomic<bool> taskDone{false};
Uint32 wakeEvent = 0;
const char* const kTitle =
    "NX320  -  F1-F4 soft keys, Up/Down and Left/Right turn the knob, Enter push, Ctrl+Q off, "
    "F12 screenshot";

void OnPublish(const U8* pixels) {
    {
        std::lock_guard<std::mutex> lock(pictureMutex);
        std::memcpy(sharedLcd, pixels, sizeof sharedLcd);
        pictureFresh = true;
    }
    SDL_Event ev{};
    ev.type = wakeEvent;
    SDL_PushEvent(&ev);
}

} // namespace

// Escape is left alone: desktop users press it to dismiss things, and switching the unit off
// loses everything entered since the start. Ctrl+Q and the window's close button switch off.
int KeyForShortcut(int keycode, int modifiers) {
    if (keycode == SDLK_q && (modifiers & KMOD_CTRL)) return kShortcutQuit;
    switch (keycode) {
    case SDLK_F1: return SIM_KEY_SOFT1;
    case SDLK_F2: return SIM_KEY_SOFT2;
    case SDLK_F3: return SIM_KEY_SOFT3;
    case SDLK_F4: return SIM_KEY_SOFT4;
    case SDLK_UP: return SIM_KEY_TURN_A_MINUS;
    case SDLK_DOWN: return SIM_KEY_TURN_A_PLUS;
    case SDLK_LEFT: return SIM_KEY_TURN_B_MINUS;
    case SDLK_RIGHT: return SIM_KEY_TURN_B_PLUS;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return SIM_KEY_PUSH;
    default: return -1;
    }
}

namespace {

// The glider control a key stands for (A/D bank, W/S air speed), or 0.
int ControlForKey(int keycode, int* step) {
    switch (keycode) {
    case SDLK_a: *step = -1; return SIM_CONTROL_BANK;
    case SDLK_d: *step = +1; return SIM_CONTROL_BANK;
    case SDLK_w: *step = +1; return SIM_CONTROL_AIRSPEED;
    case SDLK_s: *step = -1; return SIM_CONTROL_AIRSPEED;
    default: return 0;
    }
}

// The replay keys: frame keys that the unit does not use.
int ReplayKeyFor(SDL_Keycode k) {
    switch (k) {
    case SDLK_LEFTBRACKET: return SIM_REPLAY_SLOWER;
    case SDLK_RIGHTBRACKET: return SIM_REPLAY_FASTER;
    case SDLK_p: return SIM_REPLAY_PAUSE;
    default: return SIM_REPLAY_NONE;
    }
}

// The window's title: the hint, or the source's status (a replay's with its keys).
std::string TitleFor(const std::string& status, bool replayKeys) {
    if (status.empty()) return kTitle;
    return StatusTitle(status, replayKeys, SIM_ControlsShown());
}

// Every hardkey change goes to the application's next pass (see WindowTools.cpp).
void Click(int key) {
    QueueHardkey(key, true);
    QueueHardkey(key, false);
}

// A whole-number enlargement of a picture, as the window shows it.
Picture Scaled(const Picture& p, int scale) {
    if (scale <= 1) return p;
    Picture out;
    out.width = p.width * scale;
    out.height = p.height * scale;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* from =
                &p.rgb[(static_cast<size_t>(y / scale) * p.width + x / scale) * 3];
            std::memcpy(&out.rgb[(static_cast<size_t>(y) * out.width + x) * 3], from, 3);
        }
    }
    return out;
}

} // namespace

int RunWindow(SIM_MAINTASK* mainTask, int scale, const std::string& snapshotPath,
              int snapshotAfterMs) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "nx320: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    if (scale <= 0) {
        // The largest whole scale that fits the desktop comfortably.
        SDL_DisplayMode mode;
        scale = 1;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            while (scale < 4 && kPanelWidth * (scale + 1) <= mode.w * 9 / 10 &&
                   kPanelHeight * (scale + 1) <= mode.h * 9 / 10)
                ++scale;
        }
    }
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kPanelWidth * scale, kPanelHeight * scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     kPanelWidth, kPanelHeight)
                 : nullptr;
    if (!texture) {
        std::fprintf(stderr, "nx320: cannot set up the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    wakeEvent = SDL_RegisterEvents(1);

    PanelSetup setup = SimulationSetup(LCD_GetXSize(), LCD_GetYSize(), 1);
    uint8_t lcd[LCD_XSIZE * LCD_YSIZE] = {};
    GUI_X_SetPublisher(OnPublish);
    taskDone = false;
    std::atomic<int> taskResult{0};
    std::thread task;
    try {
        task = std::thread([mainTask, &taskResult] {
            taskResult = mainTask();
            taskDone = true;
            SDL_Event ev{};
            ev.type = wakeEvent;
            SDL_PushEvent(&ev);
        });
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "nx320: cannot start the application task: %s\n", e.what());
        GUI_X_SetPublisher(nullptr);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 3;
    }
    std::fprintf(stderr, "nx320: application task started\n");

    Uint32 start = SDL_GetTicks();
    bool snapshotTaken = snapshotPath.empty();
    // Closing the window switches the unit off. The off key only acts once the
    // firmware has registered its callback, so a close during start-up keeps
    // pressing it until the task has ended.
    bool closing = false;
    Uint32 lastOff = 0;
    int mouseKey = -1;
    bool redraw = true;
    Picture shown;
    Uint32 titleShownAt = 0; // when a screenshot's path went into the title
    std::string titleStatus;
    bool titleKeys = false;
    while (!taskDone) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 20)) {
            do {
                switch (ev.type) {
                case SDL_QUIT: closing = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        int step = 0;
                        if (SIM_ControlsShown()) {
                            if (int control =
                                    ControlAt(ev.button.x / scale, ev.button.y / scale, &step)) {
                                SIM_PostControl(SIM_CONTROL{control, step, true});
                                break;
                            }
                        }
                        mouseKey = HardkeyAt(ev.button.x / scale, ev.button.y / scale);
                        if (mouseKey >= 0) QueueHardkey(mouseKey, true);
                        redraw = true;
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && mouseKey >= 0) {
                        QueueHardkey(mouseKey, false);
                        mouseKey = -1;
                        redraw = true;
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    bool second = (SDL_GetModState() & KMOD_SHIFT) != 0 || ev.wheel.x != 0;
                    int amount = ev.wheel.x != 0 ? ev.wheel.x : -ev.wheel.y;
                    if (second) {
                        for (int i = 0; i < std::abs(amount); ++i)
                            Click(amount > 0 ? SIM_KEY_TURN_B_PLUS : SIM_KEY_TURN_B_MINUS);
                    } else {
                        for (int i = 0; i < std::abs(amount); ++i)
                            Click(amount > 0 ? SIM_KEY_TURN_A_PLUS : SIM_KEY_TURN_A_MINUS);
                    }
                    break;
                }
                case SDL_KEYDOWN: {
                    // F12 and PrintScreen take screenshots.
                    if (ev.key.keysym.sym == SDLK_F12 || ev.key.keysym.sym == SDLK_PRINTSCREEN) {
                        if (!ev.key.repeat) QueueScreenshot();
                        break;
                    }
                    int controlStep = 0;
                    if (int control = ControlForKey(ev.key.keysym.sym, &controlStep);
                        control && SIM_ControlsShown()) {
                        if (!ev.key.repeat)
                            SIM_PostControl(SIM_CONTROL{control, controlStep, true});
                        break;
                    }
                    if (int replay = ReplayKeyFor(ev.key.keysym.sym)) {
                        if (!ev.key.repeat) SIM_LatchReplayKey(replay);
                        break;
                    }
                    int key = KeyForShortcut(ev.key.keysym.sym, ev.key.keysym.mod);
                    if (key == kShortcutQuit) closing = true;
                    if (key < 0) break;
                    if (ev.key.repeat) {
                        // Holding an arrow keeps turning the knob.
                        if (key == SIM_KEY_TURN_A_MINUS || key == SIM_KEY_TURN_A_PLUS ||
                            key == SIM_KEY_TURN_B_MINUS || key == SIM_KEY_TURN_B_PLUS) {
                            QueueHardkey(key, false);
                            QueueHardkey(key, true);
                        }
                        break;
                    }
                    QueueHardkey(key, true);
                    redraw = true;
                    break;
                }
                case SDL_KEYUP: {
                    int key = KeyForShortcut(ev.key.keysym.sym, ev.key.keysym.mod);
                    if (key >= 0) QueueHardkey(key, false);
                    redraw = true;
                    break;
                }
                case SDL_WINDOWEVENT: redraw = true; break;
                default: break;
                }
            } while (SDL_PollEvent(&ev));
        }
        if (closing && (lastOff == 0 || SDL_GetTicks() - lastOff >= 100)) {
            Click(SIM_KEY_OFF);
            lastOff = SDL_GetTicks() | 1;
        }
        {
            std::lock_guard<std::mutex> lock(pictureMutex);
            if (pictureFresh) {
                std::memcpy(lcd, sharedLcd, sizeof lcd);
                pictureFresh = false;
                redraw = true;
            }
        }
        if (std::string status = SIM_GetStatus();
            status != titleStatus || SIM_StatusReplayKeys() != titleKeys) {
            // A replay shows its time and speed, and its keys, in the title.
            titleStatus = status;
            titleKeys = SIM_StatusReplayKeys();
            if (!titleShownAt) SDL_SetWindowTitle(window, TitleFor(titleStatus, titleKeys).c_str());
        }
        if (redraw) {
            bool pressed[10];
            for (int k = 0; k < 10; ++k) pressed[k] = SIM_HARDKEY_GetState(k) != 0;
            shown = RenderPanel(setup, lcd, pressed);
            SDL_UpdateTexture(texture, nullptr, shown.rgb.data(), kPanelWidth * 3);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            redraw = false;
        }
        if (std::string shot = TakeTitleMessage(); !shot.empty()) {
            SDL_SetWindowTitle(window, ("NX320  -  " + shot).c_str());
            titleShownAt = SDL_GetTicks() | 1;
        } else if (titleShownAt && SDL_GetTicks() - titleShownAt >= 4000) {
            SDL_SetWindowTitle(window, TitleFor(titleStatus, titleKeys).c_str());
            titleShownAt = 0;
        }
        if (!snapshotTaken && SDL_GetTicks() - start >= static_cast<Uint32>(snapshotAfterMs)) {
            if (!WriteRgbPng(snapshotPath, Scaled(shown, scale)))
                std::fprintf(stderr, "nx320: cannot write %s\n", snapshotPath.c_str());
            snapshotTaken = true;
        }
    }
    task.join();
    FinishWindowTools(CurrentPass());
    GUI_X_SetPublisher(nullptr);
    std::fprintf(stderr, "nx320: application task ended\n");
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    // A task that had to stop answers its own code (it said why).
    return taskResult.load();
}

} // namespace frame
