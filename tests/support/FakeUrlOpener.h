/*
 * Appends each address to a list instead of leaving the game.
 */
#pragma once

#include "engine/UrlOpener.h"

#include <string>
#include <vector>

// Keeps every address the game opens, in order.
class FakeUrlOpener : public Engine::UrlOpener
{
  public:
    void OpenUrl(const std::string& url) override { urls.push_back(url); }

    const std::vector<std::string>& Urls() const { return urls; }
    // Empty before the first address, as back() on an empty vector is undefined.
    std::string LastUrl() const { return urls.empty() ? std::string() : urls.back(); }

  private:
    std::vector<std::string> urls;
};
