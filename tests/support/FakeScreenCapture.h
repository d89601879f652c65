#pragma once

#include "engine/ScreenCapture.h"

#include <string>
#include <vector>

// A screen that reads back as one flat colour, and a PNG writer that puts a tiny valid PNG file
// at the path asked for (the test cares that the file is there, not what it shows).
class FakeScreenCapture : public Engine::ScreenCapture
{
  public:
    struct Write
    {
        std::string path;
        int width = 0;
        int height = 0;
    };

    bool Capture(Engine::Image& image) override;
    bool WritePng(const Engine::Image& image, const std::string& path) override;

    void SetScreenSize(int width, int height);
    // Scripts a screen that cannot be read back.
    void SetCanCapture(bool can) { canCapture = can; }
    // Scripts writes that fail (no file is written).
    void SetWritesFail(bool fail) { writesFail = fail; }

    int CaptureCount() const { return captures; }
    // Every successful write, in order.
    const std::vector<Write>& Writes() const { return writes; }

  private:
    int screenWidth = 540;
    int screenHeight = 960;
    bool canCapture = true;
    bool writesFail = false;
    int captures = 0;
    std::vector<Write> writes;
};
