// The bare reference for the window figures: SDL2 alone opens a window of the game's size with
// the renderer the game asks for, and presents frames at 60 a second, each a full-window
// picture copied from a texture (the least a game's frame does). Prints, as one JSON line, the
// time from process start to the first presented frame and the CPU time used. `--software 1`
// takes SDL's software renderer with the window's framebuffer kept off OpenGL, as the game does
// where OpenGL has no GPU behind it.
//   zibbo_bare_window [--frames N] [--width W] [--height H] [--software 1]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    long frames = 1;
    int width = 640, height = 1136;
    bool software = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::strtol(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--width")) width = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--height")) height = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--software")) software = std::atoi(argv[i + 1]) != 0;
    }
    if (frames < 1 || width < 1 || height < 1) {
        std::fprintf(stderr, "usage: zibbo_bare_window [--frames N] [--width W] [--height H] [--software 1]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = nullptr;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (Uint32 flags : {Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC), Uint32(SDL_RENDERER_ACCELERATED),
                         Uint32(SDL_RENDERER_SOFTWARE)})
        if (window && (!software || flags == SDL_RENDERER_SOFTWARE) && (renderer = SDL_CreateRenderer(window, -1, flags)))
            break;
    if (!renderer) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    {
        std::size_t n = std::size_t(width) * height;
        auto* pixels = new Uint32[n];
        for (std::size_t i = 0; i < n; ++i) pixels[i] = 0xff000000u | Uint32(i * 2654435761u >> 8);
        SDL_UpdateTexture(picture, nullptr, pixels, width * 4);
        delete[] pixels;
    }
    double firstFrameMs = 0;
    const double cpuAtStart = CpuSeconds();
    const auto frameTime = std::chrono::microseconds(1000000 / 60);
    auto next = std::chrono::steady_clock::now() + frameTime;
    bool quit = false;
    for (long f = 0; f < frames && !quit; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (f == 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
        std::this_thread::sleep_until(next);
        next += frameTime;
        if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now() + frameTime;
    }
    const double cpu = CpuSeconds() - cpuAtStart;
    std::printf("{\"first_frame_ms\":%.1f,\"frames\":%ld,\"cpu_s\":%.3f,\"cpu_ms_per_frame\":%.3f}\n", firstFrameMs,
                frames, cpu, cpu * 1000.0 / double(frames));
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
