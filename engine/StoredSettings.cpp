#include "engine/StoredSettings.h"

namespace Engine
{

StoredSettings::~StoredSettings()
{
    if (dirty)
    {
        Save();
    }
}

void StoredSettings::Open(const std::string& filePath)
{
    path = filePath;
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const
{
    auto it = ints.find(key);
    return it != ints.end() ? it->second : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value)
{
    strings.erase(key);
    ints[key] = value;
    MarkDirty();
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto it = strings.find(key);
    return it != strings.end() ? it->second : defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value)
{
    ints.erase(key);
    strings[key] = value;
    MarkDirty();
}

bool StoredSettings::HasKey(const std::string& key) const
{
    return ints.count(key) != 0 || strings.count(key) != 0;
}

void StoredSettings::DeleteKey(const std::string& key)
{
    ints.erase(key);
    strings.erase(key);
    MarkDirty();
}

void StoredSettings::DeleteAll()
{
    ints.clear();
    strings.clear();
    MarkDirty();
}

void StoredSettings::MarkDirty()
{
    if (!dirty)
    {
        dirty = true;
        dirtySince = lastTick;
    }
}

bool StoredSettings::Save()
{
    dirty = false;
    return true;
}

void StoredSettings::Tick(double realTime)
{
    lastTick = realTime;
    if (dirty && realTime - dirtySince >= 1.0)
    {
        Save();
    }
}

} // namespace Engine
