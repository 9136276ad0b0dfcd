#pragma once
// WebPage: what the game asks of the page it runs in, beyond the canvas SDL draws on.
//
//  - The browser's back button is the Back key: a history entry is pushed at start, and each time the
//    player goes back through it the entry is pushed again and one Back press is counted.
//  - Audio starts on the first tap, click or key: browsers keep an AudioContext suspended until the
//    page has been interacted with, so every such gesture resumes SDL's context while it is suspended.
//  - The loading overlay of the page's template (its bar follows the download) is taken away when the
//    first frame is on screen; the time of that frame since the page was opened is kept for the page.
//  - The page's size in CSS pixels, for the canvas that fills it.
//
// Main thread only; only the web back end and src/app call it.
#include <string>

namespace gh::webpage {

// Installs the history entry and the listeners; once per page.
void install();

// Back presses through the browser's back button since the last call.
int takeBackPresses();

// The first frame is on screen: the loading overlay goes away; the milliseconds since the page was
// opened are returned (and kept as Module.griddleFirstFrameMs for tools that read the page).
double firstFrameShown();

// The page's viewport in CSS pixels (SDL multiplies it by the device-pixel ratio for the canvas).
void viewportSize(int& width, int& height);

// True when the page has a fine pointer (a mouse): a keyboard is at hand too, as on the desktop.
bool hasFinePointer();

// Shows a message on the loading overlay instead of the bar (the game could not start).
void showFailure(const std::string& message);

// Opens an address in a new browsing context without giving it a way back to this page.
void openAddress(const std::string& url);

}  // namespace gh::webpage
