#pragma once
// Assets loads the authored content under the assets folder by name and keeps
// each asset for the rest of the run, so pointers to assets never dangle and a
// prefab's address is its identity. Names are relative paths without extension
// ("Bullet", "Zombies/Zombie1"); a name that would leave the assets folder
// ("..", an absolute path) is refused.

#include "engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zg {

class Prefab;
class Material;
class Sprite;
class AudioClip;
class Shader;

enum class AssetKind { Material, Sprite, AudioClip, Shader };

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return _name; }
    // The file the asset came from, under the assets folder.
    const std::string& path() const { return _path; }

private:
    friend class Assets;
    std::string _name;
    std::string _path;
};

class Assets {
public:
    // How many prefab files may be read inside one another (a prefab naming a prefab naming ...).
    static constexpr size_t MaxPrefabNesting = 32;

    explicit Assets(std::string root);
    ~Assets();

    const std::string& root() const { return _root; }
    // Null with a message in error when the file is missing or bad.
    const Prefab* LoadPrefab(const std::string& name, std::string& error);
    const Asset* Load(AssetKind kind, const std::string& name, std::string& error);
    template <class T> const T* Load(const std::string& name, std::string& error);

    // True when name stays inside the assets folder.
    static bool SafeName(const std::string& name);
    std::string PathOf(const std::string& folder, const std::string& name, const std::string& ext) const;

private:
    std::string _root;
    std::map<std::string, std::unique_ptr<Prefab>> _prefabs;
    std::map<std::string, std::unique_ptr<Asset>> _assets[4];
    std::vector<std::string> _loading; // prefabs being loaded, to refuse cycles
};

// Loads by resource path ("sounds/shot"); null when there is no such resource.
class Resources {
public:
    template <class T> static const T* Load(const std::string& path);
};

} // namespace zg
