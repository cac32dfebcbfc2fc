/*
 * Loads the project-wide settings (tags, layers, which layers collide, the reference resolution)
 * from JSON and answers questions about them. Loading reads the file, parses it, refuses unknown
 * keys and then checks each setting, with messages that name the file and key. Layers are read
 * before the collision pairs, because the pairs name layers and the table is sized by their count.
 * Elsewhere a layer is its index in the list, and layer masks are built from the indices of the
 * one current project.
 */
#include "engine/Project.h"

#include "platform/TextFile.h"
#include "scene/JsonText.h"
#include "scene/JsonValues.h"

#include <algorithm>
#include <filesystem>

namespace zg {

Project& Project::Current() {
    static Project p;
    return p;
}

bool Project::Load(const std::string& assetsRoot, std::string& error) {
    std::string path = (std::filesystem::path(assetsRoot) / "project.json").string();
    std::string text, reason;
    if (detail::TextFile::Read(path, text, reason) != detail::TextFile::Status::Read) {
        error = path + ": cannot read the project settings: " + reason;
        return false;
    }
    return LoadText(text, path, error);
}

namespace {

using detail::JsonValues;

// Reads the project's JSON with every message naming the file, the place and the key.
class ProjectReader {
public:
    ProjectReader(const std::string& file, const detail::JsonText& parser, std::string& error)
        : _file(file), _parser(parser), _error(error) {}

    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const std::string& key, const std::string& what) {
        std::string where = _parser.Where(detail::JsonText::Step(key));
        _error = _file + ": " + (where.empty() ? "" : where + ": ") + key + ": " + what;
        return false;
    }

    bool Names(const Json& j, const std::string& key, std::vector<std::string>& out) {
        // A missing key succeeds and leaves out as it was, which is how the caller's default
        // survives; a key that is present replaces the default completely, even with an empty
        // array.
        if (!j.contains(key)) return true;
        const Json& v = j[key];
        if (!v.is_array()) return Fail(key, "expected an array of names, got " + JsonValues::Describe(v));
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string())
                return Fail(key, "[" + std::to_string(i) + "]: expected a name, got " +
                                     JsonValues::Describe(v[i]));
            out.push_back(v[i].get<std::string>());
        }
        return true;
    }

private:
    const std::string& _file;
    const detail::JsonText& _parser;
    std::string& _error;
};

} // namespace

bool Project::LoadText(const std::string& text, const std::string& file, std::string& error) {
    detail::JsonText parser(true);
    Json j;
    if (!parser.ParseObject(text, file, j, error)) return false;
    ProjectReader r(file, parser, error);
    static const char* keys[] = {"tags", "layers", "ignoreCollisions", "referenceResolution"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; }) ==
            std::end(keys))
            return r.Fail(JsonValues::Echo(it.key()), "unknown key");

    // Filled apart from *this and moved over it at the very end, so a failed load keeps the old
    // settings, and a key left out falls back to its default, not to the earlier file's value.
    Project p;
    std::vector<std::string> tags;
    if (!r.Names(j, "tags", tags)) return false;
    for (const std::string& t : tags)
        if (!p.HasTag(t)) p._tags.push_back(t);
    // Stands only when the key is missing: with "layers": ["Ground", "Water"] index 0 is Ground
    // and there is no Default.
    std::vector<std::string> layers{"Default"};
    if (!r.Names(j, "layers", layers)) return false;
    // The upper limit fits GetMask, which gives each layer one bit of an int.
    if (layers.empty() || layers.size() > 32)
        return r.Fail("layers", "between 1 and 32 layers, got " + std::to_string(layers.size()));
    p._layers = layers;
    size_t n = layers.size();
    p._collide.assign(n, std::vector<bool>(n, true));
    // Pairs listed here never touch each other.
    if (j.contains("ignoreCollisions")) {
        const Json& pairs = j["ignoreCollisions"];
        if (!pairs.is_array())
            return r.Fail("ignoreCollisions",
                          "expected an array of layer pairs, got " + JsonValues::Describe(pairs));
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Json& pair = pairs[i];
            const std::string at = "[" + std::to_string(i) + "]: ";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return r.Fail("ignoreCollisions",
                              at + "expected a pair of layer names, got " + JsonValues::Describe(pair));
            int a = p.LayerIndex(pair[0].get<std::string>());
            int b = p.LayerIndex(pair[1].get<std::string>());
            if (a < 0 || b < 0)
                return r.Fail("ignoreCollisions",
                              at + "unknown layer \"" +
                                  JsonValues::Echo(pair[a < 0 ? 0 : 1].get<std::string>()) + "\"");
            // Both halves are cleared, so LayersCollide answers the same for (a, b) and (b, a); a
            // pair may also name one layer twice.
            p._collide[a][b] = p._collide[b][a] = false;
        }
    }
    if (j.contains("referenceResolution")) {
        float wh[2];
        std::string err;
        if (!JsonValues::ReadFloats(j["referenceResolution"], wh, 2, 2, "[width, height]", err))
            return r.Fail("referenceResolution", err);
        if (!(wh[0] >= 1 && wh[1] >= 1))
            return r.Fail("referenceResolution", "width and height must be at least 1");
        p._referenceResolution = Vector2(wh[0], wh[1]);
    }
    *this = std::move(p);
    return true;
}

bool Project::HasTag(const std::string& tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

int Project::LayerIndex(const std::string& name) const {
    auto it = std::find(_layers.begin(), _layers.end(), name);
    return it == _layers.end() ? -1 : static_cast<int>(it - _layers.begin());
}

const std::string& Project::LayerName(int index) const {
    // Outlives the call, so a bad index can still return a reference.
    static const std::string none;
    return index >= 0 && index < LayerCount() ? _layers[static_cast<size_t>(index)] : none;
}

bool Project::LayersCollide(int a, int b) const {
    // Indices outside the layer list collide with nothing.
    if (a < 0 || b < 0 || a >= LayerCount() || b >= LayerCount()) return false;
    return _collide[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

int LayerMask::GetMask(std::initializer_list<const char*> names) {
    int mask = 0;
    for (const char* n : names) {
        // Unknown names add no bit. With layers Default, Water, Enemy, the names Default and Enemy
        // give 1 | 4 = 5.
        int i = Project::Current().LayerIndex(n);
        if (i >= 0) mask |= 1 << i;
    }
    return mask;
}

int LayerMask::NameToLayer(const std::string& name) {
    return Project::Current().LayerIndex(name);
}

} // namespace zg
