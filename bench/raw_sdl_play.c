/* The floor of a frame in play: a raw SDL program that opens the game's 1280 x 720 window and renderer
 * and draws, frame after frame at the game's 60 fps cap, what bench/frame_probe.c counted in a frame of
 * the game in play: COPIES textured copies of PIXELS pixels each (colour and alpha modulated, from two
 * 2048 x 2048 atlas pages) and GEOMETRY triangle pairs of GPIXELS pixels, FILLS filled rectangles,
 * one clear, one present. It runs until the probe ends it (or 100000 frames).
 *
 * usage: raw_sdl_play COPIES GEOMETRY FILLS PIXELS GPIXELS */
#include <SDL.h>
#include <math.h>
#include <stdlib.h>

enum { kPage = 2048, kPages = 2 };

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const int copies = atoi(argv[1]), geometry = atoi(argv[2]), fills = atoi(argv[3]);
    const float side = (float)sqrt(atof(argv[4])), gside = (float)sqrt(atof(argv[5]));
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    SDL_Texture* pages[kPages];
    Uint32* pixels = malloc((size_t)kPage * kPage * 4);
    if (!pixels) return 1;
    for (int i = 0; i < kPage * kPage; ++i) pixels[i] = 0x80000000u | (Uint32)(i * 2654435761u >> 8);
    for (int p = 0; p < kPages; ++p) {
        pages[p] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
        if (!pages[p]) return 1;
        SDL_UpdateTexture(pages[p], NULL, pixels, kPage * 4);
        SDL_SetTextureBlendMode(pages[p], SDL_BLENDMODE_BLEND);
    }
    free(pixels);
    const Uint64 hz = SDL_GetPerformanceFrequency();
    for (int frame = 0; frame < 100000; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (int i = 0; i < copies; ++i) {
            SDL_Texture* t = pages[i % kPages];
            const SDL_Rect src = {(i * 97) % (kPage - 256), (i * 61) % (kPage - 256), (int)side, (int)side};
            const SDL_FRect dst = {(float)((i * 131) % (1280 - (int)side)), (float)((i * 71) % (720 - (int)side)), side, side};
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, (Uint8)(200 + i % 56));
            SDL_RenderCopyExF(renderer, t, &src, &dst, 0, NULL, SDL_FLIP_NONE);
        }
        for (int i = 0; i < geometry; ++i) {
            const float x = (float)((i * 173) % (1280 - (int)gside)), y = (float)((i * 89) % (720 - (int)gside));
            const SDL_Color c = {255, 255, 255, 255};
            const SDL_Vertex v[6] = {{{x, y}, c, {0.1f, 0.1f}},         {{x + gside, y}, c, {0.15f, 0.1f}},
                                     {{x + gside, y + gside}, c, {0.15f, 0.15f}}, {{x, y}, c, {0.1f, 0.1f}},
                                     {{x + gside, y + gside}, c, {0.15f, 0.15f}}, {{x, y + gside}, c, {0.1f, 0.15f}}};
            SDL_RenderGeometry(renderer, pages[i % kPages], v, 6, NULL, 0);
        }
        for (int i = 0; i < fills; ++i) {
            const SDL_FRect r = {(float)(i * 37 % 1200), (float)(i * 23 % 680), 40, 40};
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
            SDL_RenderFillRectF(renderer, &r);
        }
        SDL_RenderPresent(renderer);
        const double spent = (double)(SDL_GetPerformanceCounter() - start) / (double)hz;
        if (spent < 1.0 / 60) SDL_Delay((Uint32)((1.0 / 60 - spent) * 1000));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
