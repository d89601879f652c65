#pragma once

#include <string>

namespace Engine
{

// The pictures packaged with the game, found by name (the character screen shows the picture
// named after each character). Images name their pictures, so a picture that exists is shown by
// setting its name as the image's sprite or override sprite.
class PictureLibrary
{
  public:
    virtual ~PictureLibrary() = default;

    // True when a picture is packaged under exactly this name (a resource of that name that is
    // not a picture does not count).
    virtual bool HasPicture(const std::string& name) const = 0;
};

} // namespace Engine
