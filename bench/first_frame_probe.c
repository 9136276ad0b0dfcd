/* first_frame_probe: an LD_PRELOAD shim that ends the game right after its Nth presented frame, so
 * that a timer around the whole process (/usr/bin/time, hyperfine) measures the time from exec to
 * that frame on the screen, and its peak memory. N is GH_PROBE_FRAMES (default 1). The shim writes
 * one line to stderr: "first_frame_probe: frame N, renderer NAME".
 * With GH_PROBE_SECONDS=S it ends instead at the first presented frame S seconds or more after its
 * first. Past the first frame the line adds the longest presented frame after the first, from the end of its event poll (the last
 * SDL_PollEvent that found nothing) to its present, and which it was (", longest frame MS ms (frame
 * K)"): run on a scene that loads another, that is the loading frame.
 * With GH_PROBE_HEAP=1 it also counts the heap (every malloc, calloc, realloc, memalign and free of
 * the process, by their usable sizes) and adds ", heap peak P MiB, in use U MiB" (in use when it ends).
 *
 * Build: cmake with -DGH_BUILD_BENCH=ON builds it as libfirst_frame_probe.so; or by hand
 *   cc -O2 -shared -fPIC bench/first_frame_probe.c -o build/libfirst_frame_probe.so -ldl
 * Use:   LD_PRELOAD=build/libfirst_frame_probe.so griddlehouse --window 1280x720
 * (bench/measure-startup runs it the way docs/performance.md describes.) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
/* Laid out as SDL2's SDL_RendererInfo. */
typedef struct {
    const char* name;
    unsigned flags, num_texture_formats, texture_formats[16];
    int max_texture_width, max_texture_height;
} RendererInfo;

static const char* rendererName(SDL_Renderer* renderer) {
    int (*info)(SDL_Renderer*, RendererInfo*) = (int (*)(SDL_Renderer*, RendererInfo*))dlsym(RTLD_NEXT, "SDL_GetRendererInfo");
    static RendererInfo out;
    return info && info(renderer, &out) == 0 && out.name ? out.name : "?";
}

static double seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double frameStart = 0;

/* The heap count: glibc's own entry points underneath, so no dlsym (which allocates) is needed. */
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);
static atomic_long heapNow = 0, heapPeak = 0;
static int countHeap = -1;

static int counting(void) {
    if (countHeap < 0) {
        const char* h = getenv("GH_PROBE_HEAP");
        countHeap = h && *h == '1';
    }
    return countHeap;
}
static void* counted(void* p) {
    if (p && counting()) {
        const long now = atomic_fetch_add(&heapNow, (long)malloc_usable_size(p)) + (long)malloc_usable_size(p);
        long peak = atomic_load(&heapPeak);
        while (now > peak && !atomic_compare_exchange_weak(&heapPeak, &peak, now)) {
        }
    }
    return p;
}
static void uncount(void* p) {
    if (p && counting()) atomic_fetch_sub(&heapNow, (long)malloc_usable_size(p));
}
void* malloc(size_t n) { return counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return counted(__libc_calloc(n, size)); }
void free(void* p) {
    uncount(p);
    __libc_free(p);
}
void* realloc(void* p, size_t n) {
    uncount(p);
    void* q = __libc_realloc(p, n);
    if (!q && n) counted(p); /* the old block stays */
    return counted(q);
}
void* memalign(size_t align, size_t n) { return counted(__libc_memalign(align, n)); }
void* aligned_alloc(size_t align, size_t n) { return counted(__libc_memalign(align, n)); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = __libc_memalign(align, n);
    if (!p) return 12; /* ENOMEM */
    *out = counted(p);
    return 0;
}
void* valloc(size_t n) { return counted(__libc_memalign((size_t)sysconf(_SC_PAGESIZE), n)); }

typedef union SDL_Event SDL_Event;
int SDL_PollEvent(SDL_Event* event) {
    static int (*real)(SDL_Event*) = NULL;
    if (!real) real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const int got = real ? real(event) : 0;
    if (!got) frameStart = seconds();
    return got;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    static int presented = 0;
    static int limit = 0;
    static double span = 0, first = 0, longest = 0;
    static int longestAt = 0;
    if (!real) {
        real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* frames = getenv("GH_PROBE_FRAMES");
        limit = frames ? atoi(frames) : 1;
        if (limit < 1) limit = 1;
        const char* s = getenv("GH_PROBE_SECONDS");
        span = s ? atof(s) : 0;
    }
    if (real) real(renderer);
    ++presented;
    const double now = seconds();
    if (presented == 1) first = now;
    else if (frameStart > 0 && now - frameStart > longest) {
        longest = now - frameStart;
        longestAt = presented;
    }
    if (span > 0 ? now - first >= span : presented >= limit) {
        char heap[96] = "";
        if (counting())
            snprintf(heap, sizeof heap, ", heap peak %.1f MiB, in use %.1f MiB", atomic_load(&heapPeak) / 1048576.0,
                     atomic_load(&heapNow) / 1048576.0);
        if (presented > 1)
            fprintf(stderr, "first_frame_probe: frame %d, renderer %s, longest frame %.1f ms (frame %d)%s\n", presented,
                    rendererName(renderer), longest * 1000, longestAt, heap);
        else
            fprintf(stderr, "first_frame_probe: frame %d, renderer %s%s\n", presented, rendererName(renderer), heap);
        fflush(stderr);
        _exit(0);
    }
}
