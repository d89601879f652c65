// A window and an OpenGL context of the game's kind and nothing else: the floor under the
// windowed game's memory. tools/measure-memory.sh runs it with the settings the game reported
// (context, multisampling, window size) and takes the difference as the game's own share.
//
//   bare_gl_context [--es] [--samples N] [--width W] [--height H] [--frames F] [--shader]
//
// Each frame clears the window and shows it, so the driver holds what a drawing program's
// swap chain holds. With --shader each frame also covers the window with one triangle of a
// two-line shader: the least any drawing program pays the driver for compiling and running a
// shader at all (on Mesa's software renderer, LLVM and the code it makes).
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace
{
using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
using Finish = void (*)();
constexpr unsigned ColorBufferBit = 0x00004000;
constexpr unsigned DepthBufferBit = 0x00000100;
constexpr unsigned VertexShader = 0x8B31;
constexpr unsigned FragmentShader = 0x8B30;
constexpr unsigned Triangles = 0x0004;

// The few OpenGL calls of --shader, looked up through SDL as the clear is, so that this program
// links nothing of OpenGL's beyond what SDL loads.
struct ShaderCalls
{
    unsigned (*createShader)(unsigned) = nullptr;
    void (*shaderSource)(unsigned, int, const char* const*, const int*) = nullptr;
    void (*compileShader)(unsigned) = nullptr;
    unsigned (*createProgram)() = nullptr;
    void (*attachShader)(unsigned, unsigned) = nullptr;
    void (*linkProgram)(unsigned) = nullptr;
    void (*useProgram)(unsigned) = nullptr;
    void (*genVertexArrays)(int, unsigned*) = nullptr;
    void (*bindVertexArray)(unsigned) = nullptr;
    void (*drawArrays)(unsigned, int, int) = nullptr;

    template <typename F> static void Get(F& call, const char* name)
    {
        call = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }

    bool Load()
    {
        Get(createShader, "glCreateShader");
        Get(shaderSource, "glShaderSource");
        Get(compileShader, "glCompileShader");
        Get(createProgram, "glCreateProgram");
        Get(attachShader, "glAttachShader");
        Get(linkProgram, "glLinkProgram");
        Get(useProgram, "glUseProgram");
        Get(genVertexArrays, "glGenVertexArrays");
        Get(bindVertexArray, "glBindVertexArray");
        Get(drawArrays, "glDrawArrays");
        return createShader && shaderSource && compileShader && createProgram && attachShader && linkProgram &&
               useProgram && genVertexArrays && bindVertexArray && drawArrays;
    }

    // A triangle over the whole window and a colour from the pixel's place, so the driver makes
    // and runs a real vertex and fragment shader.
    bool UseCoveringProgram(bool es)
    {
        const char* version = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
        const char* vertex = "void main() { vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), "
                             "float((gl_VertexID & 2) * 2 - 1)); gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fragment = "out vec4 colour;\n"
                               "void main() { colour = vec4(gl_FragCoord.xy / 1024.0, 0.5, 1.0); }\n";
        const unsigned program = createProgram();
        for (const auto& [kind, body] : {std::pair{VertexShader, vertex}, std::pair{FragmentShader, fragment}})
        {
            const unsigned shader = createShader(kind);
            const char* parts[] = {version, body};
            shaderSource(shader, 2, parts, nullptr);
            compileShader(shader);
            attachShader(program, shader);
        }
        linkProgram(program);
        useProgram(program);
        unsigned vertexArray = 0;
        genVertexArrays(1, &vertexArray);
        bindVertexArray(vertexArray);
        return program != 0;
    }
};
} // namespace

int main(int argc, char** argv)
{
    bool es = false;
    int samples = 4;
    int width = 540;
    int height = 960;
    int frames = 600;
    bool shader = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--es")
        {
            es = true;
        }
        else if (arg == "--shader")
        {
            shader = true;
        }
        else if (arg == "--samples" && hasValue)
        {
            samples = std::atoi(argv[++i]);
        }
        else if (arg == "--width" && hasValue)
        {
            width = std::atoi(argv[++i]);
        }
        else if (arg == "--height" && hasValue)
        {
            height = std::atoi(argv[++i]);
        }
        else if (arg == "--frames" && hasValue)
        {
            frames = std::atoi(argv[++i]);
        }
        else
        {
            std::fprintf(stderr, "bare_gl_context: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "bare_gl_context: %s\n", SDL_GetError());
        return 1;
    }
    // The same requests as the game's window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        std::fprintf(stderr, "bare_gl_context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    ShaderCalls calls;
    if (shader && !(calls.Load() && calls.UseCoveringProgram(es)))
    {
        std::fprintf(stderr, "bare_gl_context: the covering shader could not be made\n");
        return 1;
    }
    int gotSamples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &gotSamples);
    for (int frame = 0; frame < frames; ++frame)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        clearColor(0.2f, 0.3f, 0.5f, 1.0f);
        clear(ColorBufferBit | DepthBufferBit);
        if (shader)
        {
            calls.drawArrays(Triangles, 0, 3);
        }
        SDL_GL_SwapWindow(window);
        // Each frame drawn to the end before the next, as the game never lets the driver queue
        // more than one: an offscreen surface's swap flushes nothing, and the driver would
        // otherwise gather every frame's drawing until its memory ran out.
        finish();
    }
    std::fprintf(stderr, "bare_gl_context: %s 3.%d, %d samples, %dx%d, %d frames\n", es ? "OpenGL ES" : "OpenGL",
                 es ? 0 : 3, gotSamples, width, height, frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
