/*
 * Forwards scene loading and active-scene lookup to the engine, keeping no state here.
 */
#include "engine/SceneManager.h"

#include "engine/Engine.h"

namespace zg {

void SceneManager::LoadScene(const std::string& name) {
    Engine::Get().RequestSceneLoad(name);
}
Scene& SceneManager::GetActiveScene() {
    return Engine::Get().activeScene();
}

} // namespace zg
