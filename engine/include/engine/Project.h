#pragma once
// Project holds assets/project.json: the tags, the layers by index, which layers
// collide with which, and the UI's reference resolution.

#include "engine/Math.h"

#include <string>
#include <vector>

namespace zg {

class Project {
public:
    // Reads root/project.json; false with a message when it is missing or bad,
    // and then the settings stay as they were.
    bool Load(const std::string& assetsRoot, std::string& error);
    // The same from the text of such a file, which file names in messages.
    bool LoadText(const std::string& text, const std::string& file, std::string& error);

    bool HasTag(const std::string& tag) const;
    // -1 when there is no such layer.
    int LayerIndex(const std::string& name) const;
    const std::string& LayerName(int index) const;
    int LayerCount() const { return static_cast<int>(_layers.size()); }
    bool LayersCollide(int a, int b) const;
    Vector2 referenceResolution() const { return _referenceResolution; }

    static Project& Current();

private:
    std::vector<std::string> _tags{"Untagged", "MainCamera"};
    std::vector<std::string> _layers{"Default"};
    std::vector<std::vector<bool>> _collide{{true}};
    Vector2 _referenceResolution{1080, 1920};
};

class LayerMask {
public:
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<const char*> names);
    static int NameToLayer(const std::string& name);
};

} // namespace zg
