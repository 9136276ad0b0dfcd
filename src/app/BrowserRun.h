#pragma once
// The game in a browser page (the Emscripten build): the web back end, the save folder in IndexedDB,
// web requests through fetch(), and a read-only hook for tests that drive the page.
//
// Linked only into the page's program (its main() is BrowserMain.cpp). The page's frames call into the
// app after main() has returned, so the app handed in must live as long as the page (runApp allocates
// it for this back end and never frees it).
//
// The test hook: Module.griddle.query(path) answers, for a driver path (Driver::resolve), an object
//   {"exists", "path", "activeInHierarchy", "rect": [x0, y0, x1, y1], "screen": [w, h], "frame", "paused"}
// with the rectangle in the game's pixels from the bottom-left corner, as the driver's "tap" aims, so
// a test can press there with the browser's own mouse or touch events; "paused" is the app's pause
// notification state (a hidden tab). It reads; it changes nothing.
namespace gh {

class App;

int runBrowser(App& app);

}  // namespace gh
