#pragma once

#include "engine/Behaviour.h"

// A screen under the screen manager: shown by activating its object and calling OnShow.
class ViewController : public Engine::Behaviour
{
  public:
    virtual void OnShow() {}
};
