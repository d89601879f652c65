#pragma once

#include <map>
#include <string>

namespace Engine
{

// The persistent key-value store of integers and strings. Values are kept in memory; when a
// file is attached they are written to it by atomic replace: at once on Save, otherwise about a
// second after a change, and when the store closes.
class StoredSettings
{
public:
    StoredSettings() = default;
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    ~StoredSettings();

    // Reads the file (a missing one is an empty store). A damaged or foreign file is moved
    // aside, reported once on standard error, and the store starts empty. Later writes go to
    // `path`.
    void Open(const std::string& path);
    const std::string& Path() const { return path; }

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = std::string()) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes now (when a file is attached). Returns false if the write failed.
    bool Save();
    // Called once a frame with the real time; writes pending changes after about a second.
    void Tick(double realTime);
    bool IsDirty() const { return dirty; }

private:
    void MarkDirty();

    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::string path;
    bool dirty = false;
    double lastTick = 0.0;
    double dirtySince = -1.0;
};

} // namespace Engine
