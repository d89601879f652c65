#pragma once

#include <string>

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes. Each test that touches files gets its own.
class TempFolder
{
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path; }
    // `name` inside the folder.
    std::string File(const std::string& name) const;

  private:
    std::string path;
};
