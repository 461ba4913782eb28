#pragma once
// What differs between a desktop window and a browser page's canvas: whether a display can be
// reached, the OpenGL context asked for, and the end of a frame (a swap on the desktop; in a
// browser, handing control back to the page until its next animation frame).
#include <string>

struct SDL_Window;

namespace hunt::window {

// False, with the reason, when no display can be reached.
bool displayReachable(std::string* why);
// Sets SDL's context attributes before the window is made.
void askForContext();
// Shows the frame drawn and returns when the next one may start.
void presentFrame(SDL_Window* window);

} // namespace hunt::window
