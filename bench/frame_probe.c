/* frame_probe: an LD_PRELOAD shim that watches a program's SDL drawing from outside, so that the game
 * and a raw SDL program are measured by the same code. It counts the drawing calls of each presented
 * frame, the main thread's CPU time over a range of frames and the textures the program holds, then
 * ends the program after its last measured frame with one line on stderr:
 *
 *   frame_probe: frames F, per frame: copies C geometry G fills R clears K, pixels a copy P, a geometry
 *   call Q, main-thread cpu U us, allocations A (operator new O), peak rss M KiB, textures N: WxH WxH ...
 *
 * Allocations are those of the main thread a frame: A every malloc there (SDL's, the GL driver's and
 * operator new's, which calls malloc), O the operator new calls alone (C++ code: the game's own).
 *
 * The figures cover GH_PROBE_FRAMES presents (default 300) from the first present GH_PROBE_FROM
 * seconds (default 1) after the program's first present; the program is ended after them, and the
 * textures are those alive at the end (GH_PROBE_MEMORY=PATH also writes the mappings and the heap
 * arenas at that moment to PATH.smaps and PATH.malloc). GH_PROBE_KEY_AT=S pushes a press and release of the space bar
 * at the first present S seconds after the first one (the game's goal pop-up starts its level on
 * Space; the key is pushed from the program's next SDL_PollEvent), so a level can be measured in play without a person at the window. The game presents only
 * frames that changed: in play that is every frame.
 *
 * Build: cmake with -DGH_BUILD_BENCH=ON builds it as libframe_probe.so. scripts/bench runs it on the
 * game and on bench/raw_sdl_play.c and bench/raw_sdl_hold.c. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

static int frames = -1, presented = 0, measured = -1, keyPushed = 0;
static double fromSeconds, keySeconds, firstPresent;
static long copies, geometry, fills, clears;
/* Allocations made on the main thread (the one that presents): malloc counts every one (SDL's, the GL
 * driver's and the C++ operator new's, which calls malloc), operator new only the C++ code's: the
 * game's own, as SDL and the driver's C code on that thread do not use it. */
static long mallocs, news;
static __thread int onMainThread;
extern void* __libc_malloc(size_t);
static double copyArea, geometryArea;  /* pixels covered, summed over the measured frames */
static double cpuFrom;

#define MAX_TEXTURES 4096
static struct {
    SDL_Texture* t;
    int w, h;
} textures[MAX_TEXTURES];

void* malloc(size_t n) {
    if (onMainThread && measured >= 0) ++mallocs;
    return __libc_malloc(n);
}

static void* newOrThrow(size_t n) {
    if (onMainThread && measured >= 0) ++news;
    void* p = __libc_malloc(n ? n : 1);
    if (!p) abort();
    return p;
}
void* _Znwm(size_t n) { return newOrThrow(n); }  /* operator new(size_t) */
void* _Znam(size_t n) { return newOrThrow(n); }  /* operator new[](size_t) */

static void* real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "frame_probe: no %s\n", name);
        _exit(3);
    }
    return f;
}

static double threadCpu(void) {
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void setUp(void) {
    if (frames >= 0) return;
    const char* f = getenv("GH_PROBE_FROM");
    const char* n = getenv("GH_PROBE_FRAMES");
    const char* k = getenv("GH_PROBE_KEY_AT");
    fromSeconds = f ? atof(f) : 1;
    frames = n ? atoi(n) : 300;
    keySeconds = k ? atof(k) : -1;
    if (frames < 1) frames = 1;
}

/* Between the present that starts the measurement and the last measured one. */
static int measuring(void) { return measured >= 0; }

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    static int (*f)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
    if (!f) f = real("SDL_RenderCopy");
    setUp();
    if (measuring()) {
        ++copies;
        if (d) copyArea += (double)d->w * d->h;
    }
    return f(r, t, s, d);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
    static int (*f)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
    if (!f) f = real("SDL_RenderCopyF");
    setUp();
    if (measuring()) {
        ++copies;
        if (d) copyArea += (double)d->w * d->h;
    }
    return f(r, t, s, d);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, double a,
                      const SDL_FPoint* c, SDL_RendererFlip flip) {
    static int (*f)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double, const SDL_FPoint*, SDL_RendererFlip);
    if (!f) f = real("SDL_RenderCopyExF");
    setUp();
    if (measuring()) {
        ++copies;
        if (d) copyArea += (double)d->w * d->h;
    }
    return f(r, t, s, d, a, c, flip);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    static int (*f)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
    if (!f) f = real("SDL_RenderGeometry");
    setUp();
    if (measuring()) {
        ++geometry;
        const int n = idx ? ni : nv;
        for (int i = 0; i + 2 < n; i += 3) {
            const SDL_FPoint a = v[idx ? idx[i] : i].position, b = v[idx ? idx[i + 1] : i + 1].position,
                             c = v[idx ? idx[i + 2] : i + 2].position;
            const double cross = (double)(b.x - a.x) * (c.y - a.y) - (double)(c.x - a.x) * (b.y - a.y);
            geometryArea += cross < 0 ? -cross / 2 : cross / 2;
        }
    }
    return f(r, t, v, nv, idx, ni);
}

int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    static int (*f)(SDL_Renderer*, const SDL_FRect*);
    if (!f) f = real("SDL_RenderFillRectF");
    setUp();
    fills += measuring();
    return f(r, rect);
}

int SDL_RenderClear(SDL_Renderer* r) {
    static int (*f)(SDL_Renderer*);
    if (!f) f = real("SDL_RenderClear");
    setUp();
    clears += measuring();
    return f(r);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
    static SDL_Texture* (*f)(SDL_Renderer*, Uint32, int, int, int);
    if (!f) f = real("SDL_CreateTexture");
    SDL_Texture* t = f(r, format, access, w, h);
    if (t)
        for (int i = 0; i < MAX_TEXTURES; ++i)
            if (!textures[i].t) {
                textures[i].t = t;
                textures[i].w = w;
                textures[i].h = h;
                break;
            }
    return t;
}

void SDL_DestroyTexture(SDL_Texture* t) {
    static void (*f)(SDL_Texture*);
    if (!f) f = real("SDL_DestroyTexture");
    for (int i = 0; i < MAX_TEXTURES; ++i)
        if (textures[i].t == t) textures[i].t = NULL;
    f(t);
}

static void pushSpace(void) {
    int (*push)(SDL_Event*) = (int (*)(SDL_Event*))real("SDL_PushEvent");
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    push(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    push(&e);
}

/* The game reads its events every frame, presented or not: the key is pushed from here. */
int SDL_PollEvent(SDL_Event* e) {
    static int (*f)(SDL_Event*);
    if (!f) f = real("SDL_PollEvent");
    setUp();
    if (!keyPushed && keySeconds >= 0 && presented > 0 && now() - firstPresent >= keySeconds) {
        keyPushed = 1;
        pushSpace();
        if (getenv("GH_PROBE_VERBOSE")) fprintf(stderr, "frame_probe: space pushed after present %d\n", presented);
    }
    return f(e);
}

void SDL_RenderPresent(SDL_Renderer* r) {
    static void (*f)(SDL_Renderer*);
    if (!f) f = real("SDL_RenderPresent");
    setUp();
    f(r);
    onMainThread = 1;
    const double t = now();
    if (presented++ == 0) firstPresent = t;
    if (measured < 0) {
        if (t - firstPresent >= fromSeconds && (keySeconds < 0 || keyPushed)) {
            measured = 0;
            copies = geometry = fills = clears = mallocs = news = 0;
            copyArea = geometryArea = 0;
            cpuFrom = threadCpu();
            if (getenv("GH_PROBE_VERBOSE")) fprintf(stderr, "frame_probe: measuring from present %d\n", presented);
        }
        return;
    }
    if (++measured < frames) return;
    const double cpu = threadCpu() - cpuFrom;
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    fprintf(stderr, "frame_probe: frames %d, per frame: copies %.1f geometry %.1f fills %.1f clears %.1f, pixels a copy %.0f, a geometry call %.0f, main-thread cpu %.1f us, allocations %.1f (operator new %.1f), peak rss %ld KiB, textures",
            frames, (double)copies / frames, (double)geometry / frames, (double)fills / frames, (double)clears / frames,
            copies ? copyArea / copies : 0.0, geometry ? geometryArea / geometry : 0.0, cpu / frames * 1e6, (double)mallocs / frames, (double)news / frames, ru.ru_maxrss);
    int n = 0;
    for (int i = 0; i < MAX_TEXTURES; ++i) n += textures[i].t != NULL;
    fprintf(stderr, " %d:", n);
    for (int i = 0; i < MAX_TEXTURES; ++i)
        if (textures[i].t) fprintf(stderr, " %dx%d", textures[i].w, textures[i].h);
    fprintf(stderr, "\n");
    if (getenv("GH_PROBE_VERBOSE")) {
        FILE* status = fopen("/proc/self/status", "r");
        char line[256];
        while (status && fgets(line, sizeof line, status))
            if (!strncmp(line, "Vm", 2) || !strncmp(line, "Rss", 3)) fprintf(stderr, "frame_probe: %s", line);
        if (status) fclose(status);
    }
    // GH_PROBE_MEMORY=PATH: the process's mappings (/proc/self/smaps) and the allocator's arenas
    // (malloc_info) at this moment, written to PATH.smaps and PATH.malloc for a look at what is resident.
    const char* memory = getenv("GH_PROBE_MEMORY");
    if (memory) {
        char path[4096];
        snprintf(path, sizeof path, "%s.smaps", memory);
        FILE* in = fopen("/proc/self/smaps", "r");
        FILE* out = fopen(path, "w");
        char buf[4096];
        size_t n;
        while (in && out && (n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
        if (in) fclose(in);
        if (out) fclose(out);
        snprintf(path, sizeof path, "%s.malloc", memory);
        out = fopen(path, "w");
        if (out) {
            malloc_info(0, out);
            fclose(out);
        }
    }
    fflush(stderr);
    _exit(0);
}
