#pragma once

#include "engine/ShareSheet.h"

#include <vector>

// Keeps every share request exactly as the game handed it over, in order.
class FakeShareSheet : public Engine::ShareSheet
{
  public:
    void Share(const Engine::ShareRequest& request) override { requests.push_back(request); }

    const std::vector<Engine::ShareRequest>& Requests() const { return requests; }

  private:
    std::vector<Engine::ShareRequest> requests;
};
