/*
 * Answers picture lookups from a set of names, so adding a name twice changes nothing and one
 * Remove takes it out.
 */
#pragma once

#include "engine/PictureLibrary.h"

#include <set>
#include <string>

// Packaged pictures that a test adds by name.
class FakePictureLibrary : public Engine::PictureLibrary
{
  public:
    void Add(const std::string& name) { names.insert(name); }
    void Remove(const std::string& name) { names.erase(name); }

    bool HasPicture(const std::string& name) const override { return names.count(name) != 0; }

  private:
    std::set<std::string> names;
};
