/*
 * Loads prefabs, materials, sprites, sounds and shaders by name from below one root folder and
 * caches them, so that a repeated request returns the same pointer. A request looks in the cache,
 * checks the name, finds and reads the file, and stores the result only on success; a failure
 * returns null with a message and is tried afresh next time. The caches own what they return.
 * Resources::Load reaches the same caches through the running engine, but drops the message.
 */
#include "engine/Assets.h"

#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Prefab.h"
#include "engine/Sprite.h"

#include "platform/TextFile.h"
#include "scene/JsonValues.h"
#include "scene/SceneLoader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace zg {

Assets::Assets(std::string root) : _root(std::move(root)) {}
Assets::~Assets() = default;

// Judges the name by its text alone, before any file is touched: "units/tank" passes, while
// "/tank", "units/../tank" and an empty name do not. A NUL is refused because system calls would
// end the path there.
bool Assets::SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    for (const std::filesystem::path& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    return true;
}

// The extension is added to the name and replaces nothing: "tank.v2" with ".png" becomes
// "tank.v2.png".
std::string Assets::PathOf(const std::string& folder, const std::string& name, const std::string& ext) const {
    return (std::filesystem::path(_root) / folder / (name + ext)).string();
}

const Prefab* Assets::LoadPrefab(const std::string& name, std::string& error) {
    auto it = _prefabs.find(name);
    if (it != _prefabs.end()) return it->second.get();
    if (!SafeName(name)) {
        error =
            "prefab name \"" + detail::JsonValues::Echo(name) + "\" is not a name inside the assets folder";
        return nullptr;
    }
    // _loading is the stack of prefabs being read at this moment. If A names B and B names A, the
    // second request for A finds it here. The cache cannot catch this, as A is stored only once
    // its read is done.
    if (std::find(_loading.begin(), _loading.end(), name) != _loading.end()) {
        error = "prefab \"" + detail::JsonValues::Echo(name) + "\" contains itself";
        return nullptr;
    }
    // Each file of the chain is read inside the one that names it.
    if (_loading.size() >= MaxPrefabNesting) {
        error = "prefabs name prefabs more than " + std::to_string(MaxPrefabNesting) + " files deep";
        return nullptr;
    }
    // ReadPrefab may come back into LoadPrefab for the prefabs it names, so the name must be on
    // the stack during the call. It is taken off before the result is tested, which keeps the
    // stack balanced when the read fails.
    _loading.push_back(name);
    std::unique_ptr<detail::ObjectDesc> desc = detail::SceneLoader::ReadPrefab(*this, name, error);
    _loading.pop_back();
    if (!desc) return nullptr;
    auto prefab = std::make_unique<Prefab>(name, std::move(desc));
    // Taken before the move below, which leaves prefab null.
    const Prefab* raw = prefab.get();
    _prefabs[name] = std::move(prefab);
    return raw;
}

namespace {

struct KindInfo {
    const char* folder;
    std::vector<const char*> extensions;
    const char* what;
};

// Indexed by the value of AssetKind, so the rows must stay in the enum's order, and a new kind
// needs a row here as well as a case in Load. Extensions are tried from left to right: a .wav wins
// over an .ogg of the same name.
const KindInfo& Info(AssetKind kind) {
    static const KindInfo infos[] = {
        {"materials", {".json"}, "material"},
        {"sprites", {".png"}, "sprite"},
        {"sounds", {".wav", ".ogg"}, "sound"},
        {"shaders", {".frag"}, "shader"},
    };
    return infos[static_cast<int>(kind)];
}

// Width and height from a PNG's IHDR chunk (big-endian, bytes 16..23); layout
// code needs the size long before any backend decodes the pixels.
Vector2 PngSize(const std::string& path) {
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be read or is shorter than 24 bytes gives a size of 0, which the border
    // check below takes as unknown.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature, signature + 8, head)) return {0, 0};
    // Bytes 00 00 02 80 make 2 * 256 + 128 = 640. Each byte is widened to unsigned before the
    // shift, as a high first byte would not fit a signed int.
    auto word = [&](int at) {
        return static_cast<float>(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
                                  uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]));
    };
    return {word(16), word(20)};
}

// The optional settings beside a sprite's picture: its border for sliced drawing.
bool ReadSpriteSettings(const std::string& path, Sprite& sprite, std::string& error) {
    // Having no settings file is normal: the sprite keeps its default border.
    if (!std::filesystem::exists(path)) return true;
    std::ifstream in(path, std::ios::binary);
    // With exceptions turned off, broken text comes back as a discarded value, which the next line
    // tests.
    const Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "border") {
            error = path + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    if (!j.contains("border")) return true;
    float b[4] = {};
    std::string what;
    if (!detail::JsonValues::ReadFloats(j["border"], b, 4, 4, "[left, bottom, right, top] in pixels", what)) {
        error = path + ": border: " + what;
        return false;
    }
    for (float v : b)
        if (v < 0) {
            error = path + ": border: pixels cannot be negative";
            return false;
        }
    // The borders may meet but not overlap: in a picture 64 wide, 32 + 32 passes and 33 + 32
    // fails. With an unknown size there is nothing to compare with, and the border is taken as
    // given.
    const Vector2 size = sprite.pixelSize;
    if (size.x > 0 && (b[0] + b[2] > size.x || b[1] + b[3] > size.y)) {
        error = path + ": border: wider than the picture";
        return false;
    }
    sprite.border = glm::vec4(b[0], b[1], b[2], b[3]);
    return true;
}

} // namespace

const Asset* Assets::Load(AssetKind kind, const std::string& name, std::string& error) {
    // One cache per kind, so a sprite and a material may share a name.
    auto& cache = _assets[static_cast<int>(kind)];
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    const KindInfo& info = Info(kind);
    const std::string echoed = detail::JsonValues::Echo(name);
    if (!SafeName(name)) {
        error = std::string(info.what) + " name \"" + echoed + "\" is not a name inside the assets folder";
        return nullptr;
    }
    std::string path;
    for (const char* ext : info.extensions) {
        std::string p = PathOf(info.folder, name, ext);
        std::error_code ec;
        std::filesystem::file_status st = std::filesystem::status(p, ec);
        // Tested before ec, because a missing file may set that too, and it only means that the
        // next extension gets its turn.
        if (st.type() == std::filesystem::file_type::not_found) continue;
        std::string shown = PathOf(info.folder, detail::JsonValues::Echo(name, 96), ext);
        if (ec) {
            error = shown + ": " + detail::TextFile::Reason(ec.value());
            return nullptr;
        }
        // Anything found under the first matching extension settles the search: a folder or a pipe
        // there is an error, even if a later extension has a proper file.
        if (!std::filesystem::is_regular_file(st)) {
            error = shown + ": " +
                    (std::filesystem::is_directory(st) ? detail::TextFile::Reason(EISDIR)
                                                       : std::string("is not a plain file"));
            return nullptr;
        }
        path = p;
        break;
    }
    if (path.empty()) {
        error = std::string("no ") + info.what + " \"" + echoed + "\"";
        return nullptr;
    }
    std::unique_ptr<Asset> asset;
    switch (kind) {
    case AssetKind::Material: {
        std::string text, reason;
        if (detail::TextFile::Read(path, text, reason) != detail::TextFile::Status::Read) {
            error = PathOf(info.folder, detail::JsonValues::Echo(name, 96), ".json") + ": " + reason;
            return nullptr;
        }
        auto m = std::make_unique<Material>();
        // Reading a material may call Load again on this same object, for its shader; that one
        // goes into the shader cache.
        if (!m->Read(text, PathOf(info.folder, detail::JsonValues::Echo(name, 96), ".json"), *this, error))
            return nullptr;
        asset = std::move(m);
        break;
    }
    case AssetKind::Sprite: {
        auto sprite = std::make_unique<Sprite>();
        sprite->pixelSize = PngSize(path);
        if (!ReadSpriteSettings(PathOf(info.folder, name, ".json"), *sprite, error)) return nullptr;
        asset = std::move(sprite);
        break;
    }
    // Sounds and shaders get only their name and path here; their contents are not opened.
    case AssetKind::AudioClip:
        asset = std::make_unique<AudioClip>();
        break;
    case AssetKind::Shader:
        asset = std::make_unique<Shader>();
        break;
    }
    asset->_name = name;
    asset->_path = path;
    const Asset* raw = asset.get();
    cache[name] = std::move(asset);
    return raw;
}

// The folder is optional for prefabs: "prefabs/tank" and "tank" give the same one.
template <> const Prefab* Resources::Load<Prefab>(const std::string& path) {
    std::string error;
    const std::string prefix = "prefabs/";
    std::string name = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    return Engine::Get().assets().LoadPrefab(name, error);
}

namespace {
// Here the folder is required: "sprites/ui/ok" loads the sprite "ui/ok", while "ui/ok" alone gives
// null. T must be the class that Load builds for kind, since the cast is unchecked.
template <class T> const T* LoadResource(AssetKind kind, const std::string& path) {
    std::string folder = Info(kind).folder;
    if (path.rfind(folder + "/", 0) != 0) return nullptr;
    std::string error;
    return static_cast<const T*>(Engine::Get().assets().Load(kind, path.substr(folder.size() + 1), error));
}
} // namespace

template <> const AudioClip* Resources::Load<AudioClip>(const std::string& path) {
    return LoadResource<AudioClip>(AssetKind::AudioClip, path);
}
template <> const Sprite* Resources::Load<Sprite>(const std::string& path) {
    return LoadResource<Sprite>(AssetKind::Sprite, path);
}
template <> const Material* Resources::Load<Material>(const std::string& path) {
    return LoadResource<Material>(AssetKind::Material, path);
}

} // namespace zg
