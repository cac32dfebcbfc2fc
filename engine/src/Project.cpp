/*
 * Reads tags, layer names and the layer collision table from project.json into one process-wide
 * Project. A layer is known by its position in the list, and LayerMask turns names into such
 * positions or bits through Project::Current, so its answers depend on what was loaded last.
 */
#include "engine/Project.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zg {

Project& Project::Current() {
    static Project p;
    return p;
}

// Fills a separate Project and moves it into this one at the end, so a failed load leaves the
// current settings as they were.
bool Project::Load(const std::string& assetsRoot, std::string& error) {
    std::string path = (std::filesystem::path(assetsRoot) / "project.json").string();
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the project settings";
        return false;
    }
    // With false as the last argument a syntax error yields a discarded value instead of an
    // exception. Wrong types further down still throw and end in the catch below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    try {
        Project p;
        for (const std::string& t : j.value("tags", std::vector<std::string>{}))
            if (!p.HasTag(t)) p._tags.push_back(t);
        std::vector<std::string> layers = j.value("layers", std::vector<std::string>{"Default"});
        // GetMask gives each layer one bit of a 32-bit int, hence the upper limit.
        if (layers.empty() || layers.size() > 32) {
            error = path + ": layers: between 1 and 32 layers";
            return false;
        }
        p._layers = layers;
        size_t n = layers.size();
        p._collide.assign(n, std::vector<bool>(n, true));
        // Pairs listed here never touch each other.
        for (const auto& pair : j.value("ignoreCollisions", nlohmann::json::array())) {
            // The lookup goes to p, whose layers were just set, and not to the settings still in
            // force.
            int a = p.LayerIndex(pair.at(0).get<std::string>());
            int b = p.LayerIndex(pair.at(1).get<std::string>());
            if (a < 0 || b < 0) {
                error = path + ": ignoreCollisions: unknown layer in " + pair.dump();
                return false;
            }
            // Both cells are cleared, so LayersCollide gives the same answer for (a, b) and (b,
            // a).
            p._collide[a][b] = p._collide[b][a] = false;
        }
        if (j.contains("referenceResolution")) {
            const auto& r = j["referenceResolution"];
            p._referenceResolution = Vector2(r.at(0).get<float>(), r.at(1).get<float>());
        }
        *this = std::move(p);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
}

bool Project::HasTag(const std::string& tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

int Project::LayerIndex(const std::string& name) const {
    auto it = std::find(_layers.begin(), _layers.end(), name);
    return it == _layers.end() ? -1 : static_cast<int>(it - _layers.begin());
}

// The shared empty string lets a bad index still return a reference that stays valid.
const std::string& Project::LayerName(int index) const {
    static const std::string none;
    return index >= 0 && index < LayerCount() ? _layers[static_cast<size_t>(index)] : none;
}

bool Project::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerCount() || b >= LayerCount()) return false;
    return _collide[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

// Unknown names add no bit. With layers Default, Water and Enemy, the names Default and Enemy give
// 1 << 0 | 1 << 2 = 5.
int LayerMask::GetMask(std::initializer_list<const char*> names) {
    int mask = 0;
    for (const char* n : names) {
        int i = Project::Current().LayerIndex(n);
        if (i >= 0) mask |= 1 << i;
    }
    return mask;
}

int LayerMask::NameToLayer(const std::string& name) { return Project::Current().LayerIndex(name); }

} // namespace zg
