#pragma once

namespace Lumora
{

// What the platform tells the interface renderer about its GL. The defaults are the desktop's
// (OpenGL 3.3 core); the browser's WebGL 2 passes Browser().
struct UiRendererOptions
{
    // OpenGL ES 3.0 / WebGL 2: the shaders get the ES version line, and there is no multisample
    // switch to turn off.
    bool openGlEs = false;
    // Whether the pass saves the GL state it changes and puts it back after itself, so the frame
    // around it finds everything as it left it. Not in a browser: there each query of GL state
    // waits for the GPU process (under SwiftShader the queries took most of a frame), so the pass
    // leaves its own state behind and the renderer sets all of its own at the start of each frame,
    // as it does anyway.
    bool keepsGlState = true;
    // Whether icons are drawn once into the shape texture and sampled from it afterwards. In a
    // browser the first draw into a texture stalled the page for a third of a second (under
    // SwiftShader) and every later one cost its main thread more than the sampling saved, so there
    // icons are worked out per pixel in their place, one draw each.
    bool iconsIntoTexture = true;
    // Whether the pass takes two shortcuts that give the same pixels for less work a pixel: the
    // pieces of boxes that read a full coverage everywhere are drawn without the texture, and
    // letters the font atlas never shrinks for are read from its full size only. A software
    // renderer spends most of an interface pixel on the texture read; a phone's GPU hardly
    // notices it, while each draw the shortcuts add costs a page's main thread, so a browser goes
    // without them (the tests also turn them off to compare the pictures).
    bool exactShortcuts = true;

    static UiRendererOptions Browser() { return {true, false, false, false}; }
};

} // namespace Lumora
