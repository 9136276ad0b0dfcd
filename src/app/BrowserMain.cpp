// main() of the browser page's program (the web preset links it instead of main.cpp); elsewhere this
// file is empty.
#if defined(__EMSCRIPTEN__)
#include "app/App.h"
#include "app/BrowserRun.h"

int main(int argc, char** argv) { return gh::runApp(argc, argv, &gh::runBrowser); }
#endif
