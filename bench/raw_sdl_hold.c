/* The floor of the memory held in play: a raw SDL program that opens a window and renderer of the given
 * size and makes the textures bench/frame_probe.c found alive in the game in play (its atlas pages and
 * any picture too large for them), each filled with pixels, then draws a frame from each of them and
 * presents, at 60 fps, until the probe ends it (or 100000 frames).
 *
 * usage: raw_sdl_hold WIDTHxHEIGHT TEXTURE_WxH... */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int w = 0, h = 0;
    if (argc < 2 || sscanf(argv[1], "%dx%d", &w, &h) != 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    const int count = argc - 2;
    SDL_Texture** textures = calloc((size_t)(count > 0 ? count : 1), sizeof *textures);
    for (int i = 0; i < count; ++i) {
        int tw = 0, th = 0;
        if (sscanf(argv[i + 2], "%dx%d", &tw, &th) != 2 || tw <= 0 || th <= 0) return 2;
        textures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (!textures[i]) return 1;
        Uint32* pixels = malloc((size_t)tw * th * 4);
        if (!pixels) return 1;
        for (int p = 0; p < tw * th; ++p) pixels[p] = 0xff000000u | (Uint32)(p * 2654435761u >> 8);
        SDL_UpdateTexture(textures[i], NULL, pixels, tw * 4);
        free(pixels);
    }
    for (int frame = 0; frame < 100000; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_RenderClear(renderer);
        for (int i = 0; i < count; ++i) {
            const SDL_Rect src = {0, 0, 64, 64};
            const SDL_Rect dst = {(i * 70) % (w - 64), (i * 50) % (h - 64), 64, 64};
            SDL_RenderCopy(renderer, textures[i], &src, &dst);
        }
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
