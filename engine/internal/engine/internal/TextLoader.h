#pragma once
// TextLoader reads a scene or a prefab from text that stands for its file, for
// the fuzz targets and tools: the text goes through the same checks as a file
// read (which only adds reading the file), so what holds for one holds for the
// other, and a fuzz run never touches the disk for its input. Materials
// (Material::Read) and the project settings (Project::LoadText) take text
// through their own public calls.

#include <memory>
#include <string>

namespace zg {
class Engine;
class Prefab;
} // namespace zg

namespace zg::detail {

class TextLoader {
public:
    // As Engine::LoadSceneNow with text as the scene's file.
    static bool LoadScene(Engine& engine, const std::string& name, const std::string& text,
                          std::string& error);
    // A prefab of that name read from text; the engine's assets do not keep it,
    // so the caller keeps it for as long as copies of it exist.
    static std::unique_ptr<Prefab> ReadPrefab(Engine& engine, const std::string& name,
                                              const std::string& text, std::string& error);
};

} // namespace zg::detail
