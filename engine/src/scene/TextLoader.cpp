/*
 * Loads scenes and prefabs from text the caller already holds: scenes go through the engine core,
 * prefabs through SceneLoader.
 */
#include "engine/internal/TextLoader.h"

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/internal/EngineCore.h"

#include "scene/SceneLoader.h"

namespace zg::detail {

bool TextLoader::LoadScene(Engine& engine, const std::string& name, const std::string& text,
                           std::string& error) {
    return engine.core().LoadSceneText(name, &text, error);
}

std::unique_ptr<Prefab> TextLoader::ReadPrefab(Engine& engine, const std::string& name,
                                               const std::string& text, std::string& error) {
    std::unique_ptr<ObjectDesc> desc = SceneLoader::ReadPrefabText(engine.assets(), name, text, error);
    // Text that fails the checks gives null, with the one-line reason already in error.
    if (!desc) return nullptr;
    return std::make_unique<Prefab>(name, std::move(desc));
}

} // namespace zg::detail
