#pragma once

#include "engine/World.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePictureLibrary.h"
#include "tests/support/FakePrimaryAdNetwork.h"
#include "tests/support/FakeScreenCapture.h"
#include "tests/support/FakeSecondaryAdNetwork.h"
#include "tests/support/FakeShareSheet.h"
#include "tests/support/FakeUrlOpener.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// A world to run the game in without a window: seeded, stepped at a fixed 1/60 s, stored
// settings in memory only, and every phone service a fake the test can script and inspect. The
// persistent data folder is a fresh temporary folder (for the screenshot). Tests register their
// own scene builders on `world` and load them with LoadScene.
class GameFixture : public ::testing::Test
{
  protected:
    static constexpr float FixedStep = 1.0f / 60.0f;

    explicit GameFixture(std::uint64_t seed = 1);

    void Step(int frames = 1);
    // Enough whole frames to cover `seconds`.
    void StepSeconds(float seconds);

    // The pointer, in screen pixels with the origin at the bottom left; each change is seen
    // from the next Step on.
    void PressPointer(float x, float y);
    void MovePointer(float x, float y);
    void ReleasePointer();

    void SetClock(const Engine::LocalDateTime& time) { clock.Set(time); }
    // Replaces the active scene now with one the test has registered.
    void LoadScene(const std::string& name);

    // The fakes and the folder outlive the world, so objects may still reach them while the
    // world takes them down.
    FakeClock clock;
    FakeUrlOpener urlOpener;
    FakeShareSheet shareSheet;
    FakeScreenCapture screenCapture;
    FakePictureLibrary pictures;
    FakePrimaryAdNetwork primaryAds;
    FakeSecondaryAdNetwork secondaryAds;
    TempFolder dataFolder;
    Engine::World world;

  private:
    bool pointerHeld = false;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
};
