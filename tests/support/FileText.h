#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole of a file the test wrote or had the game write, as bytes; empty when there is none.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
